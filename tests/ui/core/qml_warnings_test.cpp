/*
 * Checks the classifier on hand-written messages, then the installed message handler with a real
 * engine whose QML throws. The second test calls no check itself: it relies on the global test
 * environment having installed the handler before the tests run.
 */
#include "qml_warnings.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Type is judged before category, so a debug message in "qml" is false; "default" messages count
// only by their text, such as a leading "qrc:/…:77: ".
TEST(QmlWarnings, TellsTheEnginesMessagesFromOthers) {
    struct Case {
        QtMsgType type;
        const char* category;
        QString message;
        bool qml;
    } cases[] = {
        {QtWarningMsg, "default", u"qrc:/Mirvo/SubjectDialog.qml:77: ReferenceError: model is not defined"_s, true},
        {QtWarningMsg, "default", u"file:///x/A.qml:3:5: QML Label: Binding loop detected for property \"width\""_s, true},
        {QtWarningMsg, "default", u"qrc:/Mirvo/A.qml:12: TypeError: Cannot read property 'x' of null"_s, true},
        {QtWarningMsg, "default", u"<Unknown File>: Can't assign to existing role 'x' of different type"_s, true},
        {QtWarningMsg, "default", u"QQmlComponent: Created graphical object was not placed in the graphics scene."_s, true},
        {QtWarningMsg, "qml", u"a console.warn"_s, true},
        {QtCriticalMsg, "js", u"a console.error"_s, true},
        {QtDebugMsg, "qml", u"a console.log"_s, false},
        {QtWarningMsg, "default", u"Firebase nicht verfügbar, weiter nur lokal"_s, false},
        {QtWarningMsg, "qt.qpa.services", u"Unable to detect a web browser to launch 'https://x'"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmlWarnings::isQmlWarning(c.type, c.category, c.message), c.qml) << c.message.toStdString();
}

// An error thrown in a handler fails the running test and names itself; an expected one does not.
TEST(QmlWarnings, AnErrorInAHandlerFailsTheRunningTest) {
    QQmlEngine engine;
    QQmlComponent throwing(&engine);
    // The handler stands after the line break, hence the ":2:" awaited below.
    throwing.setData("import QtQuick\nItem { Component.onCompleted: nowhere.go() }", QUrl(u"qrc:/Test/Throwing.qml"_s));
    QScopedPointer<QObject> made;
    // create() runs onCompleted, so the failure is added inside this statement, where the macro
    // catches it.
    EXPECT_NONFATAL_FAILURE(made.reset(throwing.create()), "qrc:/Test/Throwing.qml:2: ReferenceError: nowhere is not defined");

    // Declared only now: any earlier, it would swallow the failure awaited above.
    const qmlWarnings::Expected expected(u"ReferenceError: nowhere"_s);
    made.reset(throwing.create());
    EXPECT_EQ(expected.seen(), 1);
}
