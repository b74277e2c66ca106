#include "platform/sql/result_row.h"
#include "platform/time/date_time.h"
#include "time_zone.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct FormCase {
    const char* name;
    DateTime value;
    const char* sql;
    const char* iso;
    const char* display;
};

// TZ is Europe/Berlin in tests (see the test main); built at run time, after the test main set TZ.
std::vector<FormCase> forms() {
    return {
    {"utc summer", DateTime::utc(2024, 9, 2, 8, 30), "2024-09-02T08:30:00.000Z", "2024-09-02T08:30:00.000Z",
     "2024-09-02 08:30:00.000Z"},
    {"local summer", DateTime::local(2024, 9, 2, 10, 30), "2024-09-02T10:30:00.000 +02:00", "2024-09-02T10:30:00.000",
     "2024-09-02 10:30:00.000"},
    {"local winter", DateTime::local(2024, 1, 15, 7, 5, 9, 12), "2024-01-15T07:05:09.012 +01:00",
     "2024-01-15T07:05:09.012", "2024-01-15 07:05:09.012"},
    {"micros", DateTime::utc(2025, 9, 8, 5, 45, 12, 345, 678), "2025-09-08T05:45:12.345678Z",
     "2025-09-08T05:45:12.345678Z", "2025-09-08 05:45:12.345678Z"},
    {"local micros", DateTime::local(2025, 9, 8, 7, 45, 12, 345, 1), "2025-09-08T07:45:12.345001 +02:00",
     "2025-09-08T07:45:12.345001", "2025-09-08 07:45:12.345001"},
    {"epoch", DateTime::utc(1970, 1, 1), "1970-01-01T00:00:00.000Z", "1970-01-01T00:00:00.000Z",
     "1970-01-01 00:00:00.000Z"},
    {"before epoch", DateTime::utc(1969, 12, 31, 23, 59, 59, 999), "1969-12-31T23:59:59.999Z",
     "1969-12-31T23:59:59.999Z", "1969-12-31 23:59:59.999Z"},
    };
}

TEST(DateTimeForms, TextFormsAndRoundTrips) {
    for (const auto& c : forms()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.toSqlText().value(), QString::fromUtf8(c.sql));
        EXPECT_EQ(c.value.toIso8601(), QString::fromUtf8(c.iso));
        EXPECT_EQ(c.value.toDisplayString(), QString::fromUtf8(c.display));
        const auto fromSql = DateTime::fromSqlText(QString::fromUtf8(c.sql));
        ASSERT_TRUE(fromSql);
        EXPECT_EQ(*fromSql, c.value);  // same instant and same UTC/local flag
        const auto fromIso = DateTime::parseIso8601(QString::fromUtf8(c.iso));
        ASSERT_TRUE(fromIso);
        EXPECT_EQ(*fromIso, c.value);
    }
}

TEST(DateTimeForms, SqlReadingRules) {
    const auto utc = DateTime::fromSqlText(QStringLiteral("2024-09-02T08:30:00.000Z"));
    const auto local = DateTime::fromSqlText(QStringLiteral("2024-09-02T10:30:00.000 +02:00"));
    const auto bare = DateTime::fromSqlText(QStringLiteral("2024-09-02T08:30:00.000"));
    const auto otherOffset = DateTime::fromSqlText(QStringLiteral("2024-09-02T03:30:00.000-0500"));
    ASSERT_TRUE(utc && local && bare && otherOffset);
    EXPECT_TRUE(utc->isAtSameMomentAs(*local));
    EXPECT_TRUE(utc->isUtc());
    EXPECT_FALSE(local->isUtc());
    EXPECT_TRUE(bare->isUtc());  // no zone: taken as UTC
    EXPECT_EQ(*bare, *utc);
    EXPECT_FALSE(otherOffset->isUtc());  // any offset becomes local time
    EXPECT_TRUE(otherOffset->isAtSameMomentAs(*utc));
    const auto stored = DateTime::fromSqlText(QStringLiteral("2024-09-02T03:30:00.000001 -05:00"));  // the stored shape
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, utc->addMicroseconds(1).toLocal());
    EXPECT_FALSE(DateTime::fromSqlText(QStringLiteral("kein Datum")));
    EXPECT_FALSE(DateTime::fromSqlText(QStringLiteral("2024-13-02T08:30:00.000Z")));
    EXPECT_FALSE(DateTime::fromSqlText(QStringLiteral("2023-02-29T08:30:00.000Z")));
}

