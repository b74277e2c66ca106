#include "data/services/firebase/firebase_setup.h"

#include <gtest/gtest.h>

namespace {

QStringList g_lines;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_lines << message; }

}  // namespace

// Without a backend the start fails quietly: local-only, with the one console line.
TEST(FirebaseStart, UnavailableBackendRunsLocalOnlyWithOneConsoleLine) {
    g_lines.clear();
    const auto previous = qInstallMessageHandler(collect);
    const bool started = startFirebase();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(started);
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_TRUE(g_lines[0].startsWith(QStringLiteral("Firebase nicht verfügbar, weiter nur lokal: "))) << g_lines[0].toStdString();
}
