#pragma once

#include "domain/bundesland.h"
#include "domain/school_holidays.h"
#include "platform/time/date_time.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One public holiday.
struct Feiertag {
    DateTime date;  // UTC midnight
    QString name;
    friend bool operator==(const Feiertag&, const Feiertag&) = default;
};

// The public holidays of that state and year, in a fixed rule order.
QList<Feiertag> holidaysIn(int year, Bundesland bundesland);
DateTime easterSunday(int year);
// The last Wednesday before 23 November.
DateTime bussUndBettag(int year);

// Public and school holidays of one state. Made where needed, never shared; caches fill lazily.
class HolidayCalendar {
public:
    // Against the built-in school-holiday table.
    explicit HolidayCalendar(Bundesland bundesland);
    // Against another table (a state missing from it has no school holidays).
    HolidayCalendar(Bundesland bundesland, const SchoolHolidayTable& table);

    Bundesland bundesland() const { return bundesland_; }

    // The public-holiday name of the day, else its school-holiday name.
    std::optional<QString> nameOn(const DateTime& date) const;
    // The school-holiday name only; public holidays are not consulted.
    std::optional<QString> schoolHolidayName(const DateTime& date) const;

private:
    const SchoolHolidayDays& schoolDays() const;

    Bundesland bundesland_;
    std::optional<QList<Schulferien>> ownSpans_;  // set when made from another table
    mutable std::shared_ptr<const SchoolHolidayDays> schoolDays_;
    mutable QHash<int, QHash<qint64, QString>> publicByYear_;  // year -> day number -> name
};
