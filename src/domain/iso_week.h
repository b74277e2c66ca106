#pragma once

#include "platform/time/date_time.h"

// Calendar dates are UTC midnights; every helper first reduces its date to the UTC midnight of the
// date's own year, month and day (as the value shows them in its zone), so nothing shifts across zones.
DateTime utcMidnightOf(const DateTime& date);

// ISO-8601 week number (1 to 53) and week-based year of the date's week.
int isoWeekNumber(const DateTime& date);
int isoWeekYear(const DateTime& date);

// Monday of the given ISO week. No range check: week 0 is the week before week 1, and a week past
// the year's last lands in the next ISO year.
DateTime mondayOfIsoWeek(int isoYear, int week);

struct IsoWeek {
    int week = 1;
    int year = 1970;
    friend bool operator==(const IsoWeek&, const IsoWeek&) = default;
    friend auto operator<=>(const IsoWeek&, const IsoWeek&) = default;  // any fixed order, for map keys
};

// The ISO week n weeks after (n may be negative or 0, which normalizes an out-of-range week).
IsoWeek shiftIsoWeek(int isoYear, int week, int n);

// Monday (UTC midnight) of the date's week.
DateTime mondayOf(const DateTime& date);
