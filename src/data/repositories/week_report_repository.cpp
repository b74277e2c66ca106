/*
 * Builds the report for one calendar week by reading the settings first, then the plan with the
 * holidays those settings ask for, and combining both in a single database job.
 */
#include "data/repositories/week_report_repository.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "domain/bundesland.h"
#include "domain/holidays.h"

using namespace Qt::StringLiterals;

WeekReportRepository::WeekReportRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

QFuture<std::optional<WeekReport>> WeekReportRepository::build(int week, int year) const {
    // One job: the settings and the week are read by sibling repositories made for this call.
    return db_->run([db = db_, clock = clock_, week, year](sql::Session& s) -> std::optional<WeekReport> {
        const EinstellungenRow settings = SettingsRepository(*db, clock).loadOnce(s);
        // Stays empty when holidays are switched off, and loadWeek then gets a null pointer. The
        // calendar lives in this scope because only its address is passed on.
        std::optional<HolidayCalendar> holidays;
        if (settings.zeigeFeiertage) holidays.emplace(Bundesland::byName(settings.bundesland));
        const std::optional<WeekPlan> plan =
            WeekPlanRepository(*db, clock).loadWeek(s, week, year, holidays ? &*holidays : nullptr);
        // A week without a plan gives an empty result, not an error.
        if (!plan) return std::nullopt;
        return WeekReport::of(*plan, settings);
    });
}

const state::Provider<std::shared_ptr<WeekReportRepository>> weekReportRepositoryProvider{
    u"weekReportRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<WeekReportRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};
