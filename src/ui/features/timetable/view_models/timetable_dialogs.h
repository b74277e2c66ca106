#pragma once

// The classes dialog and the A/B-week question for views (`TimetableDialogs` in QML); C++ callers use
// showClassesDialog and askWeekType directly.

#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class TimetableDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TimetableDialogs(QObject* parent = nullptr) : QObject(parent) {}

    // `schoolYear` null, undefined or "": the school year of the clock's now. `done` is called once
    // the dialog has closed.
    Q_INVOKABLE void showClassesDialog(QQuickItem* context, const QVariant& schoolYear, const QJSValue& done = {});
    // `done` gets true when an answer was stored.
    Q_INVOKABLE void askWeekType(QQuickItem* context, const QJSValue& done = {});
    // The class form's grade-level field while it follows the name.
    Q_INVOKABLE QString followedStufen(const QString& name) const;
};
