/*
 * Guards the built-in table of school holidays per federal state. One test rebuilds it from the
 * bundled CSV and compares every row, the next ones check the dates, order, names and covered
 * years, and the last looks up single days. The later tests read the built-in table alone, so a
 * change in the data has to be made in the CSV and in the code together.
 */
#include "domain/school_holidays.h"

#include "checkout_paths.h"
#include "domain/holidays.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QStringList>

#include <set>

using namespace Qt::StringLiterals;

namespace {

DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

// The built-in table holds exactly the rows of the bundled CSV, names byte for byte.
TEST(SchoolHolidayTable, MatchesTheBundledCsv) {
    QFile csv(checkoutPath(u"data/school-holidays/schulferien.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    // The line break at the end of the file would otherwise leave an empty last line, which fails
    // the check for four fields.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.first(), QStringLiteral("state,start,end,name"));

    SchoolHolidayTable expected;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // There is no quoting, so a holiday name must not contain a comma; the field count catches
        // one that does.
        const QStringList f = lines.at(i).split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 4) << lines.at(i).toStdString();
        // The two iterators come from separate calls, so values() has to return a reference to one
        // and the same list.
        const auto state = std::find_if(Bundesland::values().begin(), Bundesland::values().end(),
                                        [&](Bundesland b) { return b.name() == f.at(0); });
        ASSERT_NE(state, Bundesland::values().end()) << f.at(0).toStdString();
        // Rows keep the order of the file, and the list comparison below depends on it.
        expected[*state].append({f.at(1), f.at(2), f.at(3)});
    }
    for (const Bundesland b : Bundesland::values()) {
        // Checked first because at() throws for a missing state, which would hide the state's name
        // from the report.
        ASSERT_EQ(schoolHolidayTable().count(b), 1u) << b.name().toStdString();
        EXPECT_EQ(schoolHolidayTable().at(b), expected[b]) << b.name().toStdString();
    }
}

TEST(SchoolHolidayTable, DataCheck) {
    for (const Bundesland b : Bundesland::values()) {
        SCOPED_TRACE(b.name().toStdString());
        const QList<Schulferien>& spans = schoolHolidayTable().at(b);
        ASSERT_FALSE(spans.isEmpty());
        // Collects the years in which summer holidays start, to find gaps after the loop.
        std::set<int> summers;
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const Schulferien& s = spans.at(i);
            SCOPED_TRACE((s.start + u' ' + s.end + u' ' + s.name).toStdString());
            // The table stores bare dates, so a time is added to get a full ISO timestamp for the
            // parser.
            const auto start = DateTime::parseIso8601(s.start + QStringLiteral("T00:00:00Z"));
            const auto end = DateTime::parseIso8601(s.end + QStringLiteral("T00:00:00Z"));
            ASSERT_TRUE(start && end);
            // A date such as 2025-02-30 could be parsed as 2 March; writing it back and comparing
            // the first ten characters exposes that.
            EXPECT_EQ(start->toIso8601().left(10), s.start);  // a real calendar day, not rolled over
            EXPECT_EQ(end->toIso8601().left(10), s.end);
            EXPECT_FALSE(end->isBefore(*start));
            EXPECT_FALSE(s.name.trimmed().isEmpty());
            if (i > 0) {
                // Plain text comparison is enough, since year, month and day stand in that order
                // with fixed widths. Equal starts are allowed, because two spans may begin on the
                // same day.
                EXPECT_LE(spans.at(i - 1).start, s.start) << "not chronological";
            }
            // The loose prefix catches variants of the name, which the next line then rejects. The
            // summer holidays bound the school year, so their name has to be exact.
            if (s.name.startsWith(QLatin1String("Sommer"))) {
                EXPECT_EQ(s.name, QStringLiteral("Sommerferien"));
                EXPECT_TRUE(start->month() >= 6 && start->month() <= 8);
                summers.insert(start->year());
            }
        }
        for (int year = 2015; year <= 2030; ++year) EXPECT_TRUE(summers.count(year)) << "no summer holidays " << year;
    }
}

