/*
 * Works out ISO weeks through their Thursday: a week belongs to the year holding that day, so
 * number and year stem from the same date. The way back counts from the Monday of the week
 * containing 4 January.
 */
#include "domain/iso_week.h"

namespace {

// Whole days between two UTC midnights.
qint64 daysBetween(const DateTime& from, const DateTime& to) { return from.microsecondsTo(to) / DateTime::kMicrosPerDay; }

DateTime thursdayOfWeek(const DateTime& date) {
    const DateTime day = utcMidnightOf(date);
    return day.addDays(4 - day.weekday());
}

}  // namespace

DateTime utcMidnightOf(const DateTime& date) { return date.calendarDay(); }

int isoWeekNumber(const DateTime& date) {
    const DateTime thursday = thursdayOfWeek(date);
    const DateTime newYear = DateTime::utcMidnight(thursday.year(), 1, 1);
    // Thursday 8 January lies 7 days after new year, so 7 / 7 + 1 gives week 2.
    return int(daysBetween(newYear, thursday) / 7) + 1;
}

int isoWeekYear(const DateTime& date) { return thursdayOfWeek(date).year(); }

DateTime mondayOfIsoWeek(int isoYear, int week) {
    const DateTime jan4 = DateTime::utcMidnight(isoYear, 1, 4);
    const DateTime firstMonday = jan4.addDays(1 - jan4.weekday());
    return firstMonday.addDays(qint64(week - 1) * 7);
}

IsoWeek shiftIsoWeek(int isoYear, int week, int n) {
    // Stepping by date carries over year ends: week 53 of 2020 plus 1 becomes Monday 4 January
    // 2021, week 1 of 2021.
    const DateTime monday = mondayOfIsoWeek(isoYear, week).addDays(qint64(n) * 7);
    return {isoWeekNumber(monday), isoWeekYear(monday)};
}

DateTime mondayOf(const DateTime& date) {
    const DateTime day = utcMidnightOf(date);
    return day.addDays(1 - day.weekday());
}
