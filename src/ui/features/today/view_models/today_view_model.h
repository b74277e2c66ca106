#pragma once

// What the today page shows of one calendar day: where the day stands relative to today, the plan of
// its ISO week, its day row, agenda, material and holiday. Days are local calendar dates (local
// midnight); they are compared as dates, never as instants.

#include "domain/day_agenda.h"
#include "domain/iso_week.h"
#include "domain/models/week_plan.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The local midnight of a calendar date.
DateTime localMidnightOf(const QDate& date);

struct DayNavigation {
    DateTime date;               // the shown day, local midnight
    DateTime today;              // today's local midnight
    QList<DateTime> schoolDays;  // Monday to Friday (or Saturday) of the shown day's ISO week

    IsoWeek week() const;  // the key of dayWeekProvider
    bool isToday() const;
    bool isTomorrow() const;   // the calendar day after today (month and year ends roll over)
    bool isYesterday() const;  // the calendar day before today
    bool hasBegun() const;     // today or earlier

    friend bool operator==(const DayNavigation&, const DayNavigation&) = default;
};

struct TodayView {
    DayNavigation navigation;
    std::optional<WeekPlan> plan;  // none when the week has no plan
    std::optional<WeekDay> day;    // the plan's (last) row of the day's weekday
    QList<AgendaItem> agenda;
    QList<DayMaterial> material;
    std::optional<QString> holiday;  // only when the settings show holidays

    // The entries of every lesson of the agenda, in agenda order.
    QList<WeekEntry> entries() const;
};

// Builds the day's view from its navigation, the week's plan and the settings' breaks and holidays.
TodayView buildTodayView(const DayNavigation& navigation, const std::optional<WeekPlan>& plan,
                         const QList<int>& breaks, const std::optional<HolidayCalendar>& holidays);

// Today's local date. It follows the clock: read again at local midnight and when the program becomes
// active again (a night in suspend fires no timer in time).
extern const state::Provider<DateTime> todayProvider;

// The plan of an ISO week, or none. A settings change restarts the stream; the week keeps its last
// plan meanwhile, so only a week that never delivered shows loading. A member lives while it is
// listened to; the last plan outlives it.
extern const state::ProviderFamily<AsyncValue<std::optional<WeekPlan>>, IsoWeek> dayWeekProvider;

// The view of one local date; like the week, a rebuild keeps delivering the day's last view until the
// new one is there.
extern const state::ProviderFamily<AsyncValue<TodayView>, QDate> todayViewProvider;
