#include "domain/school_holidays.h"

#include "domain/holidays.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <set>

namespace {

DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }

// The built-in table holds exactly the rows of the bundled CSV, names byte for byte.
TEST(SchoolHolidayTable, MatchesTheBundledCsv) {
    QFile csv(QStringLiteral(MIRVO_SOURCE_DIR "/data/school-holidays/schulferien.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.first(), QStringLiteral("state,start,end,name"));

    SchoolHolidayTable expected;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char(','));
        ASSERT_EQ(f.size(), 4) << lines.at(i).toStdString();
        const auto state = std::find_if(Bundesland::values().begin(), Bundesland::values().end(),
                                        [&](Bundesland b) { return b.name() == f.at(0); });
        ASSERT_NE(state, Bundesland::values().end()) << f.at(0).toStdString();
        expected[*state].append({f.at(1), f.at(2), f.at(3)});
    }
    for (const Bundesland b : Bundesland::values()) {
        ASSERT_EQ(schoolHolidayTable().count(b), 1u) << b.name().toStdString();
        EXPECT_EQ(schoolHolidayTable().at(b), expected[b]) << b.name().toStdString();
    }
}

TEST(SchoolHolidayTable, DataCheck) {
    for (const Bundesland b : Bundesland::values()) {
        SCOPED_TRACE(b.name().toStdString());
        const QList<Schulferien>& spans = schoolHolidayTable().at(b);
        ASSERT_FALSE(spans.isEmpty());
        std::set<int> summers;
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const Schulferien& s = spans.at(i);
            SCOPED_TRACE((s.start + u' ' + s.end + u' ' + s.name).toStdString());
            const auto start = DateTime::parseIso8601(s.start + QStringLiteral("T00:00:00Z"));
            const auto end = DateTime::parseIso8601(s.end + QStringLiteral("T00:00:00Z"));
            ASSERT_TRUE(start && end);
            EXPECT_EQ(start->toIso8601().left(10), s.start);  // a real calendar day, not rolled over
            EXPECT_EQ(end->toIso8601().left(10), s.end);
            EXPECT_FALSE(end->isBefore(*start));
            EXPECT_FALSE(s.name.trimmed().isEmpty());
            if (i > 0) {
                EXPECT_LE(spans.at(i - 1).start, s.start) << "not chronological";
            }
            if (s.name.startsWith(QLatin1String("Sommer"))) {
                EXPECT_EQ(s.name, QStringLiteral("Sommerferien"));
                EXPECT_TRUE(start->month() >= 6 && start->month() <= 8);
                summers.insert(start->year());
            }
        }
        for (int year = 2015; year <= 2030; ++year) EXPECT_TRUE(summers.count(year)) << "no summer holidays " << year;
    }
}

TEST(SchoolHolidayTable, LookupOnTheBuiltInTable) {
    EXPECT_EQ(schoolHolidayOn(day(2025, 11, 4), Bundesland::bayern), QStringLiteral("Herbstferien"));
    EXPECT_EQ(schoolHolidayOn(DateTime::local(2025, 11, 7, 23, 30), Bundesland::bayern), QStringLiteral("Herbstferien"));
    EXPECT_EQ(schoolHolidayOn(day(2025, 11, 10), Bundesland::bayern), std::nullopt);
    EXPECT_EQ(schoolHolidayOn(day(2025, 11, 19), Bundesland::bayern), QStringLiteral("Buß- und Bettag"));
    EXPECT_EQ(schoolHolidayOn(day(2014, 12, 1), Bundesland::bayern), std::nullopt);
    EXPECT_EQ(schoolHolidayOn(day(2035, 8, 15), Bundesland::bayern), std::nullopt);  // past the table
    // The calendar on the built-in table agrees.
    EXPECT_EQ(HolidayCalendar(Bundesland::bayern).schoolHolidayName(day(2025, 11, 4)), QStringLiteral("Herbstferien"));
}

}  // namespace
