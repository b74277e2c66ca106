/*
 * Computes the public holidays of a German state for a year and answers which holiday name falls
 * on a date. The movable days are offsets from easterSunday, apart from bussUndBettag, which
 * counts back from 23 November. HolidayCalendar fills its caches on first use: public holidays per
 * year, and one set of school holiday days. nameOn asks the public holidays first and the school
 * holidays only after that.
 */
#include "domain/holidays.h"

#include "domain/iso_week.h"

#include <initializer_list>

namespace {

using B = Bundesland;

bool isOneOf(Bundesland b, std::initializer_list<Bundesland::Value> states) {
    for (const Bundesland::Value s : states) {
        if (b == s) return true;
    }
    return false;
}

// The division is exact for UTC midnights, including dates before 1970, so equal days give equal
// keys.
qint64 dayNumber(const DateTime& utcMidnight) { return utcMidnight.microsecondsSinceEpoch() / DateTime::kMicrosPerDay; }

}  // namespace

DateTime easterSunday(int year) {
    // Anonymous Gregorian algorithm (Meeus/Jones/Butcher); all terms stay non-negative for positive years.
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int h = (b + 19 * a - year / 400 - (b - (b + 8) / 25 + 1) / 3 + 15) % 30;
    const int l = (2 * (b % 4) + 2 * (c / 4) - h - (c % 4) + 32) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Packs month and day into one number. For 2024, h is 4, l is 5 and m is 0, so n is 123: 123 /
    // 31 = 3 and 123 % 31 + 1 = 31, which is 31 March.
    const int n = h + l - 7 * m + 114;
    return DateTime::utcMidnight(year, n / 31, n % 31 + 1);
}

DateTime bussUndBettag(int year) {
    const DateTime nov23 = DateTime::utcMidnight(year, 11, 23);
    int k = (nov23.weekday() + 4) % 7;
    // The Wednesday must lie strictly before the 23rd, so a 23rd that is itself a Wednesday goes
    // back a full week. In 2024 the 23rd is a Saturday: (6 + 4) % 7 = 3 gives the 20th.
    if (k == 0) k = 7;
    return nov23.addDays(-k);
}

QList<Feiertag> holidaysIn(int year, Bundesland b) {
    const DateTime easter = easterSunday(year);
    const auto fixed = [year](int month, int day) { return DateTime::utcMidnight(year, month, day); };
    QList<Feiertag> list;
    // The literals contain umlauts and ß, so they are decoded as UTF-8.
    const auto add = [&list](const DateTime& date, const char* name) { list.append({date, QString::fromUtf8(name)}); };

    add(fixed(1, 1), "Neujahr");
    if (isOneOf(b, {B::badenWuerttemberg, B::bayern, B::sachsenAnhalt})) add(fixed(1, 6), "Heilige Drei Könige");
    if ((b == B::berlin && year >= 2019) || (b == B::mecklenburgVorpommern && year >= 2023))
        add(fixed(3, 8), "Internationaler Frauentag");
    add(easter.addDays(-2), "Karfreitag");
    if (b == B::brandenburg) add(easter, "Ostersonntag");
    add(easter.addDays(1), "Ostermontag");
    add(fixed(5, 1), "Tag der Arbeit");
    add(easter.addDays(39), "Christi Himmelfahrt");
    if (b == B::brandenburg) add(easter.addDays(49), "Pfingstsonntag");
    add(easter.addDays(50), "Pfingstmontag");
    if (isOneOf(b, {B::badenWuerttemberg, B::bayern, B::hessen, B::nordrheinWestfalen, B::rheinlandPfalz, B::saarland}))
        add(easter.addDays(60), "Fronleichnam");
    if (b == B::saarland) add(fixed(8, 15), "Mariä Himmelfahrt");
    if (b == B::thueringen && year >= 2019) add(fixed(9, 20), "Weltkindertag");
    add(fixed(10, 3), "Tag der Deutschen Einheit");
    if (isOneOf(b, {B::brandenburg, B::mecklenburgVorpommern, B::sachsen, B::sachsenAnhalt, B::thueringen}) ||
        (year >= 2018 && isOneOf(b, {B::bremen, B::hamburg, B::niedersachsen, B::schleswigHolstein})))
        add(fixed(10, 31), "Reformationstag");
    if (isOneOf(b, {B::badenWuerttemberg, B::bayern, B::nordrheinWestfalen, B::rheinlandPfalz, B::saarland}))
        add(fixed(11, 1), "Allerheiligen");
    if (b == B::sachsen) add(bussUndBettag(year), "Buß- und Bettag");
    add(fixed(12, 25), "1. Weihnachtstag");
    add(fixed(12, 26), "2. Weihnachtstag");
    return list;
}

HolidayCalendar::HolidayCalendar(Bundesland bundesland) : bundesland_(bundesland) {}

HolidayCalendar::HolidayCalendar(Bundesland bundesland, const SchoolHolidayTable& table) : bundesland_(bundesland) {
    const auto it = table.find(bundesland);
    // A state missing from the table gets an empty list, not an unset one; schoolDays() would
    // otherwise fall back to schoolHolidayDaysOf.
    ownSpans_ = it == table.end() ? QList<Schulferien>{} : it->second;
}

// Builds the days on the first call and keeps them in the calendar, which must outlive the
// returned reference.
const SchoolHolidayDays& HolidayCalendar::schoolDays() const {
    if (!schoolDays_) {
        schoolDays_ = ownSpans_ ? std::make_shared<const SchoolHolidayDays>(*ownSpans_) : schoolHolidayDaysOf(bundesland_);
    }
    return *schoolDays_;
}

std::optional<QString> HolidayCalendar::nameOn(const DateTime& date) const {
    const DateTime day = utcMidnightOf(date);
    // Looked up by the year of the normalised day, so each year's holidays are computed once per
    // calendar.
    auto year = publicByYear_.find(day.year());
    if (year == publicByYear_.end()) {
        QHash<qint64, QString> names;
        // A later rule wins a shared day (1 May 2008 is Ascension Day).
        for (const Feiertag& f : holidaysIn(day.year(), bundesland_)) names.insert(dayNumber(f.date), f.name);
        year = publicByYear_.insert(day.year(), names);
    }
    const auto name = year->constFind(dayNumber(day));
    if (name != year->constEnd()) return *name;
    return schoolDays().nameOn(day);
}

// Leaves public holidays out, so on 25 December it can return a school holiday's name where nameOn
// returns the public one.
std::optional<QString> HolidayCalendar::schoolHolidayName(const DateTime& date) const {
    return schoolDays().nameOn(date);
}