// The rows and coverage the calendar's description spells out; the span counts per state are not fixed.
TEST(SchoolHolidayTable, HoldsTheRowsAndCoverageItDescribes) {
    // Free days around a weekend or public holidays stay separate rows. In 2016 the Easter
    // holidays are 24 March and then 29 March to 2 April; Good Friday to Easter Monday lie between
    // them.
    const QList<Schulferien> firstBadenWuerttemberg = {
        {u"2014-12-22"_s, u"2015-01-05"_s, u"Weihnachtsferien"_s}, {u"2015-03-30"_s, u"2015-04-10"_s, u"Osterferien"_s},
        {u"2015-05-26"_s, u"2015-06-06"_s, u"Pfingstferien"_s},    {u"2015-07-30"_s, u"2015-09-12"_s, u"Sommerferien"_s},
        {u"2015-10-31"_s, u"2015-10-31"_s, u"Herbstferien"_s},     {u"2015-11-02"_s, u"2015-11-06"_s, u"Herbstferien"_s},
        {u"2015-12-23"_s, u"2016-01-09"_s, u"Weihnachtsferien"_s}, {u"2016-03-24"_s, u"2016-03-24"_s, u"Osterferien"_s},
        {u"2016-03-29"_s, u"2016-04-02"_s, u"Osterferien"_s},      {u"2016-05-17"_s, u"2016-05-28"_s, u"Pfingstferien"_s},
        {u"2016-07-28"_s, u"2016-09-10"_s, u"Sommerferien"_s},
    };
    // QList::first(n) requires at least n entries, so the table must not be shorter than this
    // sample.
    EXPECT_EQ(schoolHolidayTable().at(Bundesland::badenWuerttemberg).first(firstBadenWuerttemberg.size()),
              firstBadenWuerttemberg);

    // The full set of permitted names; a new name in the data has to be added here, which also
    // brings misspellings to light.
    const QSet<QString> names = {
        u"Herbstferien"_s, u"Sommerferien"_s, u"Weihnachtsferien"_s, u"Osterferien"_s, u"Pfingstferien"_s,
        u"Winterferien"_s, u"Tag nach Himmelfahrt"_s, u"Zusätzlicher Ferientag"_s, u"Unterrichtsfreier Tag"_s,
        u"Frühjahrsferien"_s, u"Halbjahresferien"_s, u"Variabler Ferientag"_s, u"Buß- und Bettag"_s,
        u"Halbjahrespause"_s, u"Fastnachtsferien"_s, u"Schulfreier Tag"_s, u"Brückentag"_s, u"Ferientag"_s,
        u"Reformationsfest"_s, u"Tag vor dem 3. Oktober"_s, u"Gründonnerstag"_s, u"Schulfrei"_s,
        u"Tag nach dem Reformationstag"_s, u"Tag vor dem 1. Mai"_s, u"Tage nach dem 3. Oktober"_s,
        u"Kirchentag und Tag nach dem 1. Mai"_s, u"Kirchentag"_s, u"Tag nach dem 1. Mai"_s,
    };
    for (const Bundesland b : Bundesland::values()) {
        SCOPED_TRACE(b.name().toStdString());
        const QList<Schulferien>& spans = schoolHolidayTable().at(b);
        // Every list begins with the Christmas holidays 2014/15.
        EXPECT_EQ(spans.first().start, b == Bundesland::bayern ? u"2014-12-24"_s : u"2014-12-22"_s);
        EXPECT_EQ(spans.first().name, u"Weihnachtsferien"_s);
        for (const Schulferien& s : spans) EXPECT_TRUE(names.contains(s.name)) << s.name.toStdString();

        // ... and runs up to and including the summer holidays 2030.
        const auto summer2030 = std::find_if(spans.begin(), spans.end(), [](const Schulferien& s) {
            return s.name == u"Sommerferien"_s && s.start.startsWith(u"2030-"_s);
        });
        // Needed before std::next below, which must not step past the end of the list.
        ASSERT_NE(summer2030, spans.end());
        QList<Schulferien> after(std::next(summer2030), spans.end());
        // Two states have rows after that summer, and each gets its own expectation.
        if (b == Bundesland::bayern) {
            EXPECT_EQ(after, QList<Schulferien>({{u"2030-11-20"_s, u"2030-11-20"_s, u"Buß- und Bettag"_s}}));
        } else if (b == Bundesland::schleswigHolstein) {
            // Autumn, Christmas and Easter holidays of 2030/31, up to a last single day on 23 May 2031.
            QStringList afterNames;
            for (const Schulferien& s : after) afterNames.append(s.name);
            EXPECT_TRUE(afterNames.contains(u"Herbstferien"_s));
            EXPECT_TRUE(afterNames.contains(u"Weihnachtsferien"_s));
            EXPECT_TRUE(afterNames.contains(u"Osterferien"_s));
            // last() needs a non-empty list, so the test stops here if the rows are gone.
            ASSERT_FALSE(after.isEmpty());
            EXPECT_EQ(after.last().start, u"2031-05-23"_s);
            EXPECT_EQ(after.last().end, u"2031-05-23"_s);
        } else {
            // The message is evaluated on failure, when the list has an entry, so first() is valid
            // there.
            EXPECT_TRUE(after.isEmpty()) << after.first().start.toStdString();
        }
    }
    // Buß- und Bettag 2030 in Bayern is a school-free day like in every earlier year.
    EXPECT_EQ(schoolHolidayOn(day(2030, 11, 20), Bundesland::bayern), u"Buß- und Bettag"_s);
}

TEST(SchoolHolidayTable, LookupOnTheBuiltInTable) {
    EXPECT_EQ(schoolHolidayOn(day(2025, 11, 4), Bundesland::bayern), QStringLiteral("Herbstferien"));
    // Late evening on Friday 7 November still belongs to that day; by Monday the 10th the holidays
    // are over.
    EXPECT_EQ(schoolHolidayOn(DateTime::local(2025, 11, 7, 23, 30), Bundesland::bayern), QStringLiteral("Herbstferien"));
    EXPECT_EQ(schoolHolidayOn(day(2025, 11, 10), Bundesland::bayern), std::nullopt);
    EXPECT_EQ(schoolHolidayOn(day(2025, 11, 19), Bundesland::bayern), QStringLiteral("Buß- und Bettag"));
    // Before the first row, which for Bayern starts on 24 December 2014.
    EXPECT_EQ(schoolHolidayOn(day(2014, 12, 1), Bundesland::bayern), std::nullopt);
    EXPECT_EQ(schoolHolidayOn(day(2035, 8, 15), Bundesland::bayern), std::nullopt);  // past the table
    // The calendar on the built-in table agrees.
    EXPECT_EQ(HolidayCalendar(Bundesland::bayern).schoolHolidayName(day(2025, 11, 4)), QStringLiteral("Herbstferien"));
}

}  // namespace
