/*
 * Formats dates and weekday names through one shared German QLocale, so the program's default
 * locale has no influence. The longer forms are built from the shorter ones, and the overloads by
 * weekday number go through a sample date to the overloads by date.
 */
#include "l10n/german_dates.h"

using namespace Qt::StringLiterals;

namespace germanDates {

namespace {

// Monday of the week of 1 January 2024, for the names by weekday number.
QDate dateOfWeekday(int weekday) { return QDate(2024, 1, 1).addDays(weekday - 1); }

bool isWeekday(int weekday) { return weekday >= 1 && weekday <= 7; }

}  // namespace

const QLocale& locale() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QLocale german(QLocale::German, QLocale::Germany);
    return german;
}

QString dayMonth(const QDate& date) { return locale().toString(date, u"d.M."_s); }

// The year is written out in full ("y"), not padded to four digits.
QString dayMonthYear(const QDate& date) { return dayMonth(date) + QString::number(date.year()); }

QString dayMonthName(const QDate& date) { return locale().toString(date, u"d. MMMM"_s); }

QString dayMonthNameYear(const QDate& date) { return dayMonthName(date) + u' ' + QString::number(date.year()); }

QString weekdayDayMonthName(const QDate& date) { return locale().toString(date, u"dddd, d. MMMM"_s); }

// Takes the locale's short name and drops its dot: "Mi." becomes "Mi".
QString weekdayShort(const QDate& date) { return weekdayShortWithDot(date).remove(u'.'); }

QString weekdayShortWithDot(const QDate& date) { return locale().dayName(date.dayOfWeek(), QLocale::ShortFormat); }

QString weekdayLong(const QDate& date) { return locale().dayName(date.dayOfWeek(), QLocale::LongFormat); }

// For 3 the sample date is 1 January 2024 plus 2 days, a Wednesday, which gives "Mi".
QString weekdayShort(int weekday) { return isWeekday(weekday) ? weekdayShort(dateOfWeekday(weekday)) : QString(); }

QString weekdayShortWithDot(int weekday) {
    return isWeekday(weekday) ? weekdayShortWithDot(dateOfWeekday(weekday)) : QString();
}

QString weekdayLong(int weekday) { return isWeekday(weekday) ? weekdayLong(dateOfWeekday(weekday)) : QString(); }

QString schoolYearName(int firstYear) { return QString::number(firstYear) + u'/' + QString::number(firstYear + 1); }

}  // namespace germanDates
