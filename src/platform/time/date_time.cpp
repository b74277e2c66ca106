/*
 * Turns microsecond counts into calendar fields and text, and reads such text back into instants.
 * A value is one count from the UTC epoch plus a flag; the flag decides which wall clock fields()
 * shows, so switching zones leaves the count alone. Formatting runs through fields() and
 * datePart(), and the public text methods add the zone part. Reading goes through parseWritten(),
 * which checks the fields as written, then instantOf(), which applies zone and range;
 * fromSqlText() tries a quicker reader first. Local offsets come from the C library, so local
 * results depend on the machine's zone.
 */
#include "platform/time/date_time.h"

#include <QRegularExpression>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

// C++ division rounds toward zero; this rounds down, so times before 1970 land in the right unit:
// floorDiv(-1, 1000) is -1, not 0.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

struct Civil {
    qint64 year;
    int month, day;
};

// The inverse of daysFromCivil, again with a full-width year.
Civil civilFromDays(qint64 days) {
    // Moves day 0 from 1970-01-01 to 0000-03-01. Years that start in March put the leap day last,
    // so the month formula needs no leap case. Input 0 gives era 4, year 369 of it, day 306 and
    // shifted month 10, which is 1 January 1970.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;                                                       // [0, 146096]
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;  // [0, 399]
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);           // [0, 365]
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;                                             // [0, 11], March 0
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);                                 // [1, 31]
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);                    // [1, 12]
    // January and February belong to the March-based year before, hence the added one.
    return {era * 400 + yearOfEra + (month <= 2), month, day};
}

// Needs a month from 1 to 12, since it indexes the table unchecked.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Offset of local time from UTC at the given UTC second, from the C library (honours TZ).
int localOffsetAt(qint64 utcSeconds) {
    const time_t t = static_cast<time_t>(utcSeconds);
    std::tm tm{};
    // A time the C library cannot convert counts as offset 0, the same as UTC.
    if (!localtime_r(&t, &tm)) return 0;
    return static_cast<int>(tm.tm_gmtoff);
}

// Appends a non-negative number with at least `width` digits, zero-padded. Stamps are formatted for
// every row written, so no QString::arg here.
void appendPadded(QString& s, qint64 v, int width) {
    // Digits come out lowest first and are appended in reverse; 20 places are enough for the 19
    // digits of the largest qint64.
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i) s.append(QLatin1Char('0'));
    while (n > 0) s.append(QChar(digits[--n]));
}

QString pad(qint64 v, int width) {
    QString s;
    appendPadded(s, v, width);
    return s;
}

QString yearText(int y) {
    // Years beyond four digits carry a sign and six digits, so 12345 becomes +012345, while -5
    // becomes -0005; parseWritten() accepts both.
    if (y >= 0 && y <= 9999) return pad(y, 4);
    if (y < 0 && y >= -9999) return QLatin1Char('-') + pad(-y, 4);
    return (y < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(std::abs(y), 6);
}

// Digits at [from, from + count) of the text, or -1 when one of them is no ASCII digit.
int digitsAt(QStringView t, qsizetype from, qsizetype count) {
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The two forms the database writes, read without a regular expression (the week reads parse thousands
// of them): "2024-09-02T08:30:00.000Z" and "2024-09-02T10:30:00.000 +02:00", with 3 or 6 digits of
// fraction. Anything else, also a value out of range, is none here and left to the general reader.
std::optional<DateTime> parseStoredForm(QStringView t) {
    const qsizetype n = t.size();
    if (n < 24 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':' || t[19] != u'.')
        return std::nullopt;
    // Twenty characters precede the fraction, so a length of 24 or 27 leaves one for the Z, and 30
    // or 33 leaves seven for the offset with its leading space.
    const qsizetype fraction = n == 24 || n == 30 ? 3 : n == 27 || n == 33 ? 6 : 0;
    if (fraction == 0) return std::nullopt;
    const int y = digitsAt(t, 0, 4), mo = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2), h = digitsAt(t, 11, 2),
              mi = digitsAt(t, 14, 2), s = digitsAt(t, 17, 2), f = digitsAt(t, 20, fraction);
    if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || f < 0)
        return std::nullopt;
    // DateTime::utc() would roll 30 February into March, so a day the month lacks is turned away
    // before that call.
    if (!std::chrono::year_month_day(std::chrono::year(y), std::chrono::month(unsigned(mo)), std::chrono::day(unsigned(d))).ok())
        return std::nullopt;
    const int micro = fraction == 3 ? f * 1000 : f;
    const QStringView zone = t.sliced(20 + fraction);
    const DateTime utc = DateTime::utc(y, mo, d, h, mi, s, 0, micro);
    if (zone == u"Z") return utc;
    if (zone.size() != 7 || zone[0] != u' ' || (zone[1] != u'+' && zone[1] != u'-') || zone[4] != u':')
        return std::nullopt;
    const int oh = digitsAt(zone, 2, 2), om = digitsAt(zone, 5, 2);
    if (oh < 0 || om < 0) return std::nullopt;
    const int sign = zone[1] == u'-' ? -1 : 1;
    // The offset is subtracted to reach UTC: 10:30 +02:00 becomes 08:30. toLocal() then changes
    // only the flag.
    return utc.addSeconds(-sign * (oh * 3600 + om * 60)).toLocal();
}

}  // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 micros, bool isUtc) { return {micros, isUtc}; }

