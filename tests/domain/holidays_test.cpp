/*
 * Pins the German public holiday rules for each state and the way school holidays are added to
 * them. The tests go from the bottom up: state labels, the movable dates, the list for a year and
 * state, and finally the calendar that answers for a single day. A calendar combines one state
 * with a table of school holiday spans; a public holiday wins over a school holiday on the same
 * day. Most expectations are fixed dates from years in which a rule begins or two rules meet.
 */
#include "domain/holidays.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

// Turns a missing name into a visible text, so that both sides of a comparison are plain strings
// and a failure shows what was returned.
QString name(const std::optional<QString>& n) { return n.value_or(QStringLiteral("<none>")); }

TEST(Bundesland, OrderLabelsAndByName) {
    // Stops the test if the count is wrong, before front() and back() are used on the list.
    ASSERT_EQ(Bundesland::values().size(), 16u);
    EXPECT_EQ(Bundesland::values().front(), Bundesland::badenWuerttemberg);
    EXPECT_EQ(Bundesland::values().back(), Bundesland::thueringen);
    EXPECT_EQ(Bundesland(Bundesland::badenWuerttemberg).label(), QStringLiteral("Baden-Württemberg"));
    EXPECT_EQ(Bundesland(Bundesland::thueringen).label(), QStringLiteral("Thüringen"));
    EXPECT_EQ(Bundesland(Bundesland::mecklenburgVorpommern).name(), QStringLiteral("mecklenburgVorpommern"));
    // Leads every label back to its state, so a label that is misspelt or used twice shows up
    // here.
    for (const Bundesland b : Bundesland::values()) EXPECT_EQ(Bundesland::byName(b.label()), b) << b.name().toStdString();

    // Only the exact label counts; everything else is Bayern.
    for (const char* text : {"bayern", "badenWuerttemberg", "", " Berlin", "berlin"})
        EXPECT_EQ(Bundesland::byName(QString::fromUtf8(text)), Bundesland::bayern) << text;
    // A null string takes the same fallback as the texts above.
    EXPECT_EQ(Bundesland::byName(QString()), Bundesland::bayern);
}

TEST(Holidays, EasterAndBussUndBettag) {
    EXPECT_EQ(easterSunday(2024), day(2024, 3, 31));
    EXPECT_EQ(easterSunday(2025), day(2025, 4, 20));
    EXPECT_EQ(easterSunday(2026), day(2026, 4, 5));
    // Ascension Day comes 39 days after Easter, which is 1 May in this year. The calendar test on
    // public holidays uses that clash with Tag der Arbeit.
    EXPECT_EQ(easterSunday(2008), day(2008, 3, 23));
    EXPECT_EQ(easterSunday(2038), day(2038, 4, 25));  // latest possible date

    // The rule is the last Wednesday strictly before 23 November, so the date ranges from 16 to 22
    // November. If the 23rd is a Wednesday, the result is a full week earlier.
    EXPECT_EQ(bussUndBettag(2022), day(2022, 11, 16));  // 23 November is itself a Wednesday
    EXPECT_EQ(bussUndBettag(2024), day(2024, 11, 20));
    EXPECT_EQ(bussUndBettag(2025), day(2025, 11, 19));
    EXPECT_EQ(bussUndBettag(2023), day(2023, 11, 22));  // 23 November a Thursday
}

