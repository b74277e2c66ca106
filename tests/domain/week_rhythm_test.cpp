/*
 * Checks how A and B weeks alternate across school holidays. A state and a holiday table make a
 * HolidayCalendar, which together with a reference week, itself always an A week, decides the type
 * of a date. aWeekFrom goes the other way and finds such a reference from the type given for a
 * date, while nextSchoolWeek finds the first week with school from a date's own week on.
 */
#include "domain/week_rhythm.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

// Autumn 2025 in Hamburg: school weeks of 6 and 13 October, two weeks of Herbstferien from 20 October,
// school again from 3 November.
SchoolHolidayTable autumn() {
    // The second date is the last free day: the summer holidays end on Wednesday 3 September, and
    // school begins on the 4th.
    return {{Bundesland::hamburg,
             {{"2025-07-24", "2025-09-03", "Sommerferien"}, {"2025-10-20", "2025-10-31", "Herbstferien"}}}};
}

TEST(WeekType, Keys) {
    EXPECT_EQ(WeekType(WeekType::a).key(), QStringLiteral("A"));
    EXPECT_EQ(WeekType(WeekType::b).key(), QStringLiteral("B"));
    EXPECT_EQ(WeekType::byKey(QStringLiteral("A")), WeekType::a);
    EXPECT_EQ(WeekType::byKey(QStringLiteral("B")), WeekType::b);
    // Keys must match exactly: case and blanks are not evened out, and null and empty strings give
    // no value.
    for (const QString& other : {QString(), QStringLiteral(""), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" A")})
        EXPECT_FALSE(WeekType::byKey(other).has_value()) << other.toStdString();
}

TEST(WeekRhythm, CountsSchoolWeeksFromTheReference) {
    const HolidayCalendar calendar(Bundesland::hamburg, autumn());
    struct Case {
        DateTime date;
        DateTime reference;
        WeekType expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {day(2025, 10, 13), day(2025, 10, 13), WeekType::a, "the reference itself"},
        {day(2025, 10, 16), day(2025, 10, 14), WeekType::a, "any day of the reference week"},
        {day(2025, 10, 6), day(2025, 10, 13), WeekType::b, "school week just before"},
        {day(2025, 10, 13), day(2025, 10, 6), WeekType::b, "next school week"},
        {day(2025, 10, 20), day(2025, 10, 13), WeekType::a, "holiday week after an A week"},
        {day(2025, 10, 31), day(2025, 10, 13), WeekType::a, "second holiday week after an A week"},
        {day(2025, 11, 3), day(2025, 10, 13), WeekType::b, "school week after the holidays"},
        {day(2025, 11, 10), day(2025, 10, 13), WeekType::a, "and on"},
        {day(2025, 10, 27), day(2025, 11, 3), WeekType::a, "holiday week just before"},
        {day(2025, 10, 20), day(2025, 11, 3), WeekType::a, "holiday weeks take the next school week's type"},
        {day(2025, 10, 13), day(2025, 11, 3), WeekType::b, "school week before the holidays"},
        {day(2025, 10, 6), day(2025, 11, 3), WeekType::a, "two school weeks before"},
        {day(2025, 10, 22), day(2025, 10, 20), WeekType::a, "a holiday reference week is still A"},
        {day(2025, 11, 3), day(2025, 10, 20), WeekType::b, "first school week after a holiday reference"},
        {DateTime::local(2025, 11, 3, 0, 30), day(2025, 10, 13), WeekType::b, "local Monday, UTC Sunday"},
    };
    // Only school weeks flip the type. From 13 October, 3 November is one school week on and so B,
    // 10 November two and so A. Holiday weeks take the type of the nearest school week on the
    // reference's side: A when counted from 13 October, and also A when counted back from 3
    // November.
    for (const Case& c : cases) EXPECT_EQ(weekTypeOf(c.date, c.reference, calendar), c.expected) << c.what;
}

TEST(WeekRhythm, AWeekFromAnswerAndNextSchoolWeek) {
    const HolidayCalendar calendar(Bundesland::hamburg, autumn());
    // Wednesday of a B week followed by two weeks of Herbstferien.
    const DateTime aWeek = aWeekFrom(day(2025, 10, 15), WeekType::b, calendar);
    EXPECT_EQ(aWeek, day(2025, 11, 3));
    // Feeding the result back in must reproduce the type that was given.
    EXPECT_EQ(weekTypeOf(day(2025, 10, 15), aWeek, calendar), WeekType::b);
    EXPECT_EQ(aWeekFrom(day(2025, 10, 15), WeekType::a, calendar), day(2025, 10, 13));
    EXPECT_EQ(aWeekFrom(day(2025, 10, 8), WeekType::b, calendar), day(2025, 10, 13));

    // The date's own week is taken if it has school, so the result may lie before the date. A
    // single school day is enough to make a school week, and part of one does in the next check.
    EXPECT_EQ(nextSchoolWeek(day(2025, 10, 16), calendar), day(2025, 10, 13));
    EXPECT_EQ(nextSchoolWeek(day(2025, 8, 10), calendar), day(2025, 9, 1));  // Thursday 4 September is school
    EXPECT_EQ(nextSchoolWeek(day(2025, 10, 26), calendar), day(2025, 11, 3));

    // A year without a school week: the date's own Monday.
    const SchoolHolidayTable closed{{Bundesland::hamburg, {{"2025-01-01", "2026-12-31", "Geschlossen"}}}};
    EXPECT_EQ(nextSchoolWeek(day(2025, 3, 5), HolidayCalendar(Bundesland::hamburg, closed)), day(2025, 3, 3));
}

}  // namespace