DateTime DateTime::fromMillisecondsSinceEpoch(qint64 millis, bool isUtc) { return {millis * 1000, isUtc}; }

DateTime DateTime::now() {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return {us, false};
}

DateTime DateTime::utc(int y, int mo, int d, int h, int mi, int s, int ms, int us) {
    // Months and days outside their range roll over, as calendar arithmetic expects.
    const int m0 = mo - 1;
    // Rounding the carry down makes month 14 the next year's February and month 0 the previous
    // year's December.
    const int yy = y + int(floorDiv(m0, 12));
    const int mm = int(m0 - floorDiv(m0, 12) * 12) + 1;
    // Counting on from the first of the month lets day 0 or 32 run into the neighbouring month.
    const qint64 days = daysFromCivil(yy, mm, 1) + (d - 1);
    const qint64 micros = ((days * 24 + h) * 60 + mi) * 60 * kMicrosPerSecond + qint64(s) * kMicrosPerSecond +
                          qint64(ms) * 1000 + us;
    return {micros, true};
}

DateTime DateTime::local(int y, int mo, int d, int h, int mi, int s, int ms, int us) {
    // Takes the wall time as if it were UTC; the zone's offset comes off at the end.
    const qint64 wall = utc(y, mo, d, h, mi, s, ms, us).micros_;
    const qint64 wallSeconds = floorDiv(wall, kMicrosPerSecond);
    // Two passes find the offset in force at the resulting instant; in a gap the later offset wins.
    int offset = localOffsetAt(wallSeconds - localOffsetAt(wallSeconds));
    const int second = localOffsetAt(wallSeconds - offset);
    // Where clocks jump from 02:00 at +1 h to 03:00 at +2 h, 02:30 gets 1 h from the first pass
    // and 2 h from the second. The smaller one gives 01:30 UTC, which shows as 03:30.
    if (second != offset) offset = std::min(offset, second);
    return {wall - qint64(offset) * kMicrosPerSecond, false};
}

qint64 DateTime::millisecondsSinceEpoch() const { return floorDiv(micros_, 1000); }

DateTime::Fields DateTime::fields() const {
    const int offset = utc_ ? 0 : localOffsetAt(floorDiv(micros_, kMicrosPerSecond));
    const qint64 wall = micros_ + qint64(offset) * kMicrosPerSecond;
    // Rounding down keeps the rest between 0 and one day: microsecond -1 is day -1 with rest
    // 86399999999, thus 23:59:59.999999 on 31 December 1969.
    const qint64 days = floorDiv(wall, kMicrosPerDay);
    qint64 rest = wall - days * kMicrosPerDay;
    const Civil civil = civilFromDays(days);
    Fields f{};
    f.year = int(civil.year);
    f.month = civil.month;
    f.day = civil.day;
    f.hour = int(rest / (3600 * kMicrosPerSecond));
    rest %= 3600 * kMicrosPerSecond;
    f.minute = int(rest / (60 * kMicrosPerSecond));
    rest %= 60 * kMicrosPerSecond;
    f.second = int(rest / kMicrosPerSecond);
    f.micro = int(rest % kMicrosPerSecond);
    f.offsetSeconds = offset;
    return f;
}

// Takes the day number modulo 7, rounded down so that days before 1970 work too: day -4 gives 6
// and returns 7, a Sunday.
int DateTime::weekday() const {
    const Fields f = fields();
    const qint64 days = daysFromCivil(f.year, f.month, f.day);
    // 1970-01-01 was a Thursday (4).
    const qint64 w = (days + 3) - floorDiv(days + 3, 7) * 7;  // 0 = Monday
    return int(w) + 1;
}

QDate DateTime::date() const {
    const Fields f = fields();
    return QDate(f.year, f.month, f.day);
}

// Writes three fraction digits, or six when microseconds remain: 345 ms and 6 µs give .345006.
// parseStoredForm() relies on these two lengths.
QString DateTime::datePart(char separator) const {
    const Fields f = fields();
    QString s = yearText(f.year);
    s.reserve(40);
    const auto field = [&s](char before, qint64 v, int width) {
        s.append(QLatin1Char(before));
        appendPadded(s, v, width);
    };
    field('-', f.month, 2);
    field('-', f.day, 2);
    field(separator, f.hour, 2);
    field(':', f.minute, 2);
    field(':', f.second, 2);
    field('.', f.micro / 1000, 3);
    if (f.micro % 1000 != 0) appendPadded(s, f.micro % 1000, 3);
    return s;
}

