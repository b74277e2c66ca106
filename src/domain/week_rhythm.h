#pragma once

#include "domain/holidays.h"
#include "platform/time/date_time.h"

#include <QList>
#include <QString>

#include <optional>

// A or B week of schools that alternate two timetables. Converts implicitly to its `Value`.
class WeekType {
public:
    enum Value { a, b };

    constexpr WeekType() = default;  // a
    constexpr WeekType(Value value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Value() const { return value_; }  // NOLINT(google-explicit-constructor)

    // "A" or "B", what the wochentyp columns store.
    QString key() const;
    // a for exactly "A", b for exactly "B", none for anything else.
    static std::optional<WeekType> byKey(const QString& key);

private:
    Value value_ = a;
};

// What swapping a week-plan entry to the other week type would bring.
struct WeekSwap {
    WeekType otherWeek = WeekType::b;
    QList<QString> otherNames;  // timetable slots of the other type in the same weekday and period
    bool isPlanned = false;     // an entry of the own type there already carries planning

    friend bool operator==(const WeekSwap&, const WeekSwap&) = default;
};

// The type of the date's week, counting school weeks from a week known to be an A week;
// holiday weeks do not count.
WeekType weekTypeOf(const DateTime& date, const DateTime& referenceAWeek, const HolidayCalendar& calendar);
// The Monday of an A week, from the answer that the date's week is of the given type.
DateTime aWeekFrom(const DateTime& date, WeekType type, const HolidayCalendar& calendar);
// The Monday of the first school week from the date's week on (within 53 weeks; else the date's Monday).
DateTime nextSchoolWeek(const DateTime& date, const HolidayCalendar& calendar);
