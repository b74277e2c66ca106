#pragma once

#include "domain/models/week_plan.h"
#include "platform/time/date_time.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

// The today view's school day. Unlike the UTC-midnight Mondays of the week plan, these helpers work on
// local dates, because the today view navigates by the device's calendar. Holidays are not skipped.

// The local dates (00:00) Monday to Friday of the date's week, or to Saturday.
QList<DateTime> schoolDaysOfWeek(const DateTime& date, bool withSaturday);
// The date moved by n school days (backwards for negative n); n = 0 returns the date unchanged.
DateTime schoolDayAt(const DateTime& date, int n, bool withSaturday);
// The signed number of school-day steps from one date (at 00:00) to the other. A target on a skipped
// weekend day counts to the first school day beyond it.
int schoolDayOffset(const DateTime& from, const DateTime& to, bool withSaturday);

// The lessons of one period, the entries ordered by grade-level part (whole class first).
struct AgendaLesson {
    int period = 0;  // 0-based, the entry rows' position
    int span = 1;    // 2 for a double lesson
    QList<WeekEntry> entries;

    friend bool operator==(const AgendaLesson&, const AgendaLesson&) = default;
};

// A break between lessons, with the place of the user's duty there.
struct AgendaBreak {
    std::optional<QString> name;  // none without a duty

    friend bool operator==(const AgendaBreak&, const AgendaBreak&) = default;
};

using AgendaItem = std::variant<AgendaLesson, AgendaBreak>;

// One material of the day and the entry that brought it.
struct DayMaterial {
    MaterialItemRow material;
    WeekEntry entry;

    friend bool operator==(const DayMaterial&, const DayMaterial&) = default;
};

// The day in period order. breakSlots: periods followed by a break (breaksAfter); breakNames: the day's
// duties by break (WeekPlan::dutiesOn). A break shows between the first and the last lesson, a duty
// always; a break inside a double lesson follows it.
QList<AgendaItem> dayAgenda(const QList<int>& breakSlots, const QMap<int, QString>& breakNames,
                            const QList<WeekEntry>& entries);

// The day's materials in period order, each material row once (with the first entry that lists it).
QList<DayMaterial> dayMaterial(const QList<WeekEntry>& entries);
