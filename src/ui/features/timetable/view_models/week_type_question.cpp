/*
 * Works out which school week to ask about, asks in a dialog whether it is an A or a B week, and
 * stores the answer as the new anchor. askWeekType() chains three asynchronous steps: load the
 * settings, open the dialog, write the anchor. weekTypeQuestion() and anchorFor() do the
 * calculation in between, both with a holiday calendar built from the same settings. A failed
 * load, a missing answer or a failed write ends the chain with false.
 */
#include "week_type_question.h"

#include "data/repositories/settings_repository.h"
#include "domain/bundesland.h"
#include "domain/iso_week.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/features/timetable/view_models/timetable_errors.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPromise>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

HolidayCalendar calendarOf(const EinstellungenRow& settings) {
    return HolidayCalendar(Bundesland::byName(settings.bundesland));
}

QString dayMonth(const DateTime& d) { return u"%1.%2."_s.arg(d.day()).arg(d.month()); }

}  // namespace

WeekTypeQuestion weekTypeQuestion(const EinstellungenRow& settings, const DateTime& now) {
    const HolidayCalendar calendar = calendarOf(settings);
    // The local calendar date: just after midnight the UTC instant still lies on the day before.
    const DateTime monday = nextSchoolWeek(now.toLocal().calendarDay(), calendar);
    const auto& t = AppLocalizations::of();
    WeekTypeQuestion q;
    q.monday = monday;
    q.body = t.weekTypeAskBody(t.weekLabel(isoWeekNumber(monday)), dayMonth(monday) + u" – "_s + dayMonth(monday.addDays(4)));
    // Without a stored anchor `current` stays empty, and the dialog is then opened with an empty
    // key.
    if (settings.aWocheAb) q.current = weekTypeOf(monday, *settings.aWocheAb, calendar);
    return q;
}

// Counts from the Monday kept in the question, not from today, so the answer stays tied to the
// week the dialog named even if it was open past midnight. Pass the settings the question was
// built from.
DateTime anchorFor(const WeekTypeQuestion& question, WeekType answer, const EinstellungenRow& settings) {
    return aWeekFrom(question.monday, answer, calendarOf(settings));
}

QFuture<bool> askWeekType(QQuickItem* context, state::ProviderContainer& container) {
    // QPromise can only be moved, while `finish` is copied into the nested callbacks; the shared
    // pointer lets every copy complete the same promise.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const auto finish = [promise](bool value) {
        promise->addResult(value);
        promise->finish();
    };
    const QPointer<QQuickItem> where(context);
    auto settingsRepo = container.read(settingsRepositoryProvider);
    const DateTime now = container.read(clockProvider)();
    // The application outlives every view, so the promise is always finished.
    QObject* keeper = QCoreApplication::instance();
    sql::deliver(settingsRepo->loadOnce(), keeper, [=](QFuture<EinstellungenRow> loaded) {
        EinstellungenRow settings;
        try {
            settings = loaded.result();
        } catch (...) {
            if (auto* m = where ? SnackBarController::of(where) : nullptr)
                m->show({timetableErrors::reasonOf(std::current_exception()), {}, {}, 4000});
            return finish(false);
        }
        if (!where) return finish(false);
        const WeekTypeQuestion question = weekTypeQuestion(settings, now);
        // Fetched while the view still exists: the anchor is written even if the view goes away
        // during the dialog, and a failure can then still be shown as long as the messenger lives.
        const QPointer<SnackBarController> messenger(SnackBarController::of(where));
        auto asked = openOverlay(where, u"WeekTypeDialog.qml"_s,
                                 {{u"body"_s, question.body},
                                  {u"current"_s, question.current ? question.current->key() : QString()}});
        sql::deliver(asked, keeper, [=](QFuture<QVariant> answered) {
            const auto answer = WeekType::byKey(answered.result().toString());
            if (!answer) return finish(false);
            EinstellungenCompanion change;
            change.aWocheAb = anchorFor(question, *answer, settings);
            sql::deliver(settingsRepo->update(change), keeper, [=](QFuture<void> written) {
                try {
                    // A QFuture<void> has no result to read; this call is what rethrows an
                    // exception from the write.
                    written.waitForFinished();
                } catch (...) {
                    if (messenger) messenger->show({timetableErrors::notSaved(std::current_exception()), {}, {}, 4000});
                    return finish(false);
                }
                finish(true);
            });
        });
    });
    return future;
}