TEST(Holidays, ListsInRuleOrder) {
    // Keeps the order of holidaysIn and does not sort, so the comparisons below also notice a rule
    // that has moved.
    auto names = [](int year, Bundesland b) {
        QStringList out;
        for (const Feiertag& f : holidaysIn(year, b)) out << f.name;
        return out;
    };
    // Brandenburg lists Ostersonntag and Pfingstsonntag as holidays of their own; the Saarland
    // list below has neither.
    EXPECT_EQ(names(2025, Bundesland::brandenburg),
              QStringList({"Neujahr", "Karfreitag", "Ostersonntag", "Ostermontag", "Tag der Arbeit",
                           "Christi Himmelfahrt", "Pfingstsonntag", "Pfingstmontag", "Tag der Deutschen Einheit",
                           "Reformationstag", "1. Weihnachtstag", "2. Weihnachtstag"}));
    EXPECT_EQ(names(2025, Bundesland::saarland),
              QStringList({"Neujahr", "Karfreitag", "Ostermontag", "Tag der Arbeit", "Christi Himmelfahrt",
                           "Pfingstmontag", "Fronleichnam", "Mariä Himmelfahrt", "Tag der Deutschen Einheit",
                           "Allerheiligen", "1. Weihnachtstag", "2. Weihnachtstag"}));
    // 2018 and 2019 lie on either side of the first year of this rule.
    EXPECT_EQ(names(2018, Bundesland::thueringen).contains(QStringLiteral("Weltkindertag")), false);
    EXPECT_EQ(names(2019, Bundesland::thueringen).contains(QStringLiteral("Weltkindertag")), true);

    const QList<Feiertag> bayern2026 = holidaysIn(2026, Bundesland::bayern);
    const auto fronleichnam = std::find_if(bayern2026.begin(), bayern2026.end(),
                                           [](const Feiertag& f) { return f.name == QStringLiteral("Fronleichnam"); });
    // find_if returns end() if the name is missing, and the assertion stops the test before that
    // iterator is dereferenced.
    ASSERT_NE(fronleichnam, bayern2026.end());
    // Easter Sunday is 5 April in 2026, and 60 days later is 4 June.
    EXPECT_EQ(fronleichnam->date, day(2026, 6, 4));
    // Index 1 is the place directly after Neujahr.
    EXPECT_EQ(bayern2026.at(1), (Feiertag{day(2026, 1, 6), QStringLiteral("Heilige Drei Könige")}));

    const QList<Feiertag> sachsen2024 = holidaysIn(2024, Bundesland::sachsen);
    // Third from the end, just before the two Christmas days.
    EXPECT_EQ(sachsen2024.at(sachsen2024.size() - 3), (Feiertag{day(2024, 11, 20), QStringLiteral("Buß- und Bettag")}));
}

TEST(HolidayCalendar, PublicHolidaysByYearRules) {
    const SchoolHolidayTable none;  // no school holidays, so nameOn shows only public holidays
    struct Case {
        Bundesland state;
        DateTime date;
        const char* expected;  // nullptr: no holiday
    };
    // Several entries come in pairs, the last year without a rule and the first year with it, such
    // as 2018 and 2019 for Berlin. Others show that a rule of one state does not leak into
    // another, such as Reformationstag in Bayern, which is missing even in 2017 while Sachsen has
    // it.
    const std::vector<Case> cases = {
        {Bundesland::berlin, day(2018, 3, 8), nullptr},
        {Bundesland::berlin, day(2019, 3, 8), "Internationaler Frauentag"},
        {Bundesland::mecklenburgVorpommern, day(2022, 3, 8), nullptr},
        {Bundesland::mecklenburgVorpommern, day(2023, 3, 8), "Internationaler Frauentag"},
        {Bundesland::bayern, day(2023, 3, 8), nullptr},
        {Bundesland::niedersachsen, day(2017, 10, 31), nullptr},
        {Bundesland::niedersachsen, day(2018, 10, 31), "Reformationstag"},
        {Bundesland::sachsen, day(2017, 10, 31), "Reformationstag"},
        {Bundesland::bayern, day(2017, 10, 31), nullptr},
        {Bundesland::bayern, day(2018, 10, 31), nullptr},
        {Bundesland::bayern, day(2025, 10, 31), nullptr},
        {Bundesland::thueringen, day(2018, 9, 20), nullptr},
        {Bundesland::thueringen, day(2019, 9, 20), "Weltkindertag"},
        {Bundesland::sachsen, day(2025, 11, 19), "Buß- und Bettag"},
        {Bundesland::bayern, day(2025, 11, 19), nullptr},
        {Bundesland::bayern, day(2026, 6, 4), "Fronleichnam"},
        {Bundesland::berlin, day(2026, 6, 4), nullptr},
        {Bundesland::hessen, day(2025, 4, 18), "Karfreitag"},
        {Bundesland::hessen, day(2025, 4, 22), nullptr},
    };
    for (const Case& c : cases) {
        // The state is fixed when a calendar is built, so each case needs its own.
        const HolidayCalendar calendar(c.state, none);
        // The null pointer is tested before fromUtf8, and "no holiday" becomes the same
        // placeholder text that name() gives for an empty result.
        EXPECT_EQ(name(calendar.nameOn(c.date)), c.expected ? QString::fromUtf8(c.expected) : name(std::nullopt))
            << c.state.name().toStdString() << ' ' << c.date.toDisplayString().toStdString();
    }
    // Ascension Day falls on 1 May in 2008: the later rule names the day.
    for (const Bundesland b : Bundesland::values())
        EXPECT_EQ(name(HolidayCalendar(b, none).nameOn(day(2008, 5, 1))), QStringLiteral("Christi Himmelfahrt"));
}

