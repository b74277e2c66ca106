/*
 * Feeds the week page while no plan exists and turns its buttons into writes or navigation.
 * attach() subscribes to four providers; each callback stores the latest value in a member and
 * emits the one shared changed signal, from which QML re-reads all properties. createWeek() chains
 * three asynchronous repository calls, with creating_ held from the first to the last, or to the
 * first failure. Until attach() has run, the commands that need the container return without doing
 * anything.
 */
#include "empty_week_model.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/timetable_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "domain/iso_week.h"
#include "domain/models/app_sticker.h"
#include "domain/school_year.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/write_feedback.h"

using namespace Qt::StringLiterals;

EmptyWeekModel::EmptyWeekModel(QObject* parent) : QObject(parent) {}

void EmptyWeekModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Keeps a bare pointer to the container, which must therefore stay alive as long as the commands
// may be called. Each call appends four more subscriptions, so one call per model is expected.
void EmptyWeekModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    subscriptions_.push_back(container.listen<SelectedWeekState>(
        selectedWeekProvider, [this](const SelectedWeekState& w) {
            selected_ = w;
            emit changed();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<QList<IsoWeek>>>(
        availableWeeksProvider, [this](const AsyncValue<QList<IsoWeek>>& v) {
            // Without a value the list becomes empty, which blanks lastPlannedLabel() and makes
            // goToLastPlanned() do nothing.
            available_ = v.hasValue() ? v.value() : QList<IsoWeek>();
            emit changed();
        },
        true));
    subscriptions_.push_back(container.listen<std::optional<QString>>(
        selectedWeekHolidaysProvider, [this](const std::optional<QString>& name) {
            emptyBanner_ = name;
            emit changed();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<SetupProgress>>(
        setupProgressProvider, [this](const AsyncValue<SetupProgress>& v) {
            // Stays unset without a value, so guideShown() is false and the guide appears only
            // once the timetable is known to have no slots.
            progress_ = v.valueOrNull();
            emit changed();
        },
        true));
}

QString EmptyWeekModel::lastPlannedLabel() const {
    if (available_.isEmpty()) return {};
    // The first entry counts as the last planned week. goToLastPlanned() takes the same one, so
    // label and jump have to change together.
    const IsoWeek& w = available_.first();
    return u"Zur letzten geplanten Woche ("_s + AppLocalizations::of().weekLabel(w.week) + u"/"_s +
           QString::number(w.year) + u")"_s;
}

QVariantList EmptyWeekModel::steps() const {
    // Unknown progress falls back to a default SetupProgress, so the list always has its four
    // steps.
    const SetupProgress p = progress_.value_or(SetupProgress{});
    const auto step = [](int n, bool done, const QString& title, const QString& hint, bool action) {
        return QVariantMap{{u"number"_s, n}, {u"done"_s, done}, {u"title"_s, title}, {u"hint"_s, hint},
                           {u"hasAction"_s, action && !done}};
    };
    // The numbers are the ones runStep() accepts. A finished step loses its button through
    // hasAction; step 4 has neither a done state nor a button, since its action is on this same
    // page.
    return {step(1, p.classes, u"Klassen anlegen"_s, u"Die Klassen, die du in diesem Schuljahr unterrichtest, z. B. 4a."_s, true),
            step(2, p.subjects, u"Fächer anlegen"_s,
                 u"Unter „Unterricht“: eine Klassenstufe wählen, dann „Fach hinzufügen“."_s, true),
            step(3, p.timetableSlots, u"Stundenplan füllen"_s,
                 u"Welches Fach in welcher Stunde, für eine gewöhnliche Woche."_s, true),
            step(4, false, u"Woche anlegen"_s, u"Mit „Wochenplan anlegen“ hier auf dieser Seite."_s, false)};
}

void EmptyWeekModel::goToLastPlanned() {
    if (container_ && !available_.isEmpty()) SelectedWeek::set(*container_, available_.first());
}

QVariantMap EmptyWeekModel::sticker(const QString& key) const {
    const auto s = AppSticker::byKey(key);
    if (!s) return {};
    return {{u"asset"_s, u"qrc:/"_s + s->asset()}, {u"label"_s, s->label()}, {u"aspect"_s, s->aspect()}};
}

// Ignored while an earlier creation is still running, so a double click starts one write only.
// Every way out of the chain has to reset creating_, or the model would refuse all later calls.
void EmptyWeekModel::createWeek(bool fromTimetable) {
    if (!container_ || creating_) return;
    creating_ = true;
    emit changed();
    // Copied now because selected_ follows the user: paging on during the loads must not change
    // which week is created.
    const auto week = selected_;
    const auto settingsRepository = container_->read(settingsRepositoryProvider);
    const auto timetable = container_->read(timetableRepositoryProvider);
    const auto weeks = container_->read(weekPlanRepositoryProvider);
    // The QPointer turns null if the controller is destroyed before a failure arrives.
    const QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    const auto fail = [this, messenger](std::exception_ptr e) {
        creating_ = false;
        emit changed();
        writeFeedback::showFailure(messenger.data(), e);
    };
    sql::deliver(settingsRepository->loadOnce(), this, [=, this](QFuture<EinstellungenRow> s) {
        EinstellungenRow settings;
        try {
            // result() rethrows an exception stored in the future, which is how a failed load
            // reaches fail().
            settings = s.result();
        } catch (...) {
            return fail(std::current_exception());
        }
        sql::deliver(timetable->loadSlots(), this, [=, this](QFuture<QList<TimetableSlot>> loaded) {
            std::optional<WeekType> type;
            try {
                // The week type is derived from the Monday of the chosen week, the settings and
                // the loaded slots, so both loads must finish first. It may end up unset and is
                // passed on like that.
                type = countedWeekType(mondayOfIsoWeek(week.year, week.week), settings, loaded.result());
            } catch (...) {
                return fail(std::current_exception());
            }
            sql::deliver(weeks->createWeek({fromTimetable, week.week, type, week.year}), this,
                         [=, this](QFuture<QString> made) {
                             try {
                                 // Called only for its rethrow: the returned string is not needed
                                 // here.
                                 made.waitForFinished();
                             } catch (...) {
                                 return fail(std::current_exception());
                             }
                             creating_ = false;
                             emit changed();
                         });
        });
    });
}

// 1 asks the view for the classes dialog, with the school year the clock gives at that moment; 2
// and 3 navigate to the lessons and the timetable. Other numbers, such as 4 from steps(), do
// nothing.
void EmptyWeekModel::runStep(int number) {
    if (!container_) return;
    if (number == 1) {
        emit classesDialogRequested(schoolYearOf(container_->read(clockProvider)()));
    } else if (number == 2 || number == 3) {
        container_->read(routerProvider)->go(appRoutePath(number == 2 ? AppRoute::lessons : AppRoute::timetable));
    }
}
