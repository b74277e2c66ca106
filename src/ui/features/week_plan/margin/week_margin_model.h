#pragma once

// The week margin "Kastrino": the year plan's tests and events of the week, the teacher's reminders,
// the periods still to prepare, open material, unfinished periods and the week's break duties, or the
// all-done mark. Lines are published as plain maps; texts go to QML escaped (`…Html`), so a title
// holding "<" or "&" shows as it is.

#include "ui/features/week_plan/view_models/week_todos.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The line of a test in the margin: its own title when it names a "Probe", else "Probe: " + title.
QString marginTestText(const QString& title);

class WeekMarginModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString weekId READ weekId NOTIFY changed)
    Q_PROPERTY(bool allDone READ allDone NOTIFY changed)
    Q_PROPERTY(int todoCount READ todoCount NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantList tests READ tests NOTIFY changed)
    Q_PROPERTY(QVariantList events READ events NOTIFY changed)
    Q_PROPERTY(QVariantList reminders READ reminders NOTIFY changed)
    Q_PROPERTY(QVariantList free READ free NOTIFY changed)
    Q_PROPERTY(QVariantList materials READ materials NOTIFY changed)
    Q_PROPERTY(QVariantList unfinished READ unfinished NOTIFY changed)
    Q_PROPERTY(QVariantList duties READ duties NOTIFY changed)
    Q_PROPERTY(bool reducedMotion READ reducedMotion CONSTANT)

public:
    explicit WeekMarginModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool hasPlan() const { return plan_.has_value(); }
    QString weekId() const { return plan_ ? plan_->id : QString(); }
    bool allDone() const { return plan_ && todos_.isEmpty(); }
    int todoCount() const { return todos_.count(); }
    bool shown() const { return shown_; }
    QVariantList tests() const;
    QVariantList events() const;
    QVariantList reminders() const;
    QVariantList free() const { return periodLines(todos_.free); }
    QVariantList materials() const;
    QVariantList unfinished() const { return periodLines(todos_.unfinished); }
    QVariantList duties() const;
    bool reducedMotion() const;

    // Trims; an empty text is not stored. `reminderAdded` follows a successful write (the field clears
    // only then); a failed one is shown.
    Q_INVOKABLE void addReminder(const QString& text);
    Q_INVOKABLE void setReminderDone(const QString& id, bool done);
    // Removes it and offers "Rückgängig" until the bar is dismissed or replaced.
    Q_INVOKABLE void strikeReminder(const QString& id);
    Q_INVOKABLE void setDuty(int weekday, int nachStunde, const QString& place);
    Q_INVOKABLE void clearDuty(int weekday, int nachStunde);
    Q_INVOKABLE void openEntry(const QString& entryId);
    Q_INVOKABLE void toMaterial();
    Q_INVOKABLE void toYearPlan(const QString& klasseId);
    // "2 weitere", "5 offen".
    Q_INVOKABLE QString moreText(int count) const;
    Q_INVOKABLE QString materialOpenText(int count) const;

signals:
    void changed();
    void reminderAdded(const QString& text);

private:
    QVariantList periodLines(const QList<WeekTodoPeriod>& periods) const;

    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> subscriptions_;
    std::optional<WeekPlan> plan_;
    WeekTodos todos_;
    QList<YearPlanWeek> dates_;
    bool shown_ = false;
};
