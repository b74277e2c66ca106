/*
 * Feeds the week page's header in QML and carries out its commands. attach() subscribes to the
 * selected week, the settings, the week plan and decorate mode; the callbacks copy what arrives
 * into members that the property getters read, and signal when something shown differs. Commands
 * write through the repositories and provider helpers and leave those copies alone, so a new value
 * reaches the header by way of the subscriptions. Results of writes come back through
 * sql::deliver, and a failure ends in the snack bar. Without a container the commands return at
 * once.
 */
#include "week_header_model.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/repositories/week_report_repository.h"
#include "domain/iso_week.h"
#include "domain/planner_theme.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/printing/print_service.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/week_plan/view_models/week_print_dialog_model.h"

#include <QColor>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A label's position is the switch's index: displaySwitches() pairs it with values[i] and
// toggleDisplay() with its case, so a label added or moved here means changing both along with it.
const QStringList kDisplayLabels{u"Inhalt"_s, u"Hausaufgabe"_s, u"Material"_s, u"Differenzierung"_s,
                                 u"Schülerbeobachtung"_s};

}  // namespace

WeekHeaderModel::WeekHeaderModel(QObject* parent) : QObject(parent) {}

void WeekHeaderModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Call once: a second call would add a further set of callbacks beside the first. The container is
// held as a plain pointer and has to outlive the commands that use it.
void WeekHeaderModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    subscriptions_.push_back(container.listen<SelectedWeekState>(
        selectedWeekProvider, [this](const SelectedWeekState& w) {
            selected_ = w;
            announce();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider, [this](const AsyncValue<EinstellungenRow>& v) {
            // Loading or an error without a value keeps the last settings, so the switches stay as
            // they are.
            if (!v.hasValue()) return;
            // displaySwitches() reads settings_, so the old list has to be built before the
            // assignment. The first settings turn it from empty to five entries, which counts as a
            // change.
            const QVariantList before = displaySwitches();
            settings_ = v.value();
            if (displaySwitches() != before) emit displaySwitchesChanged();
            announce();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<std::optional<WeekPlan>>>(
        weekPlanProvider, [this](const AsyncValue<std::optional<WeekPlan>>& v) {
            // While another week loads, the last one's stays: the header does not flicker with paging.
            if (v.isLoading()) return;
            // An error counts as no plan. weekId_ is then empty, and setTheme() and deleteWeek()
            // do nothing.
            const std::optional<WeekPlan> plan = v.hasValue() ? v.value() : std::nullopt;
            const bool had = weekId_.has_value();
            const QString key = plan ? plan->theme->key : QString();
            weekId_ = plan ? std::optional(plan->id) : std::nullopt;
            // weekId_ is already the new one here, since the commands need it even when no signal
            // goes out. From one plan to another of the same theme both tests are equal and it
            // returns; from a plan to an empty week, had is true and has_value() false, so it
            // emits.
            if (had == weekId_.has_value() && key == themeKey_) return;
            themeKey_ = key;
            emit weekShownChanged();
        },
        true));
    subscriptions_.push_back(container.listen<bool>(
        decoratingProvider, [this](bool on) {
            decorating_ = on;
            announce();
        },
        true));
}

void WeekHeaderModel::announce() {
    const Shown now{selected_.week, selected_.year, decorating_, settings_.has_value()};
    if (now == shown_) return;
    // Stored before the signal, so a handler that leads back here finds the new state and does not
    // emit again. The initial week and year of -1 make the first real week differ.
    shown_ = now;
    emit changed();
}

// ---- Texts

QString WeekHeaderModel::monthSpanOf(const DateTime& monday) {
    const auto& locale = germanDates::locale();
    const QString first = locale.monthName(monday.date().month());
    // Monday plus six days is the Sunday: a week from 29 September to 5 October gives both month
    // names, one within a month gives a single name.
    const QString last = locale.monthName(monday.addDays(6).date().month());
    return first == last ? first : first + u" | "_s + last;
}

QString WeekHeaderModel::weekLineOf(int week, const DateTime& monday, bool narrow) {
    const QDate from = monday.date();
    const QDate to = monday.addDays(6).date();
    const QString range = narrow ? germanDates::dayMonth(from) + u" – "_s + germanDates::dayMonthYear(to)
                                 : germanDates::dayMonthName(from) + u" – "_s + germanDates::dayMonthNameYear(to);
    return AppLocalizations::of().weekLabel(week) + u" · "_s + range;
}

// The year is the ISO year, which can differ from the Monday's own: week 1 of 2026 begins on 29
// December 2025.
QString WeekHeaderModel::monthSpan() const { return monthSpanOf(mondayOfIsoWeek(selected_.year, selected_.week)); }

QString WeekHeaderModel::weekLineOf(bool narrow) const {
    return weekLineOf(selected_.week, mondayOfIsoWeek(selected_.year, selected_.week), narrow);
}

QVariantList WeekHeaderModel::displaySwitches() const {
    QVariantList out;
    if (!settings_) return out;
    // In the order of kDisplayLabels, and at least as long, because the loop indexes both with i.
    const bool values[] = {settings_->wocheZeigeInhalt, settings_->wocheZeigeHausaufgabe, settings_->wocheZeigeMaterial,
                           settings_->wocheZeigeDifferenzierung, settings_->wocheZeigeSchuelerbeobachtung};
    for (int i = 0; i < kDisplayLabels.size(); ++i)
        out << QVariantMap{{u"label"_s, kDisplayLabels[i]}, {u"checked"_s, values[i]}};
    return out;
}

QVariantList WeekHeaderModel::themes() const {
    QVariantList out;
    for (const PlannerTheme* t : PlannerTheme::all())
        out << QVariantMap{{u"key"_s, t->key},
                           {u"name"_s, t->name},
                           {u"swatch"_s, QColor::fromRgba(t->weekdayTint(1))},
                           {u"outline"_s, QColor::fromRgba(t->outline)}};
    return out;
}

// ---- Commands

SnackBarController* WeekHeaderModel::messenger() const { return writeFeedback::messengerOf(this); }

void WeekHeaderModel::notify(const QString& text) {
    if (auto* m = messenger()) m->replaceCurrent({text, {}, {}, 4000});
}

// For writes that return nothing. waitForFinished() rethrows an exception kept in the future,
// which is how a failed write gets to the catch.
void WeekHeaderModel::guard(QFuture<void> write) {
    sql::deliver(write, this, [this](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            writeFeedback::showFailure(messenger(), std::current_exception());
        }
    });
}

void WeekHeaderModel::next() {
    if (container_) SelectedWeek::next(*container_);
}
void WeekHeaderModel::previous() {
    if (container_) SelectedWeek::previous(*container_);
}
void WeekHeaderModel::goToToday() {
    if (container_) SelectedWeek::goToToday(*container_);
}

void WeekHeaderModel::setDecorating(bool on) {
    if (container_) WeekDecorating::set(*container_, on);
}

// Writes the opposite of the value last delivered, so nothing can be toggled before the settings
// are there. settings_ is not changed here; the switch follows when the provider delivers the new
// row.
void WeekHeaderModel::toggleDisplay(int index) {
    if (!container_ || !settings_ || index < 0 || index >= kDisplayLabels.size()) return;
    EinstellungenCompanion c;
    switch (index) {
    case 0: c.wocheZeigeInhalt = !settings_->wocheZeigeInhalt; break;
    case 1: c.wocheZeigeHausaufgabe = !settings_->wocheZeigeHausaufgabe; break;
    case 2: c.wocheZeigeMaterial = !settings_->wocheZeigeMaterial; break;
    case 3: c.wocheZeigeDifferenzierung = !settings_->wocheZeigeDifferenzierung; break;
    case 4: c.wocheZeigeSchuelerbeobachtung = !settings_->wocheZeigeSchuelerbeobachtung; break;
    }
    guard(container_->read(settingsRepositoryProvider)->updateForDevice(c));
}

void WeekHeaderModel::setTheme(const QString& key) {
    if (container_ && weekId_) guard(container_->read(weekPlanRepositoryProvider)->setTheme(*weekId_, key));
}

void WeekHeaderModel::deleteWeek() {
    if (!container_ || !weekId_) return;
    const auto repository = container_->read(weekPlanRepositoryProvider);
    // Copied, because weekId_ may be empty or another week's by the time the callbacks run.
    const QString weekId = *weekId_;
    const QPointer<SnackBarController> messenger = this->messenger();
    // Decorate mode ends before the delete is started and stays off if the delete fails.
    WeekDecorating::set(*container_, false);
    sql::deliver(repository->deleteWeek(weekId), this, [this, repository, weekId, messenger](QFuture<DateTime> done) {
        DateTime stamp;
        try {
            stamp = done.result();
        } catch (...) {
            writeFeedback::showFailure(messenger.data(), std::current_exception());
            return;
        }
        if (!messenger) return;
        // The undo keeps its own stamp and week, so it restores this deletion from any week shown later.
        messenger->replaceCurrent({u"Wochenplan gelöscht"_s, u"Rückgängig"_s,
                                   [repository, stamp, weekId, messenger] {
                                       // Started before the messenger is checked: if that is gone,
                                       // the week is still restored and just the notice is
                                       // dropped.
                                       auto restored = repository->restoreWeek(stamp, weekId);
                                       auto* context = messenger.data();
                                       if (!context) return;
                                       // The messenger receives the result, not this model, so the
                                       // undo also works after the header is gone; its lambda
                                       // captures nothing of the model.
                                       sql::deliver(restored, context,
                                                    [messenger](QFuture<WeekPlanRepository::WeekRestore> r) {
                                                        QString text;
                                                        try {
                                                            text = WeekPlanRepository::restoreNotice(r.result())
                                                                       .value_or(QString());
                                                        } catch (...) {
                                                            text = u"Nicht gespeichert: "_s + writeFeedback::errorText(std::current_exception());
                                                        }
                                                        // An empty text means that the restore had nothing
                                                        // to report.
                                                        if (text.isEmpty() || !messenger) return;
                                                        messenger->replaceCurrent({text, {}, {}, 4000});
                                                    });
                                   },
                                   6000});
    });
}

void WeekHeaderModel::printWeek(QQuickItem* anchor) {
    if (!container_) return;
    // Copied, so that the report and the job's name stay with the week print was pressed in, even
    // when the user pages on while it is built.
    const auto week = selected_;
    const QPointer<QQuickItem> dialogAnchor = anchor;
    sql::deliver(container_->read(weekReportRepositoryProvider)->build(week.week, week.year), this,
                 [this, week, dialogAnchor](QFuture<std::optional<WeekReport>> done) {
                     std::optional<WeekReport> report;
                     try {
                         report = done.result();
                     } catch (...) {
                         notify(u"Der Wochenplan konnte nicht gedruckt werden. "_s
                                + writeFeedback::errorText(std::current_exception()));
                         return;
                     }
                     if (!report || !report->hasContent()) {
                         notify(u"Diese Woche enthält nichts zum Drucken."_s);
                         return;
                     }
                     lastPrintJob_ = u"Wochenplan-KW"_s + QString::number(week.week) + u"-"_s + QString::number(week.year);
                     // Sent once the report is ready and before the dialog opens, also when the
                     // anchor has gone and no dialog follows. It does not mean that paper came
                     // out.
                     emit printed();
                     if (dialogAnchor && container_)
                         showWeekPrintDialog(dialogAnchor, lastPrintJob_, *report, messenger(),
                                             container_->read(printServiceProvider));
                 });
}
