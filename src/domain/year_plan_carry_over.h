#pragma once

#include "domain/models/year_plan.h"
#include "domain/school_year_weeks.h"
#include "domain/year_plan_exchange.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Carrying a year plan into a new school year. Holidays fall on other weeks every year, so an
// entry keeps its place relative to the holidays: the same stretch of school weeks between two
// holiday blocks and the same week within it.

struct StretchHolidays {
    std::optional<QString> after;   // the holiday block after the stretch (none for the last)
    std::optional<QString> before;  // the holiday block before the stretch (none for the first)
};

// Stretch number and week index within the stretch, both from 0.
struct SchoolYearPosition {
    int stretch = 0;
    int week = 0;
};

struct TargetWeek {
    DateTime monday;
    bool squeezed = false;  // moved to a stretch's or the year's last week
};

// One school year cut into maximal runs of school weeks.
class SchoolYearStretches {
public:
    explicit SchoolYearStretches(const QList<SchoolYearRow>& rows);

    QList<QList<DateTime>> stretches;       // the Mondays of each stretch
    QList<StretchHolidays> stretchHolidays;  // one per stretch
    QHash<DateTime, int> holidayStretch;     // holiday Monday -> number of the stretch after its block

    // A holiday week counts as the first week after its holidays; none outside the school year.
    std::optional<SchoolYearPosition> positionOf(const DateTime& date) const;
    // The same place in this year, or the last week there is.
    std::optional<TargetWeek> at(const SchoolYearPosition& position) const;
};

// The source plan as a file of the target year, with German notes on moved and dropped entries.
// `subjects`: id and title of every subject the plan names (for one title the later id wins).
YearPlanFile carryOverPlan(const QList<SchoolYearRow>& oldRows, const QString& sourceKlasse, const YearPlan& plan,
                           const std::optional<QString>& sourceSchuljahr, const QList<SubjectRef>& subjects,
                           const QList<SchoolYearRow>& newRows);

// The school weeks of the target school year, turning a file's weeks into Mondays.
class SchoolYearCalendar {
public:
    SchoolYearCalendar(QList<SchoolYearRow> rows, int startYear);

    const QList<SchoolYearRow>& rows() const { return rows_; }
    int startYear() const { return startYear_; }

    // A school week by its running number; a calendar week in the start year or the next, between
    // the first and the last school week (it may be a holiday week inside the year).
    std::optional<DateTime> mondayOf(const WeekRef& week) const;
    std::optional<DateTime> first() const;
    std::optional<DateTime> last() const;

private:
    QList<SchoolYearRow> rows_;
    int startYear_;
    QList<DateTime> weeks_;  // Mondays of the SchoolWeek rows
};
