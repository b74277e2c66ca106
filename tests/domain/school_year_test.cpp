/*
 * Tests how a date maps to a school year and how such a year is laid out as rows, each either one
 * school week or a block of holiday weeks. A week is first classified by its five weekdays,
 * holiday weeks of the same name are then joined, and the summer holidays set the bounds. Small
 * hand-made tables isolate one rule at a time before the built-in table is run for all states.
 * Rows are turned into short strings, so a failed comparison shows the dates directly.
 */
#include "domain/school_year.h"
#include "domain/school_year_weeks.h"

#include <gtest/gtest.h>

#include <QSet>

#include <unordered_set>

namespace {

DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

// A compact view of rows for comparisons: "S 2025-09-15" or "H Herbstferien 2025-11-03 2025-11-10".
QStringList describe(const QList<SchoolYearRow>& rows) {
    QStringList out;
    for (const SchoolYearRow& row : rows) {
        // A row holds one of two types. std::get below throws if a third one is ever added, so
        // this helper would need its own branch for it.
        if (const auto* week = std::get_if<SchoolWeek>(&row)) {
            out << QStringLiteral("S ") + week->monday.toIso8601().left(10);
        } else {
            const auto& holiday = std::get<HolidayWeeks>(row);
            QString text = QStringLiteral("H ") + holiday.name;
            // Lists every Monday of the block, so a wrongly merged or split block changes the
            // text.
            for (const DateTime& m : holiday.mondays) text += u' ' + m.toIso8601().left(10);
            out << text;
        }
    }
    return out;
}

// Relies on the first letter that describe() writes, so the two prefixes must stay different.
QStringList holidayRows(const QList<SchoolYearRow>& rows) {
    QStringList out;
    for (const QString& r : describe(rows))
        if (r.startsWith(u'H')) out << r;
    return out;
}

// Rows cover consecutive weeks without gaps or repeats.
void expectConsecutive(const QList<SchoolYearRow>& rows) {
    // Unfolds holiday blocks into their single weeks, so that the step from one row to the next
    // can be checked as 7 days throughout.
    QList<DateTime> mondays;
    for (const SchoolYearRow& row : rows) {
        if (const auto* week = std::get_if<SchoolWeek>(&row)) {
            mondays << week->monday;
        } else {
            mondays << std::get<HolidayWeeks>(row).mondays;
        }
    }
    // With no or one Monday the loop does not run and nothing is checked, so callers test
    // separately that rows exist.
    for (qsizetype i = 1; i < mondays.size(); ++i) EXPECT_EQ(mondays.at(i), mondays.at(i - 1).addDays(7));
}

TEST(SchoolYear, LabelsAndStartYears) {
    // The year changes on 1 August: January to July belong to the school year that began in the
    // previous calendar year.
    EXPECT_EQ(schoolYearOf(day(2025, 7, 31)), QStringLiteral("2024/2025"));
    EXPECT_EQ(schoolYearOf(day(2025, 8, 1)), QStringLiteral("2025/2026"));
    EXPECT_EQ(schoolYearOf(day(2025, 1, 1)), QStringLiteral("2024/2025"));
    EXPECT_EQ(schoolYearOf(day(2025, 12, 31)), QStringLiteral("2025/2026"));
    EXPECT_EQ(schoolYearOf(DateTime::local(2025, 8, 1, 0, 30)), QStringLiteral("2025/2026"));  // UTC: 31 July

    // Four digits are read after leading white space and the rest is ignored. A two-digit year, a
    // word in front or just three digits give no value.
    EXPECT_EQ(startYearOf(QStringLiteral("2024/25")), 2024);
    EXPECT_EQ(startYearOf(QStringLiteral("  2024/2025")), 2024);
    EXPECT_EQ(startYearOf(QStringLiteral("\t2024")), 2024);
    EXPECT_EQ(startYearOf(QStringLiteral("24/25")), std::nullopt);
    EXPECT_EQ(startYearOf(QStringLiteral("Schuljahr 2024/25")), std::nullopt);
    EXPECT_EQ(startYearOf(QString()), std::nullopt);
    EXPECT_EQ(startYearOf(QStringLiteral("202")), std::nullopt);
}

TEST(SchoolWeek, GettersEqualityAndHash) {
    const SchoolWeek week{day(2025, 12, 29)};
    // The week's Thursday is 1 January 2026, so by ISO counting it is week 1 although its Monday
    // lies in December.
    EXPECT_EQ(week.number(), 1);
    EXPECT_EQ(week.friday(), day(2026, 1, 2));
    EXPECT_EQ(week, SchoolWeek{day(2025, 12, 29)});
    EXPECT_FALSE(week == SchoolWeek{day(2026, 1, 5)});
    // Qt and the standard library use different hash functions, so both containers are tried. The
    // lookup uses a separately built equal week, which is found only if equal weeks hash alike.
    QSet<SchoolWeek> qset{week};
    EXPECT_TRUE(qset.contains(SchoolWeek{day(2025, 12, 29)}));
    std::unordered_set<SchoolWeek> set{week};
    EXPECT_EQ(set.count(SchoolWeek{day(2025, 12, 29)}), 1u);
}

TEST(HolidayFilling, ClassesAWeek) {
    // The Kurz row comes last though it starts earliest, so the lookup must not stop at the first
    // span that begins after the day.
    const SchoolHolidayTable table{
        {Bundesland::hamburg,
         {{"2025-10-27", "2025-10-30", "Herbstferien"},  // Friday 31 October: Reformationstag in Hamburg
          {"2025-11-10", "2025-11-10", "X"},
          {"2025-11-11", "2025-11-12", "Y"},
          {"2025-11-13", "2025-11-14", "X"},
          {"2025-11-17", "2025-11-17", "X"},
          {"2025-11-18", "2025-11-21", "Y"},
          {"2025-09-29", "2025-10-02", "Kurz"}}},  // Friday 3 October: public holiday everywhere
        {Bundesland::bayern, {{"2025-10-27", "2025-10-30", "Herbstferien"}}},
    };
    const HolidayCalendar hamburg(Bundesland::hamburg, table);
    // Monday to Thursday are school holidays and Friday is a public holiday, so the week is
    // entirely free. In Bayern that Friday is a school day, and the same rows leave a school week.
    EXPECT_EQ(holidayFilling(day(2025, 10, 27), hamburg), QStringLiteral("Herbstferien"));
    EXPECT_EQ(holidayFilling(day(2025, 10, 27), HolidayCalendar(Bundesland::bayern, table)), std::nullopt);
    EXPECT_EQ(holidayFilling(day(2025, 9, 29), hamburg), QStringLiteral("Kurz"));
    // The days of a name are added up even when they are not adjacent: X has the 10th, 13th and
    // 14th, Y the 11th and 12th.
    EXPECT_EQ(holidayFilling(day(2025, 11, 10), hamburg), QStringLiteral("X"));  // X 3, Y 2
    EXPECT_EQ(holidayFilling(day(2025, 11, 17), hamburg), QStringLiteral("Y"));  // X 1, Y 4
    EXPECT_EQ(holidayFilling(day(2025, 11, 3), hamburg), std::nullopt);

    const SchoolHolidayTable tie{{Bundesland::hamburg,
                                  {{"2025-11-17", "2025-11-18", "Erst"}, {"2025-11-19", "2025-11-20", "Dann"}}}};
    // Friday a school day: a school week, whatever the other days.
    EXPECT_EQ(holidayFilling(day(2025, 11, 17), HolidayCalendar(Bundesland::hamburg, tie)), std::nullopt);
    const SchoolHolidayTable tie2{{Bundesland::hamburg,
                                   {{"2025-12-22", "2025-12-23", "Erst"}, {"2025-12-24", "2025-12-24", "Dann"},
                                    {"2025-12-25", "2025-12-25", "Dann"}}}};
    // 25 and 26 December are public holidays but carry a school-holiday name where one is listed:
    // Erst 2, Dann 2 (24 and 25 December): the first wins.
    EXPECT_EQ(holidayFilling(day(2025, 12, 22), HolidayCalendar(Bundesland::hamburg, tie2)), QStringLiteral("Erst"));
}

TEST(SchoolYearRows, BoundsFollowTheSummerHolidays) {
    // Summer 2025 ends on a Saturday, summer 2026 starts on a Wednesday.
    const SchoolHolidayTable saturday{{Bundesland::hamburg,
                                       {{"2025-07-01", "2025-08-16", "Sommerferien"},
                                        {"2026-07-08", "2026-08-19", "Sommerferien"}}}};
    const QList<SchoolYearRow> rows = schoolYearRows(2025, Bundesland::hamburg, saturday);
    ASSERT_FALSE(rows.isEmpty());
    // The week after that Saturday is the first one with school.
    EXPECT_EQ(describe(rows).first(), QStringLiteral("S 2025-08-18"));
    EXPECT_EQ(describe(rows).last(), QStringLiteral("S 2026-07-06"));  // Monday and Tuesday still school
    EXPECT_TRUE(holidayRows(rows).isEmpty());
    expectConsecutive(rows);

    // Summer 2025 ends on a Tuesday: that week is a school week. The holidays right before the next
    // summer are cut off at the end.
    const SchoolHolidayTable tuesday{{Bundesland::hamburg,
                                      {{"2025-07-01", "2025-08-12", "Sommerferien"},
                                       {"2026-06-22", "2026-07-03", "Pfingstferien"},
                                       {"2026-07-06", "2026-08-14", "Sommerferien"}}}};
    const QList<SchoolYearRow> rows2 = schoolYearRows(2025, Bundesland::hamburg, tuesday);
    EXPECT_EQ(describe(rows2).first(), QStringLiteral("S 2025-08-11"));
    // The weeks of 22 and 29 June are Pfingstferien and lead straight into summer, so the year
    // ends on the school week before them.
    EXPECT_EQ(describe(rows2).last(), QStringLiteral("S 2026-06-15"));
    EXPECT_TRUE(holidayRows(rows2).isEmpty());

    // No summer holidays: 1 August to 31 July (a Friday each), so the first week is that of 28 July.
    const SchoolHolidayTable empty{{Bundesland::hamburg, {{"2025-10-20", "2025-10-24", "Herbstferien"}}}};
    const QList<SchoolYearRow> rows3 = schoolYearRows(2025, Bundesland::hamburg, empty);
    EXPECT_EQ(describe(rows3).first(), QStringLiteral("S 2025-07-28"));
    EXPECT_EQ(describe(rows3).last(), QStringLiteral("S 2026-07-27"));
    EXPECT_EQ(holidayRows(rows3), QStringList({"H Herbstferien 2025-10-20"}));
    // From 28 July 2025 to 27 July 2026 are 364 days, 52 steps of a week, hence 53 weeks. The
    // holiday block is a single week, so rows and weeks are equal in number.
    EXPECT_EQ(rows3.size(), 53);
    expectConsecutive(rows3);
    EXPECT_EQ(describe(schoolYearRows(2025, Bundesland::hessen, empty)).size(), 53);  // state not in the table
}

TEST(SchoolYearRows, HolidayBlocksMergeByName) {
    const SchoolHolidayTable table{{Bundesland::hamburg,
                                    {{"2025-07-10", "2025-08-20", "Sommerferien"},
                                     {"2025-10-20", "2025-10-31", "Herbstferien"},
                                     {"2025-12-22", "2026-01-02", "Weihnachtsferien"},
                                     {"2026-01-05", "2026-01-09", "Winterferien"},
                                     {"2026-03-02", "2026-03-06", "Frühjahrsferien"},
                                     {"2026-03-09", "2026-03-13", "Frühjahrsferien"},
                                     {"2026-03-16", "2026-03-19", "Osterferien"},
                                     {"2026-07-09", "2026-08-19", "Sommerferien"}}}};
    const QList<SchoolYearRow> rows = schoolYearRows(2025, Bundesland::hamburg, table);
    // Summer ends on Wednesday 20 August, and the Thursday and Friday after it already make this a
    // school week.
    EXPECT_EQ(describe(rows).first(), QStringLiteral("S 2025-08-18"));
    EXPECT_EQ(describe(rows).last(), QStringLiteral("S 2026-07-06"));
    // Christmas and winter holidays touch but have different names, so they stay two blocks, while
    // the two Frühjahrsferien spans join across the weekend. The Osterferien end on a Thursday;
    // the Friday is a school day, so that week gives no holiday row.
    EXPECT_EQ(holidayRows(rows), QStringList({"H Herbstferien 2025-10-20 2025-10-27",
                                              "H Weihnachtsferien 2025-12-22 2025-12-29",
                                              "H Winterferien 2026-01-05",
                                              "H Frühjahrsferien 2026-03-02 2026-03-09"}));
    expectConsecutive(rows);
}

TEST(SchoolYearRows, OverlappingSummerSpansFollowTheFirst) {
    // The shorter span comes first: it bounds the year; the weeks only the longer one covers drop out.
    const SchoolHolidayTable table{{Bundesland::schleswigHolstein,
                                    {{"2015-07-20", "2015-08-22", "Sommerferien"},
                                     {"2015-07-20", "2015-08-29", "Sommerferien"},
                                     {"2016-07-25", "2016-09-03", "Sommerferien"}}}};
    const QList<SchoolYearRow> rows = schoolYearRows(2015, Bundesland::schleswigHolstein, table);
    // The week of 24 August is covered by the longer span alone. Being entirely free, it is
    // dropped from the start of the year.
    EXPECT_EQ(describe(rows).first(), QStringLiteral("S 2015-08-31"));
    // Summer 2016 starts on Monday 25 July, which makes the week before it the last.
    EXPECT_EQ(describe(rows).last(), QStringLiteral("S 2016-07-18"));
}

// The shipped table: Bayern 2025/26.
TEST(SchoolYearRows, BayernTwentyTwentyFive) {
    const QList<SchoolYearRow> rows = schoolYearRows(2025, Bundesland::bayern);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(describe(rows).first(), QStringLiteral("S 2025-09-15"));
    EXPECT_EQ(describe(rows).last(), QStringLiteral("S 2026-07-27"));
    // The single Buß- und Bettag leaves its week a school week; Pentecost Monday joins the Pfingstferien.
    EXPECT_EQ(holidayRows(rows), QStringList({"H Herbstferien 2025-11-03",
                                              "H Weihnachtsferien 2025-12-22 2025-12-29",
                                              "H Frühjahrsferien 2026-02-16",
                                              "H Osterferien 2026-03-30 2026-04-06",
                                              "H Pfingstferien 2026-05-25 2026-06-01"}));
    // Wednesday 19 November is free, but the other four days are not.
    EXPECT_TRUE(describe(rows).contains(QStringLiteral("S 2025-11-17")));
    expectConsecutive(rows);

    // Every school year the table bounds on both sides gives rows from a school week to a school week.
    for (const Bundesland b : Bundesland::values()) {
        // A year needs the summer at its start and the one at its end. The table has summers from
        // 2015 to 2030, so 2029 is the last start year with both.
        for (int year = 2015; year <= 2029; ++year) {
            const QList<SchoolYearRow> r = schoolYearRows(year, b);
            // A holiday block counts as one row however many weeks it has, so there are fewer rows
            // than weeks. The check also protects first() and last() from an empty list.
            ASSERT_GT(r.size(), 30) << b.name().toStdString() << ' ' << year;
            EXPECT_TRUE(std::holds_alternative<SchoolWeek>(r.first()));
            EXPECT_TRUE(std::holds_alternative<SchoolWeek>(r.last()));
        }
    }
}

}  // namespace
