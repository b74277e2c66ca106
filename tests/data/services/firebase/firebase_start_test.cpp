#include "data/services/firebase/firebase_setup.h"

#include <gtest/gtest.h>

namespace {

QStringList g_lines;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_lines << message; }

bool started(const FirebaseOptions& options, const QProcessEnvironment& env) {
    g_lines.clear();
    const auto previous = qInstallMessageHandler(collect);
    const bool result = startFirebase(options, env);
    qInstallMessageHandler(previous);
    return result;
}

}  // namespace

// The start only checks the options (no network): without them local-only with one console line that
// names no value; with the emulator variables a "demo-" project suffices; full options start.
TEST(FirebaseStart, ChecksTheOptionsAndRunsLocalOnlyWithoutThem) {
    QProcessEnvironment none;
    QProcessEnvironment emulators;
    emulators.insert(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"), QStringLiteral("127.0.0.1:9099"));
    emulators.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), QStringLiteral("127.0.0.1:8080"));

    EXPECT_FALSE(started({}, none));
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_TRUE(g_lines[0].startsWith(QStringLiteral("Firebase nicht verfügbar, weiter nur lokal: "))) << g_lines[0].toStdString();

    const QString key = QStringLiteral("AIza") + QString(35, QLatin1Char('S'));
    FirebaseOptions badKey{QStringLiteral("AIzaSECRET"), QStringLiteral("1:2:web:3"), QStringLiteral("2"), QStringLiteral("p"),
                           QStringLiteral("p.firebaseapp.com"), QStringLiteral("p.appspot.com")};
    EXPECT_FALSE(started(badKey, none));
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_FALSE(g_lines[0].contains(QStringLiteral("SECRET")));

    EXPECT_TRUE(started({.projectId = QStringLiteral("demo-mirvo")}, emulators));
    EXPECT_TRUE(g_lines.isEmpty());
    FirebaseOptions full = badKey;
    full.apiKey = key;
    EXPECT_TRUE(started(full, none));
    EXPECT_TRUE(g_lines.isEmpty());

    // A build without options of its own (as in CI) runs local-only.
    if (compiledFirebaseOptions().apiKey.isEmpty()) { EXPECT_FALSE(started(compiledFirebaseOptions(), none)); }
}
