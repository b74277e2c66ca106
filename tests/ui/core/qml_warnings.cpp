#include "qml_warnings.h"

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace qmlWarnings {

namespace {

QMutex mutex;
std::vector<std::pair<QString, int>> expected;  // text part, times seen
QtMessageHandler previous = nullptr;

bool wasExpected(const QString& message) {
    const QMutexLocker lock(&mutex);
    for (auto& [part, seen] : expected)
        if (message.contains(part)) {
            ++seen;
            return true;
        }
    return false;
}

void check(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previous) previous(type, context, message);
    if (!isQmlWarning(type, context.category, message) || wasExpected(message)) return;
    // Between tests (set-up of the program, its end) there is no test to fail: the log keeps it.
    if (!::testing::UnitTest::GetInstance()->current_test_info()) return;
    ADD_FAILURE() << "QML warning: " << message.toStdString();
}

class Environment : public ::testing::Environment {
public:
    void SetUp() override { previous = qInstallMessageHandler(check); }
    void TearDown() override { qInstallMessageHandler(previous); }
};

// Registered with the test program's start, before the tests run.
[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

bool isQmlWarning(QtMsgType type, const char* category, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    const char* c = category ? category : "";
    if (std::strcmp(c, "qml") == 0 || std::strcmp(c, "js") == 0 || std::strncmp(c, "qt.qml", 6) == 0) return true;
    // The engine's own messages: an error with the file and line of the QML it stands in, or one of its types.
    static const QRegularExpression located(
        QStringLiteral(R"(^((qrc|file|https?):[^\s]*|<Unknown File>)(:\d+){0,2}: )"));
    static const QStringList engine = {QStringLiteral("QQmlComponent"), QStringLiteral("QQmlExpression"),
                                       QStringLiteral("QQmlApplicationEngine"), QStringLiteral("QML ")};
    if (located.match(message).hasMatch()) return true;
    for (const QString& prefix : engine)
        if (message.startsWith(prefix)) return true;
    return false;
}

Expected::Expected(QString part) : part_(std::move(part)) {
    const QMutexLocker lock(&mutex);
    expected.emplace_back(part_, 0);
}

Expected::~Expected() {
    const QMutexLocker lock(&mutex);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (it->first == part_) {
            expected.erase(it);
            return;
        }
}

int Expected::seen() const {
    const QMutexLocker lock(&mutex);
    for (const auto& [part, seen] : expected)
        if (part == part_) return seen;
    return 0;
}

}  // namespace qmlWarnings
