/*
 * Feeds the margin beside the week with rows for tests, events, reminders, materials and duties,
 * and carries out the margin's edits. `attach` subscribes to the providers and keeps their latest
 * values in fields; the row methods build their lists from those fields, and one shared `changed`
 * signal tells the view to read them again. Edits go to the week plan repository without touching
 * the fields, so a change appears once the provider delivers it. Before `attach` there is no
 * container, and methods that need one do nothing.
 */
#include "week_margin_model.h"

#include "data/repositories/week_plan_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "platform/time/clock.h"
#include "ui/core/app/mirvo_app_model.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/shared/week/week_plan_providers.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

using namespace Qt::StringLiterals;

namespace {

// Titles come from the user and go into rich text. Without escaping, "a < b" could be read as
// markup.
QString html(const QString& text) {
    return text.toHtmlEscaped();
}

// "Mo": the short German weekday without its dot.
QString shortDay(const QDate& date) {
    return germanDates::weekdayShort(date);
}

}  // namespace

// An empty title becomes "Probe", and one that already contains the word in any case, such as
// "Leseprobe", stays as it is. Others, such as "Diktat", are put into the localized phrase.
QString marginTestText(const QString& title) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) return u"Probe"_s;
    if (trimmed.toLower().contains(u"probe"_s)) return trimmed;
    return AppLocalizations::of().probeLessonNamed(trimmed);
}

WeekMarginModel::WeekMarginModel(QObject* parent) : QObject(parent) {}

void WeekMarginModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Adds subscriptions without dropping earlier ones, so it is meant to run once per model; a second
// run would deliver each change twice.
void WeekMarginModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    subscriptions_.push_back(container.listen<AsyncValue<std::optional<WeekPlan>>>(
        weekPlanProvider, [this](const AsyncValue<std::optional<WeekPlan>>& v) {
            // A plan that is loading or has failed counts as no plan, which empties the reminders
            // and duties and blocks the edits that need a plan id.
            plan_ = v.hasValue() ? v.value() : std::nullopt;
            emit changed();
        },
        true));
    subscriptions_.push_back(container.listen<WeekTodos>(
        weekTodosProvider, [this](const WeekTodos& todos) {
            todos_ = todos;
            emit changed();
        },
        true));
    subscriptions_.push_back(container.listen<QList<YearPlanWeek>>(
        weekDatesProvider, [this](const QList<YearPlanWeek>& dates) {
            dates_ = dates;
            emit changed();
        },
        true));
    subscriptions_.push_back(container.listen<bool>(
        weekMarginShownProvider, [this](bool shown) {
            shown_ = shown;
            emit changed();
        },
        true));
}

// One row per date, so a class with two tests gets two rows, each repeating the class title and
// id. The id is what `toYearPlan` takes.
QVariantList WeekMarginModel::tests() const {
    QVariantList out;
    for (const auto& klasse : dates_)
        for (const auto& subject : klasse.subjects)
            for (const auto& date : subject.dates)
                out << QVariantMap{{u"leadHtml"_s, html(klasse.klasse.title)},
                                   {u"textHtml"_s, html(marginTestText(date.title))},
                                   {u"extraHtml"_s, html(subject.subject.title)},
                                   {u"klasseId"_s, klasse.klasse.id}};
    return out;
}

// Reads the dates attached to the class itself, not to a subject, hence the empty `extraHtml`. The
// keys match those of `tests`.
QVariantList WeekMarginModel::events() const {
    QVariantList out;
    for (const auto& klasse : dates_)
        for (const auto& date : klasse.dates)
            out << QVariantMap{{u"leadHtml"_s, html(klasse.klasse.title)},
                               {u"textHtml"_s, html(date.title)},
                               {u"extraHtml"_s, QString()},
                               {u"klasseId"_s, klasse.klasse.id}};
    return out;
}

QVariantList WeekMarginModel::reminders() const {
    QVariantList out;
    if (!plan_) return out;
    // The note's text goes out unescaped under `text`, unlike the `Html` fields elsewhere, so the
    // view has to treat it as plain text.
    for (const auto& note : plan_->notes)
        out << QVariantMap{{u"id"_s, note.id}, {u"text"_s, note.inhalt}, {u"done"_s, note.erledigt}};
    return out;
}

QVariantList WeekMarginModel::periodLines(const QList<WeekTodoPeriod>& periods) const {
    QVariantList out;
    for (const auto& p : periods) {
        // The date serves just to name the weekday. The Monday of any week plus the same offset
        // gives the same weekday, so the stand-by week of 1970 works without a plan.
        const QDate date = mondayOfIsoWeek(plan_ ? plan_->year : 1970, plan_ ? plan_->week : 1).addDays(p.day.weekday - 1).date();
        // Position 2 on a Monday reads "Mo 3.", as positions count from 0.
        out << QVariantMap{{u"entryId"_s, p.entry.item.id},
                           {u"leadHtml"_s, html(shortDay(date) + u' ' + QString::number(p.entry.item.position + 1) + u'.')},
                           {u"textHtml"_s, html(p.entry.title())},
                           {u"extraHtml"_s, p.entry.klasse ? html(p.entry.klasse->title) : QString()}};
    }
    return out;
}

