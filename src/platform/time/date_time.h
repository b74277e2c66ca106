#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

// Days since 1970-01-01 of a proleptic Gregorian date, for any year (no 16-bit year in between).
constexpr qint64 daysFromCivil(qint64 y, int m, int d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;                                                 // [0, 399]
    const qint64 dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;               // [0, 365]
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;  // [0, 146096]
    return era * 146097 + dayOfEra - 719468;
}

// An instant with microsecond precision plus whether it is held as UTC or as local time.
// Local time follows the machine's time zone (TZ), daylight saving included.
// QDateTime keeps only milliseconds; stored stamps are compared to the microsecond, so they live here.
class DateTime {
public:
    static constexpr qint64 kMicrosPerSecond = 1'000'000;
    static constexpr qint64 kMicrosPerDay = 86'400LL * kMicrosPerSecond;

    // The instants a DateTime holds: the UTC years -32767 to 32767, those of std::chrono's calendar. Every
    // reader of a text or a number refuses what lies outside, so nothing wraps into another year.
    static constexpr qint64 kMinMicros = daysFromCivil(-32767, 1, 1) * kMicrosPerDay;
    static constexpr qint64 kMaxMicros = daysFromCivil(32768, 1, 1) * kMicrosPerDay - 1;
    static constexpr bool holds(qint64 micros) { return micros >= kMinMicros && micros <= kMaxMicros; }

    // 1970-01-01T00:00:00Z.
    constexpr DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 micros, bool isUtc = false);
    static DateTime fromMillisecondsSinceEpoch(qint64 millis, bool isUtc = false);
    // The current local time, to the microsecond. Program code reads the clock provider instead.
    static DateTime now();
    static DateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0, int microsecond = 0);
    // A local wall-clock time; a time skipped by daylight saving moves forward, an ambiguous one takes the first.
    static DateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);
    static DateTime utcMidnight(int year, int month, int day) { return utc(year, month, day); }
    static DateTime utcMidnight(const QDate& date) { return utc(date.year(), date.month(), date.day()); }

    qint64 microsecondsSinceEpoch() const { return micros_; }
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return utc_; }

    // Calendar fields in the value's own zone.
    int year() const { return fields().year; }
    int month() const { return fields().month; }
    int day() const { return fields().day; }
    int hour() const { return fields().hour; }
    int minute() const { return fields().minute; }
    int second() const { return fields().second; }
    int millisecond() const { return fields().micro / 1000; }
    int microsecond() const { return fields().micro % 1000; }
    int weekday() const;  // Monday 1 ... Sunday 7
    QDate date() const;
    // The calendar date of the value: the UTC midnight of the year, month and day it shows in its own zone.
    // Calendar-date columns store and read every value in this form.
    DateTime calendarDay() const { return utcMidnight(year(), month(), day()); }
    // Offset from UTC in seconds (0 for UTC values).
    int offsetSeconds() const { return fields().offsetSeconds; }

    DateTime toUtc() const { return {micros_, true}; }
    DateTime toLocal() const { return {micros_, false}; }
    DateTime addMicroseconds(qint64 micros) const { return {micros_ + micros, utc_}; }
    DateTime addMilliseconds(qint64 millis) const { return addMicroseconds(millis * 1000); }
    DateTime addSeconds(qint64 seconds) const { return addMicroseconds(seconds * kMicrosPerSecond); }
    // Whole days of 24 hours; calendar dates are UTC midnights, where this is calendar arithmetic.
    DateTime addDays(qint64 days) const { return addMicroseconds(days * kMicrosPerDay); }
    qint64 microsecondsTo(const DateTime& other) const { return other.micros_ - micros_; }

    bool isBefore(const DateTime& o) const { return micros_ < o.micros_; }
    bool isAfter(const DateTime& o) const { return micros_ > o.micros_; }
    bool isAtSameMomentAs(const DateTime& o) const { return micros_ == o.micros_; }
    int compareTo(const DateTime& o) const { return micros_ < o.micros_ ? -1 : (micros_ > o.micros_ ? 1 : 0); }

    // Equal when the same instant and both UTC or both local; order by instant only.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.micros_ == b.micros_ && a.utc_ == b.utc_; }
    friend bool operator<(const DateTime& a, const DateTime& b) { return a.micros_ < b.micros_; }
    friend bool operator>(const DateTime& a, const DateTime& b) { return a.micros_ > b.micros_; }
    friend bool operator<=(const DateTime& a, const DateTime& b) { return a.micros_ <= b.micros_; }
    friend bool operator>=(const DateTime& a, const DateTime& b) { return a.micros_ >= b.micros_; }

    // SQL: "2024-09-02T08:30:00.000Z" or "2024-09-02T10:30:00.000 +02:00".
    // Returns nothing for a local value whose offset is no whole number of minutes.
    std::optional<QString> toSqlText() const;
    // Reads the SQL form: a text ending in an offset becomes local time, any other is taken as UTC.
    static std::optional<DateTime> fromSqlText(const QString& text);
    // The calendar day a date-time text writes (the SQL or the ISO-8601 form, whatever its zone part) as a
    // UTC midnight: "2024-09-02T00:00:00.000 +02:00" is 2 September, wherever it is read.
    static std::optional<DateTime> calendarDayOfText(const QString& text);

    // JSON / ISO-8601: UTC ends in "Z", local has no zone part.
    QString toIso8601() const;
    // ISO-8601 with "Z" or an offset gives that instant in UTC, without a zone a local time. Nothing for a
    // text that is no date-time or lies outside the range a DateTime holds.
    static std::optional<DateTime> parseIso8601(const QString& text);

    // "2025-09-08 07:45:12.345" (+"Z" for UTC), microseconds appended when not zero.
    QString toDisplayString() const;

private:
    constexpr DateTime(qint64 micros, bool isUtc) : micros_(micros), utc_(isUtc) {}

    struct Fields {
        int year, month, day, hour, minute, second, micro, offsetSeconds;
    };
    Fields fields() const;
    struct Written;
    static std::optional<Written> parseWritten(const QString& text);
    static std::optional<DateTime> instantOf(const Written& w, bool zoneLessIsUtc);
    QString datePart(char separator) const;

    qint64 micros_ = 0;
    bool utc_ = true;
};

// By instant only, which agrees with ==.
inline size_t qHash(const DateTime& d, size_t seed = 0) { return ::qHash(d.microsecondsSinceEpoch(), seed); }

template <>
struct std::hash<DateTime> {
    size_t operator()(const DateTime& d) const noexcept { return std::hash<qint64>{}(d.microsecondsSinceEpoch()); }
};
