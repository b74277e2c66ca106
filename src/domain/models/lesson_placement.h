#pragma once

#include "domain/models/value_change.h"
#include "platform/time/date_time.h"

#include <QList>

#include <optional>

// One place where a lesson stands in a week plan.
struct LessonPlacement {
    int year = 0;        // ISO week-based year of the week row
    int week = 0;        // ISO week number
    DateTime date;       // the day row's date (a UTC midnight)
    int position = 0;    // 0-based period of the entry row
    bool isDouble = false;

    struct Changes {
        Change<int> year{};
        Change<int> week{};
        Change<DateTime> date{};
        Change<int> position{};
        Change<bool> isDouble{};
    };
    LessonPlacement copyWith(const Changes& changes) const;

    // The placement to show for a lesson as of `now`: the nearest one from today on, else the latest
    // past one; none for an empty list. Days are compared as local calendar days, so a placement today
    // counts as coming whatever the time of day. On equal days the first in the list wins.
    static std::optional<LessonPlacement> mostRelevant(const QList<LessonPlacement>& placements,
                                                       const DateTime& now);

    friend bool operator==(const LessonPlacement&, const LessonPlacement&) = default;
};

// Local midnight of the date's own year, month and day (a UTC midnight keeps its calendar date).
DateTime localDayOf(const DateTime& date);
