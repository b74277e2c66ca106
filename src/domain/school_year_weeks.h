#pragma once

#include "domain/bundesland.h"
#include "domain/holidays.h"
#include "domain/school_holidays.h"
#include "platform/time/date_time.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// A week with at least one school day.
struct SchoolWeek {
    DateTime monday;  // UTC midnight

    int number() const;  // ISO week number
    DateTime friday() const { return monday.addDays(4); }
    friend bool operator==(const SchoolWeek& a, const SchoolWeek& b) { return a.monday == b.monday; }
};

inline size_t qHash(const SchoolWeek& w, size_t seed = 0) { return qHash(w.monday, seed); }

template <>
struct std::hash<SchoolWeek> {
    size_t operator()(const SchoolWeek& w) const noexcept { return std::hash<DateTime>{}(w.monday); }
};

// Consecutive weeks without a school day under one name.
struct HolidayWeeks {
    QString name;
    QList<DateTime> mondays;  // ascending, at least one
};

// A row of a school year: tell the kinds apart with std::get_if / std::holds_alternative.
using SchoolYearRow = std::variant<SchoolWeek, HolidayWeeks>;

// The rows of the school year that begins in startYear: from the week after the summer holidays of
// startYear to the week before those of startYear + 1; holiday blocks merged by name, the list
// beginning and ending with a school week.
QList<SchoolYearRow> schoolYearRows(int startYear, Bundesland bundesland);
QList<SchoolYearRow> schoolYearRows(int startYear, Bundesland bundesland, const SchoolHolidayTable& table);

// Classes the week of a Monday: none when one of Monday to Friday is neither a school nor a public
// holiday; otherwise the week's holiday name (the most frequent school-holiday name, the first on a
// tie; Friday's public holiday when the week has no school holiday).
std::optional<QString> holidayFilling(const DateTime& monday, const HolidayCalendar& calendar);