TEST(DateTimeForms, IsoReadingRules) {
    const auto z = DateTime::parseIso8601(QStringLiteral("2024-09-02T10:30:00.000+02:00"));
    ASSERT_TRUE(z);
    EXPECT_TRUE(z->isUtc());  // an offset yields that instant in UTC
    EXPECT_EQ(*z, DateTime::utc(2024, 9, 2, 8, 30));
    const auto local = DateTime::parseIso8601(QStringLiteral("2024-09-02T10:30:00.000"));
    ASSERT_TRUE(local);
    EXPECT_FALSE(local->isUtc());
    EXPECT_EQ(local->hour(), 10);
    const auto longFraction = DateTime::parseIso8601(QStringLiteral("2024-09-02T10:30:00.1234567Z"));
    ASSERT_TRUE(longFraction);
    EXPECT_EQ(longFraction->microsecondsSinceEpoch() % 1'000'000, 123456);
}

TEST(DateTimeForms, OffsetOfNoWholeMinutesIsRefused) {
    // Amsterdam before 1937 ran 19 minutes 32 seconds ahead of UTC.
    const ScopedTimeZone amsterdam("Europe/Amsterdam");
    const DateTime local = DateTime::local(1930, 6, 1, 12);
    EXPECT_EQ(local.offsetSeconds() % 60, 32);
    EXPECT_FALSE(local.toSqlText().has_value());
}

TEST(DateTimeCalendar, DaylightSavingDaysInBerlin) {
    // 31 March 2024: 02:00 became 03:00.
    const DateTime before = DateTime::local(2024, 3, 31, 1, 30);
    EXPECT_EQ(before.offsetSeconds(), 3600);
    const DateTime after = before.addMicroseconds(3600LL * DateTime::kMicrosPerSecond);
    EXPECT_EQ(after.hour(), 3);
    EXPECT_EQ(after.minute(), 30);
    EXPECT_EQ(after.offsetSeconds(), 7200);
    EXPECT_EQ(after.toSqlText().value(), QStringLiteral("2024-03-31T03:30:00.000 +02:00"));
    // A wall time inside the gap moves forward.
    const DateTime gap = DateTime::local(2024, 3, 31, 2, 30);
    EXPECT_EQ(gap.hour(), 3);
    // 27 October 2024: 03:00 became 02:00 again; the day has 25 hours.
    const DateTime midnight = DateTime::local(2024, 10, 27);
    const DateTime next = DateTime::local(2024, 10, 28);
    EXPECT_EQ(midnight.microsecondsTo(next), 25LL * 3600 * DateTime::kMicrosPerSecond);
    EXPECT_EQ(DateTime::local(2024, 10, 27, 12).offsetSeconds(), 3600);
    EXPECT_EQ(DateTime::local(2024, 10, 27, 1).offsetSeconds(), 7200);
}

TEST(DateTimeCalendar, FieldsWeekdaysAndDays) {
    const DateTime d = DateTime::utcMidnight(2024, 9, 2);
    EXPECT_EQ(d.weekday(), 1);  // Monday
    EXPECT_EQ(d.addDays(6).weekday(), 7);
    EXPECT_EQ(DateTime::utcMidnight(1970, 1, 1).weekday(), 4);
    EXPECT_EQ(DateTime::utcMidnight(1969, 12, 29).weekday(), 1);
    EXPECT_EQ(d.addDays(30).month(), 10);
    EXPECT_EQ(d.addDays(-2).date(), QDate(2024, 8, 31));
    EXPECT_EQ(DateTime::utc(2024, 13, 1), DateTime::utc(2025, 1, 1));  // months roll over
    EXPECT_EQ(DateTime::utc(2024, 3, 0), DateTime::utc(2024, 2, 29));
    // A local late evening is its own calendar day in local time and the next-but-one hour in UTC.
    const DateTime late = DateTime::local(2024, 6, 30, 23, 30);
    EXPECT_EQ(late.day(), 30);
    EXPECT_EQ(late.toUtc().hour(), 21);
}

