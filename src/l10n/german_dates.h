#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The date forms of the user interface. Names of months and weekdays come from QLocale's German data:
// machines here may run with the C locale, and QDate::toString(format) stays English whatever the default.
// Calendar dates of the domain are UTC midnights; pass DateTime::date().
namespace germanDates {

// QLocale(German, Germany).
const QLocale& locale();

// "d.M.": 3.3.
QString dayMonth(const QDate& date);
// "d.M.y": 3.3.2025
QString dayMonthYear(const QDate& date);
// "d. MMMM": 3. März
QString dayMonthName(const QDate& date);
// "d. MMMM y": 3. März 2025
QString dayMonthNameYear(const QDate& date);
// "EEEE, d. MMMM": Montag, 3. März
QString weekdayDayMonthName(const QDate& date);

// "E" without its dot: Mo, Di, Mi, Do, Fr, Sa, So.
QString weekdayShort(const QDate& date);
// "E" as the locale writes it: Mo., Di. ...
QString weekdayShortWithDot(const QDate& date);
// "EEEE": Montag ... Sonntag.
QString weekdayLong(const QDate& date);

// The same by weekday number, Monday 1 ... Sunday 7; an empty text outside 1..7.
QString weekdayShort(int weekday);
QString weekdayShortWithDot(int weekday);
QString weekdayLong(int weekday);

// A school year by its first calendar year: 2024 gives "2024/2025".
QString schoolYearName(int firstYear);

}  // namespace germanDates