TEST(HolidayCalendar, PublicBeforeSchoolHolidaysAndOwnCalendarDay) {
    // Two single-day spans next to each other make a shift by one day visible as a wrong name. The
    // third span crosses the end of the year.
    const SchoolHolidayTable table{
        {Bundesland::bayern,
         {{"2025-11-02", "2025-11-02", "Erster"},
          {"2025-11-03", "2025-11-03", "Zweiter"},
          {"2025-12-22", "2026-01-05", "Weihnachtsferien"}}},
    };
    const HolidayCalendar calendar(Bundesland::bayern, table);
    // Both kinds of holiday cover this day. nameOn gives the public one, while schoolHolidayName
    // below still reports the span.
    EXPECT_EQ(name(calendar.nameOn(day(2025, 12, 25))), QStringLiteral("1. Weihnachtstag"));
    EXPECT_EQ(name(calendar.schoolHolidayName(day(2025, 12, 25))), QStringLiteral("Weihnachtsferien"));
    // A day inside the span without a public holiday falls through to the school holiday name.
    EXPECT_EQ(name(calendar.nameOn(day(2025, 12, 29))), QStringLiteral("Weihnachtsferien"));
    EXPECT_EQ(name(calendar.nameOn(day(2025, 12, 19))), name(std::nullopt));

    // The fields of a value count as they stand, whatever its zone: local 00:30 on 3 November is
    // 23:30 UTC on 2 November, yet it is looked up as 3 November.
    EXPECT_EQ(name(calendar.schoolHolidayName(DateTime::local(2025, 11, 2, 23, 30))), QStringLiteral("Erster"));
    EXPECT_EQ(name(calendar.schoolHolidayName(DateTime::local(2025, 11, 3, 0, 30))), QStringLiteral("Zweiter"));
    // The same instant as the local 00:30 above, yet it gives the other name, because the value
    // itself shows 2 November.
    EXPECT_EQ(name(calendar.schoolHolidayName(DateTime::utc(2025, 11, 2, 23, 30))), QStringLiteral("Erster"));
    // Converted to UTC this would be 31 October, which is no public holiday in Bayern.
    EXPECT_EQ(name(calendar.nameOn(DateTime::local(2025, 11, 1, 0, 30))), QStringLiteral("Allerheiligen"));
    EXPECT_EQ(name(calendar.nameOn(DateTime::local(2025, 11, 2, 23, 30))), QStringLiteral("Erster"));
}

TEST(SchoolHolidayDays, FirstSpanNamesADay) {
    // The first two spans start on the same day and overlap up to 22 August, so their order in the
    // list decides the name there.
    const SchoolHolidayDays days({
        {"2025-07-20", "2025-08-22", "Sommerferien"},
        {"2025-07-20", "2025-08-29", "Lange Sommerferien"},
        {"2025-10-10", "2025-10-05", "Rückwärts"},  // ends before it starts: adds nothing
        {"2025-10-xx", "2025-10-12", "Kaputt"},
        {"2025-10-06", "2025-10-06", "Einzeltag"},
    });
    EXPECT_EQ(name(days.nameOn(day(2025, 7, 20))), QStringLiteral("Sommerferien"));
    EXPECT_EQ(name(days.nameOn(day(2025, 8, 22))), QStringLiteral("Sommerferien"));
    // Past the end of the first span the longer one takes over, so an overlapping span still
    // counts for the days it alone covers.
    EXPECT_EQ(name(days.nameOn(day(2025, 8, 23))), QStringLiteral("Lange Sommerferien"));
    // The end date belongs to the span; the day after it has no name.
    EXPECT_EQ(name(days.nameOn(day(2025, 8, 29))), QStringLiteral("Lange Sommerferien"));
    EXPECT_EQ(name(days.nameOn(day(2025, 8, 30))), name(std::nullopt));
    EXPECT_EQ(name(days.nameOn(day(2025, 10, 6))), QStringLiteral("Einzeltag"));
    // Lies between the swapped dates of the reversed span, 5 and 10 October, and directly after
    // the single day.
    EXPECT_EQ(name(days.nameOn(day(2025, 10, 7))), name(std::nullopt));
    // The end date of the span whose start cannot be read. One broken date drops the whole span,
    // including this day.
    EXPECT_EQ(name(days.nameOn(day(2025, 10, 12))), name(std::nullopt));

    // A state missing from a table has no school holidays.
    const HolidayCalendar missing(Bundesland::hessen, SchoolHolidayTable{});
    EXPECT_EQ(name(missing.schoolHolidayName(day(2025, 8, 1))), name(std::nullopt));
}

}  // namespace
