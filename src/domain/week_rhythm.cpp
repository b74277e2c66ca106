#include "domain/week_rhythm.h"

#include "domain/iso_week.h"
#include "domain/school_year_weeks.h"

namespace {

bool isSchoolWeek(const DateTime& monday, const HolidayCalendar& calendar) {
    return !holidayFilling(monday, calendar).has_value();
}

}  // namespace

QString WeekType::key() const { return value_ == a ? QStringLiteral("A") : QStringLiteral("B"); }

std::optional<WeekType> WeekType::byKey(const QString& key) {
    if (key == QLatin1String("A")) return WeekType(a);
    if (key == QLatin1String("B")) return WeekType(b);
    return std::nullopt;
}

WeekType weekTypeOf(const DateTime& date, const DateTime& referenceAWeek, const HolidayCalendar& calendar) {
    const DateTime reference = mondayOf(referenceAWeek);
    const DateTime monday = mondayOf(date);
    int schoolWeeks = 0;
    if (monday.isBefore(reference)) {
        // A holiday week before the reference takes the type of the school week after it.
        for (DateTime m = monday; m.isBefore(reference); m = m.addDays(7)) schoolWeeks += isSchoolWeek(m, calendar);
    } else {
        // A holiday week after the reference takes the type of the school week before it.
        for (DateTime m = reference.addDays(7); !m.isAfter(monday); m = m.addDays(7))
            schoolWeeks += isSchoolWeek(m, calendar);
    }
    return schoolWeeks % 2 == 0 ? WeekType::a : WeekType::b;
}

DateTime aWeekFrom(const DateTime& date, WeekType type, const HolidayCalendar& calendar) {
    const DateTime monday = mondayOf(date);
    if (type == WeekType::a) return monday;
    // The school week after a B week is an A week.
    return nextSchoolWeek(monday.addDays(7), calendar);
}

DateTime nextSchoolWeek(const DateTime& date, const HolidayCalendar& calendar) {
    const DateTime start = mondayOf(date);
    for (int i = 0; i < 53; ++i) {
        const DateTime monday = start.addDays(qint64(i) * 7);
        if (isSchoolWeek(monday, calendar)) return monday;
    }
    return start;
}
