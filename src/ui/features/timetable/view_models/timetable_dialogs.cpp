/*
 * Lets QML open the classes dialog and the week-type question: each call finds the container
 * around the context item, starts the C++ function and passes the outcome to the JavaScript
 * callback. Without a context or container the call returns at once and `done` is not called.
 */
#include "timetable_dialogs.h"

#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/features/timetable/view_models/classes_dialog_model.h"
#include "ui/features/timetable/view_models/week_type_question.h"

#include <QPointer>
#include <QQmlEngine>

void TimetableDialogs::showClassesDialog(QQuickItem* context, const QVariant& schoolYear, const QJSValue& done) {
    auto* container = context ? AppScope::of(context) : nullptr;
    if (!container) return;
    std::optional<QString> year;
    if (schoolYear.isValid() && !schoolYear.isNull() && !schoolYear.toString().isEmpty()) year = schoolYear.toString();
    QQmlEngine* engine = qmlEngine(context);
    // The leading :: picks the free function instead of this member of the same name. The engine
    // is held weakly because it can go while the dialog is open; the callback is then dropped.
    sql::deliver(::showClassesDialog(context, *container, year), this,
                 [engine = QPointer<QQmlEngine>(engine), done](QFuture<void>) {
                     if (engine) callBack(engine, done, QVariant());
                 });
}

void TimetableDialogs::askWeekType(QQuickItem* context, const QJSValue& done) {
    auto* container = context ? AppScope::of(context) : nullptr;
    if (!container) return;
    QQmlEngine* engine = qmlEngine(context);
    sql::deliver(::askWeekType(context, *container), this,
                 [engine = QPointer<QQmlEngine>(engine), done](QFuture<bool> stored) {
                     if (engine) callBack(engine, done, stored.result());
                 });
}

QString TimetableDialogs::followedStufen(const QString& name) const { return classesDialog::followedStufen(name); }