QVariantList WeekMarginModel::materials() const {
    QVariantList out;
    for (const auto& m : todos_.materials)
        out << QVariantMap{{u"leadHtml"_s, html(shortDay(m.date.date()))}, {u"textHtml"_s, html(m.item.material)}};
    return out;
}

QVariantList WeekMarginModel::duties() const {
    QVariantList out;
    if (!plan_ || !container_) return out;
    // Taken from the provided clock in local time, so the day changes at local midnight.
    const QDate today = container_->read(clockProvider)().toLocal().date();
    const auto& l10n = AppLocalizations::of();
    for (const auto& duty : todos_.duties) {
        const QDate date = plan_->dateOf(duty.weekday).date();
        // `weekday` and `nachStunde` go out as plain numbers too, because `setDuty` and
        // `clearDuty` need them to address the same duty. A duty is dimmed from the day after its
        // date; today's is not.
        out << QVariantMap{{u"weekday"_s, duty.weekday},
                           {u"nachStunde"_s, duty.nachStunde},
                           {u"place"_s, duty.ort},
                           {u"leadHtml"_s, html(shortDay(date))},
                           {u"textHtml"_s, html(l10n.weekMarginDuty(duty.nachStunde))},
                           {u"extraHtml"_s, html(duty.ort)},
                           {u"dimmed"_s, date < today}};
    }
    return out;
}

bool WeekMarginModel::reducedMotion() const {
    return container_ && container_->read(reducedMotionProvider);
}

void WeekMarginModel::addReminder(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !container_ || !plan_) return;
    // The trimmed text is stored, but the signal carries the text as it was passed in, so a
    // listener can compare it with its own input.
    writeFeedback::watch(container_->read(weekPlanRepositoryProvider)->addReminder(trimmed, plan_->id), this,
                         writeFeedback::messengerOf(this), [this, text](const QString&) { emit reminderAdded(text); });
}

void WeekMarginModel::setReminderDone(const QString& id, bool done) {
    if (!container_) return;
    writeFeedback::watch(container_->read(weekPlanRepositoryProvider)->setReminderDone(id, done), this,
                         writeFeedback::messengerOf(this), [] {});
}

void WeekMarginModel::strikeReminder(const QString& id) {
    if (!container_ || !plan_) return;
    // The text is fetched before the removal, as the note may be gone from the plan by the time
    // the snack bar names it.
    QString text;
    for (const auto& note : plan_->notes)
        if (note.id == id) text = note.inhalt;
    const auto repository = container_->read(weekPlanRepositoryProvider);
    const QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    // Repository, id and text are captured instead of the model, so undo does not depend on the
    // margin still being open.
    writeFeedback::watch(repository->removeReminder(id), this, messenger, [repository, id, text, messenger] {
        if (!messenger) return;
        SnackBarRequest bar{AppLocalizations::of().weekMarginReminderRemoved(text), u"Rückgängig"_s,
                            [repository, id, messenger] {
                                // The restore starts in either case; the messenger is needed just
                                // to watch it and report a failure.
                                auto restored = repository->restoreReminder(id);
                                if (auto* m = messenger.data()) writeFeedback::watch(restored, m, messenger, [] {});
                            },
                            4000};
        bar.persist = true;
        messenger->replaceCurrent(std::move(bar));
    });
}

void WeekMarginModel::setDuty(int weekday, int nachStunde, const QString& place) {
    if (!container_ || !plan_) return;
    // Duties are addressed by period, weekday and plan, in that order. The first two are both
    // integers, so swapping them would compile and hit another slot.
    writeFeedback::watch(container_->read(weekPlanRepositoryProvider)->setDuty({nachStunde, weekday, plan_->id}, place),
                         this, writeFeedback::messengerOf(this), [] {});
}

void WeekMarginModel::clearDuty(int weekday, int nachStunde) {
    if (!container_ || !plan_) return;
    writeFeedback::watch(container_->read(weekPlanRepositoryProvider)->clearDuty({nachStunde, weekday, plan_->id}), this,
                         writeFeedback::messengerOf(this), [] {});
}

void WeekMarginModel::openEntry(const QString& entryId) {
    if (container_) container_->read(routerProvider)->push(DetailRoute::lesson(entryId));
}

void WeekMarginModel::toMaterial() {
    if (container_) container_->read(routerProvider)->go(appRoutePath(AppRoute::teachingMaterial));
}

// The class must be among the dates now held, since its full record is needed for the selection;
// an unknown id does nothing. The selection is opened before the route changes, so the year plan
// finds it set.
void WeekMarginModel::toYearPlan(const QString& klasseId) {
    if (!container_) return;
    const auto week = container_->read(selectedWeekProvider);
    for (const auto& klasse : dates_)
        if (klasse.klasse.id == klasseId) {
            YearPlanSelection::open(*container_, klasse.klasse, mondayOfIsoWeek(week.year, week.week));
            container_->read(routerProvider)->go(appRoutePath(AppRoute::yearPlan));
            return;
        }
}

QString WeekMarginModel::moreText(int count) const {
    return AppLocalizations::of().weekMarginMore(count);
}

QString WeekMarginModel::materialOpenText(int count) const {
    return AppLocalizations::of().weekMarginMaterialOpen(count);
}
