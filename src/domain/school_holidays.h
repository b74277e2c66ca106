#pragma once

#include "domain/bundesland.h"
#include "platform/time/date_time.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <optional>

// One span of the school-holiday table; dates as "YYYY-MM-DD", end inclusive.
struct Schulferien {
    QString start;
    QString end;
    QString name;
    friend bool operator==(const Schulferien&, const Schulferien&) = default;
};

// Per state, its spans in chronological order of start. Spans of one state may overlap.
using SchoolHolidayTable = std::map<Bundesland, QList<Schulferien>>;

// The built-in table (the official dates of all 16 states), built on first use.
const SchoolHolidayTable& schoolHolidayTable();

// The school-holiday name of one calendar day in a span list: the first span covering the day names it.
class SchoolHolidayDays {
public:
    explicit SchoolHolidayDays(const QList<Schulferien>& spans);
    std::optional<QString> nameOn(const DateTime& date) const;

private:
    QHash<qint64, QString> names_;  // by days since the epoch
};

// The built-in table's school-holiday name of the date's calendar day for that state.
std::optional<QString> schoolHolidayOn(const DateTime& date, Bundesland bundesland);

// The built-in table's day map of a state, shared for the whole run.
std::shared_ptr<const SchoolHolidayDays> schoolHolidayDaysOf(Bundesland bundesland);