// A local text keeps only the wall time, so the instant it means depends on the zone of the
// machine that reads it.
QString DateTime::toIso8601() const { return datePart('T') + (utc_ ? QStringLiteral("Z") : QString()); }

QString DateTime::toDisplayString() const { return datePart(' ') + (utc_ ? QStringLiteral("Z") : QString()); }

std::optional<QString> DateTime::toSqlText() const {
    if (utc_) return toIso8601();
    const int offset = offsetSeconds();
    // The text has room for hours and minutes only; dropping leftover seconds would shift the
    // instant on reading.
    if (offset % 60 != 0) return std::nullopt;
    // The sign is written apart from the magnitude, because -1800 must show as -00:30 although its
    // hour part is zero.
    const int minutes = std::abs(offset) / 60;
    return datePart('T') + (offset < 0 ? QStringLiteral(" -") : QStringLiteral(" +")) + pad(minutes / 60, 2) +
           QLatin1Char(':') + pad(minutes % 60, 2);
}

// A date-time text as written: its fields and its zone part.
struct DateTime::Written {
    enum class Zone { none, utc, offset };
    int year, month, day, hour, minute, second, micro;
    Zone zone;
    // Stays 0 unless the zone is an offset, so instantOf() can subtract it for UTC texts too.
    int offsetSeconds;
};

std::optional<DateTime::Written> DateTime::parseWritten(const QString& text) {
    // Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 the whole zone part, 9 to 11
    // the offset's sign, hours and minutes. A zone can follow only a time.
    static const QRegularExpression re(QStringLiteral(
        "^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
        "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    Written w{};
    w.year = m.captured(1).toInt();
    w.month = m.captured(2).toInt();
    w.day = m.captured(3).toInt();
    w.hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    w.minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    w.second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QString frac = m.captured(7);
    // Scales the fraction to microseconds: "5" is padded to 500000, and digits after the sixth are
    // cut off, not rounded.
    if (!frac.isEmpty()) w.micro = (frac.left(6) + QString(6 - std::min<qsizetype>(6, frac.size()), QLatin1Char('0'))).toInt();
    // Years beyond the range are refused here already: their instants would not fit in 64 bits.
    if (std::abs(w.year) > 32767) return std::nullopt;
    // The month is tested before daysInMonth() uses it as an index.
    if (w.month < 1 || w.month > 12 || w.day < 1 || w.day > daysInMonth(w.year, w.month)) return std::nullopt;
    if (w.hour > 24 || w.minute > 59 || w.second > 59) return std::nullopt;
    // Hour 24 is accepted only as the exact end of a day; utc() and local() roll it into the next
    // midnight.
    if (w.hour == 24 && (w.minute != 0 || w.second != 0 || w.micro != 0)) return std::nullopt;
    w.zone = m.captured(8).isEmpty() ? Written::Zone::none
             : m.captured(9).isEmpty() ? Written::Zone::utc
                                       : Written::Zone::offset;
    if (w.zone == Written::Zone::offset) {
        // The sign covers hours and minutes alike: -05:30 gives -19800.
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        w.offsetSeconds = sign * (m.captured(10).toInt() * 3600 + (m.captured(11).isEmpty() ? 0 : m.captured(11).toInt()) * 60);
    }
    return w;
}

std::optional<DateTime> DateTime::instantOf(const Written& w, bool zoneLessIsUtc) {
    DateTime result = w.zone == Written::Zone::none && !zoneLessIsUtc
                          ? local(w.year, w.month, w.day, w.hour, w.minute, w.second, 0, w.micro)
                          : utc(w.year, w.month, w.day, w.hour, w.minute, w.second, 0, w.micro).addSeconds(-w.offsetSeconds);
    // Tested after the zone is applied, since an offset or hour 24 can push a valid year's last
    // day past the limit.
    if (!holds(result.micros_)) return std::nullopt;
    return result;
}

std::optional<DateTime> DateTime::fromSqlText(const QString& text) {
    // An empty result means only that the quick reader does not know the form, so the general one
    // still decides.
    if (auto stored = parseStoredForm(text)) return stored;
    const auto written = parseWritten(text);
    if (!written) return std::nullopt;
    const auto instant = instantOf(*written, true);
    if (!instant || written->zone != Written::Zone::offset) return instant;
    return instant->toLocal();
}

std::optional<DateTime> DateTime::parseIso8601(const QString& text) {
    const auto written = parseWritten(text);
    if (!written) return std::nullopt;
    // A text with an offset stays flagged as UTC here, unlike in fromSqlText().
    return instantOf(*written, false);
}

std::optional<DateTime> DateTime::calendarDayOfText(const QString& text) {
    const auto w = parseWritten(text);
    if (!w) return std::nullopt;
    // Uses the date as written and ignores the offset. Hour 24 counts as the next day, so
    // 2024-12-31T24:00 gives 1 January 2025.
    const DateTime day = utcMidnight(w->year, w->month, w->day + (w->hour == 24 ? 1 : 0));
    if (!holds(day.micros_)) return std::nullopt;
    return day;
}
