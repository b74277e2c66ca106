/*
 * Lays out a school year as rows of school weeks and named holiday blocks. rowsOf takes its bounds
 * from the summer holidays on either side, steps from Monday to Monday and lets holidayFilling
 * classify each week, merging neighbours of the same name. The two schoolYearRows overloads differ
 * only in the holiday table they use.
 */
#include "domain/school_year_weeks.h"

#include "domain/iso_week.h"

#include <algorithm>
#include <utility>

namespace {

// The summer holidays of a year: the first span named "Sommer…" that starts in that year.
const Schulferien* summerHolidaysOf(int year, const QList<Schulferien>& spans) {
    // The span's start decides the year, by text comparison with a prefix such as "2024-".
    const QString yearPrefix = QString::number(year) + QLatin1Char('-');
    for (const Schulferien& span : spans) {
        if (span.name.startsWith(QLatin1String("Sommer")) && span.start.startsWith(yearPrefix)) return &span;
    }
    return nullptr;
}

std::optional<DateTime> parseDay(const QString& text) {
    return DateTime::parseIso8601(text + QStringLiteral("T00:00:00Z"));
}

QList<SchoolYearRow> rowsOf(int startYear, const QList<Schulferien>& spans, const HolidayCalendar& calendar) {
    // 1 August and 31 July are stand-by bounds, kept when the table has no summer span for the
    // year or its date cannot be read.
    DateTime first = DateTime::utcMidnight(startYear, 8, 1);
    if (const Schulferien* summer = summerHolidaysOf(startYear, spans)) {
        if (const auto end = parseDay(summer->end)) first = end->addDays(1);
    }
    DateTime last = DateTime::utcMidnight(startYear + 1, 7, 31);
    if (const Schulferien* summer = summerHolidaysOf(startYear + 1, spans)) {
        if (const auto start = parseDay(summer->start)) last = start->addDays(-1);
    }

    QList<SchoolYearRow> rows;
    // Starts at the Monday on or before the first day: if the holidays end on a Wednesday, that
    // week is still visited and counts as a school week when its Thursday or Friday is a school
    // day.
    for (DateTime monday = mondayOf(first); !monday.isAfter(last); monday = monday.addDays(7)) {
        const std::optional<QString> holiday = holidayFilling(monday, calendar);
        if (!holiday) {
            rows.append(SchoolWeek{monday});
            continue;
        }
        // Null when the last row is a school week, so a block grows only by the week directly
        // after it; the same name later in the year opens a new block.
        HolidayWeeks* previous = rows.isEmpty() ? nullptr : std::get_if<HolidayWeeks>(&rows.last());
        if (previous && previous->name == *holiday) {
            previous->mondays.append(monday);
        } else {
            rows.append(HolidayWeeks{*holiday, {monday}});
        }
    }
    // Weeks that lie wholly in the bounding summer holidays do not belong to the year.
    while (!rows.isEmpty() && std::holds_alternative<HolidayWeeks>(rows.last())) rows.removeLast();
    while (!rows.isEmpty() && std::holds_alternative<HolidayWeeks>(rows.first())) rows.removeFirst();
    // Can be empty, as the trimming above removes everything when no week has a school day.
    return rows;
}

}  // namespace

int SchoolWeek::number() const { return isoWeekNumber(monday); }

std::optional<QString> holidayFilling(const DateTime& monday, const HolidayCalendar& calendar) {
    QList<std::pair<QString, int>> counts;  // in order of first occurrence
    std::optional<QString> publicHoliday;
    for (int i = 0; i < 5; ++i) {
        const DateTime day = monday.addDays(i);
        if (const std::optional<QString> school = calendar.schoolHolidayName(day)) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == *school; });
            if (it == counts.end()) {
                counts.append({*school, 1});
            } else {
                ++it->second;
            }
            // School holidays take precedence: a public holiday inside them counts towards their
            // name and is not looked up.
            continue;
        }
        publicHoliday = calendar.nameOn(day);
        if (!publicHoliday) return std::nullopt;  // a school day
    }
    if (counts.isEmpty()) return publicHoliday;  // Friday's public holiday
    const std::pair<QString, int>* best = &counts.first();
    // Only a strictly higher count replaces the best so far. With Monday and Tuesday under one
    // name, a public holiday on Wednesday, and Thursday and Friday under another, both have 2 and
    // the earlier name wins.
    for (const auto& c : counts) {
        if (c.second > best->second) best = &c;
    }
    return best->first;
}

QList<SchoolYearRow> schoolYearRows(int startYear, Bundesland bundesland) {
    const SchoolHolidayTable& table = schoolHolidayTable();
    const auto it = table.find(bundesland);
    return rowsOf(startYear, it == table.end() ? QList<Schulferien>{} : it->second, HolidayCalendar(bundesland));
}

QList<SchoolYearRow> schoolYearRows(int startYear, Bundesland bundesland, const SchoolHolidayTable& table) {
    const auto it = table.find(bundesland);
    // The calendar gets the same table as the bounds, so the year's limits and the naming of its
    // weeks cannot disagree.
    return rowsOf(startYear, it == table.end() ? QList<Schulferien>{} : it->second, HolidayCalendar(bundesland, table));
}
