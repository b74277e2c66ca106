/*
 * Connects the QML-facing date functions to germanDates and binds the message catalogue once, at
 * construction. The date functions keep no state, so the same argument takes the same path each
 * time.
 */
#include "ui/core/l10n_bridge.h"

#include "l10n/german_dates.h"

// Keeps a reference to what of() returns, not a copy, so that object has to outlive the bridge.
L10nBridge::L10nBridge(QObject* parent) : QObject(parent), t_(AppLocalizations::of()) {}

QString L10nBridge::dayMonth(QDate date) const { return germanDates::dayMonth(date); }
QString L10nBridge::dayMonthYear(QDate date) const { return germanDates::dayMonthYear(date); }
QString L10nBridge::dayMonthName(QDate date) const { return germanDates::dayMonthName(date); }
QString L10nBridge::dayMonthNameYear(QDate date) const { return germanDates::dayMonthNameYear(date); }
QString L10nBridge::weekdayDayMonthName(QDate date) const { return germanDates::weekdayDayMonthName(date); }
QString L10nBridge::weekdayShort(QDate date) const { return germanDates::weekdayShort(date); }
QString L10nBridge::weekdayShortWithDot(QDate date) const { return germanDates::weekdayShortWithDot(date); }
QString L10nBridge::weekdayLong(QDate date) const { return germanDates::weekdayLong(date); }
// The int argument selects another overload of weekdayShort than the QDate form above.
QString L10nBridge::weekdayShortOf(int weekday) const { return germanDates::weekdayShort(weekday); }
QString L10nBridge::weekdayLongOf(int weekday) const { return germanDates::weekdayLong(weekday); }
QString L10nBridge::schoolYearName(int firstYear) const { return germanDates::schoolYearName(firstYear); }