TEST(DateTimeCalendar, EqualityHashAndOrder) {
    const DateTime u = DateTime::utc(2024, 9, 2, 8, 30);
    const DateTime l = u.toLocal();
    EXPECT_NE(u, l);
    EXPECT_TRUE(u.isAtSameMomentAs(l));
    EXPECT_EQ(qHash(u), qHash(l));
    EXPECT_EQ(u.toLocal().toUtc(), u);
    EXPECT_LT(u, u.addMicroseconds(1));
    EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(0).isUtc(), false);
    EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(0).microsecondsSinceEpoch(), 0);
}

}  // namespace

// A DateTime holds the UTC years -32767 to 32767; every reader refuses what lies beyond instead of
// wrapping it into another year.
TEST(DateTimeRange, ReadersRefuseYearsBeyondTheRangeAndNothingWraps) {
    struct Case {
        const char* text;
        bool held;
        bool dayHeld;  // the calendar day the text writes
    };
    const Case cases[] = {
        {"+100000-01-01T00:00:00Z", false, false},
        {"+032768-01-01T00:00:00.000Z", false, false},
        {"-032768-12-31T00:00:00.000Z", false, false},
        {"-32767-01-01T00:00:00.000+01:00", false, true},  // an hour before the first instant, on the first day
        {"+999999-12-31T23:59:59.999Z", false, false},
        {"32767-12-31T23:59:59.999999Z", true, true},
        {"-32767-01-01T00:00:00.000Z", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(DateTime::parseIso8601(text).has_value(), c.held);
        EXPECT_EQ(DateTime::fromSqlText(text).has_value(), c.held);
        EXPECT_EQ(DateTime::calendarDayOfText(text).has_value(), c.dayHeld);
        if (!c.held) {
            EXPECT_THROW(sql::ResultRow({u"t"_s}, {sql::SqlValue(text)}).dateTime(u"t"), sql::MappingError);
        }
    }

    // The edges read back as what they write, and a local value at the last instant shows the next year
    // (in Auckland) instead of wrapping to year -32768.
    const DateTime last = *DateTime::parseIso8601(u"32767-12-31T23:59:59.999999Z"_s);
    EXPECT_EQ(last.microsecondsSinceEpoch(), DateTime::kMaxMicros);
    EXPECT_EQ(last.year(), 32767);
    EXPECT_EQ(DateTime::parseIso8601(last.toIso8601()), last);
    const DateTime first = *DateTime::fromSqlText(u"-32767-01-01T00:00:00.000Z"_s);
    EXPECT_EQ(first.microsecondsSinceEpoch(), DateTime::kMinMicros);
    EXPECT_EQ(first.toSqlText(), u"-032767-01-01T00:00:00.000Z"_s);
    const ScopedTimeZone auckland("Pacific/Auckland");
    EXPECT_EQ(last.toLocal().year(), 32768);
}

// Days and dates across the whole range, against the day count (checked both ways).
TEST(DateTimeRange, CalendarFieldsMatchTheDayCountAcrossTheRange) {
    for (qint64 day = DateTime::kMinMicros / DateTime::kMicrosPerDay; day <= DateTime::kMaxMicros / DateTime::kMicrosPerDay;
         day += 997) {
        const DateTime d = DateTime::fromMicrosecondsSinceEpoch(day * DateTime::kMicrosPerDay, true);
        ASSERT_EQ(daysFromCivil(d.year(), d.month(), d.day()), day);
        ASSERT_EQ(DateTime::utcMidnight(d.year(), d.month(), d.day()), d);
    }
}
