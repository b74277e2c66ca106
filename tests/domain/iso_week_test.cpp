#include "domain/iso_week.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

TEST(IsoWeek, NumberAndYearAroundYearEnds) {
    struct Case {
        DateTime date;
        int week;
        int year;
    };
    const std::vector<Case> cases = {
        {day(2025, 12, 29), 1, 2026},  // a Monday
        {day(2021, 1, 1), 53, 2020},   // a Friday
        {day(2010, 1, 3), 53, 2009},   // a Sunday
        {day(2024, 12, 31), 1, 2025},
        {day(2025, 12, 28), 52, 2025},
        {day(2026, 1, 4), 1, 2026},
        {day(2026, 1, 5), 2, 2026},
        {day(2020, 12, 31), 53, 2020},
        {day(2025, 9, 15), 38, 2025},
        {DateTime::local(2026, 1, 5, 0, 30), 2, 2026},  // 23:30 UTC on Sunday 4 January: its own day counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoWeekNumber(c.date), c.week) << c.date.toDisplayString().toStdString();
        EXPECT_EQ(isoWeekYear(c.date), c.year) << c.date.toDisplayString().toStdString();
    }
}

TEST(IsoWeek, MondaysAndShifts) {
    EXPECT_EQ(mondayOfIsoWeek(2026, 1), day(2025, 12, 29));
    EXPECT_EQ(mondayOfIsoWeek(2020, 53), day(2020, 12, 28));
    EXPECT_EQ(mondayOfIsoWeek(2025, 53), day(2025, 12, 29));  // no week 53 in 2025: week 1 of 2026
    EXPECT_EQ(mondayOfIsoWeek(2026, 0), day(2025, 12, 22));
    EXPECT_EQ(mondayOfIsoWeek(2025, 38), day(2025, 9, 15));

    EXPECT_EQ(shiftIsoWeek(2025, 52, 1), (IsoWeek{1, 2026}));
    EXPECT_EQ(shiftIsoWeek(2021, 1, -1), (IsoWeek{53, 2020}));
    EXPECT_EQ(shiftIsoWeek(2025, 53, 0), (IsoWeek{1, 2026}));
    EXPECT_EQ(shiftIsoWeek(2026, 0, 0), (IsoWeek{52, 2025}));
    EXPECT_EQ(shiftIsoWeek(2025, 10, -60), (IsoWeek{2, 2024}));

    EXPECT_EQ(mondayOf(day(2025, 9, 21)), day(2025, 9, 15));  // Sunday -> the Monday before
    EXPECT_EQ(mondayOf(day(2025, 9, 15)), day(2025, 9, 15));
    EXPECT_EQ(mondayOf(DateTime::local(2025, 3, 31, 0, 30)), day(2025, 3, 31));  // local Monday, UTC Sunday
    EXPECT_TRUE(mondayOf(DateTime::local(2025, 3, 31, 0, 30)).isUtc());
}

// Every day of several years: the Monday of its ISO week is where its number and year lead back.
TEST(IsoWeek, RoundTripOverYears) {
    for (DateTime d = day(2019, 12, 20); d.isBefore(day(2032, 1, 10)); d = d.addDays(1)) {
        const DateTime monday = mondayOf(d);
        ASSERT_EQ(monday.weekday(), 1);
        ASSERT_EQ(mondayOfIsoWeek(isoWeekYear(d), isoWeekNumber(d)), monday) << d.toDisplayString().toStdString();
    }
}

}  // namespace
