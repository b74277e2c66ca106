#pragma once

#include "data/services/database/app_database.h"
#include "domain/models/week_report.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>

#include <memory>
#include <optional>

// Gathers what printing one week needs: the plan (with holidays when the settings show them), the shown
// weekdays, periods and breaks, every entry's material and the week-card field switches.
class WeekReportRepository {
public:
    WeekReportRepository(AppDatabase& db, Clock clock);

    // The report of that ISO week, or none when the week has no live plan. Makes the settings row when it is
    // missing; writes nothing else.
    QFuture<std::optional<WeekReport>> build(int week, int year) const;

private:
    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<WeekReportRepository>> weekReportRepositoryProvider;
