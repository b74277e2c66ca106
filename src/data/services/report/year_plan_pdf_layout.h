#pragma once

// The year plan's printed sheets as data: which rows go on which sheet, and on each sheet where every
// row, column, topic bar, test chip and text lies, in points from the sheet area's top left corner.
// Painting (year_plan_pdf.cpp) only draws what is here.

#include "domain/models/year_plan.h"
#include "domain/school_year_weeks.h"
#include "domain/year_plan_lanes.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

struct YearPlanReportSubject {
    std::optional<qint64> color;  // ARGB; none: the grey below
    QString id;
    QString title;
};

// What the year plan document shows: one class over one school year.
struct YearPlanReport {
    QString classTitle;
    QString schoolYear;  // as stored with the class; "" when it has none
    QList<YearPlanReportSubject> subjects;
    YearPlan plan;
    QList<SchoolYearRow> rows;
};

namespace year_plan_pdf {

inline constexpr quint32 kInk = 0xFF1A1B20;
inline constexpr quint32 kMutedInk = 0xFF5A5D66;
inline constexpr quint32 kRule = 0xFFD5D8E0;
inline constexpr quint32 kShade = 0xFFF4F5F8;
inline constexpr quint32 kHolidayBand = 0xFFE9EAEE;
inline constexpr quint32 kDatedWeek = 0xFFFFF1CC;
inline constexpr quint32 kTestRed = 0xFF9A2B1C;
inline constexpr quint32 kNoColour = 0xFF8A8F99;

inline constexpr double kWeekColumn = 74;
inline constexpr double kTitleHeight = 34;
inline constexpr double kHeaderHeight = 22;
inline constexpr double kRowsTop = 56;
inline constexpr double kHolidayHeight = 13;
inline constexpr double kMaxWeekHeight = 64;
inline constexpr int kMaxWeeksPerSheet = 11;

// The school year cut into sheets of at most 11 school weeks, holiday blocks kept with the weeks before them.
QList<QList<SchoolYearRow>> yearPlanSheets(const QList<SchoolYearRow>& rows);

// Worked out once per document: lanes and lane counts per subject over the whole year, and which
// school weeks are shaded (every second, counted across sheets). Weeks are keyed by the calendar date
// of their Monday, so a date held as a local midnight finds its week too.
struct Year {
    QHash<QString, QHash<QString, TopicLane>> lanes;  // subject id → topic id → lane
    QHash<QString, int> laneCount;                    // subject id → at least 1
    QHash<QDate, bool> shaded;                        // Monday → shaded

    static Year of(const YearPlanReport& report);
};

// The calendar date of the Monday of the week `value` lies in.
QDate weekKey(const DateTime& value);
// "9.9." / "25.10."
QString dayText(const QDate& date);
// "2024/25" for "2024/2025"; the text unchanged when it has no start year.
QString shortSchoolYear(const QString& schoolYear);

struct RowBox {
    bool holiday = false;
    QDate monday;  // the school week's, or the holiday block's first
    QList<QDate> mondays;
    double top = 0;
    double height = 0;
    bool shaded = false;
    QString name;  // the holiday's
};

struct ColumnBox {
    QString id;
    QString title;
    quint32 colour = kNoColour;
    double left = 0;
    double width = 0;
};

struct WeekCellBox {
    QDate monday;
    QRectF rect;
    bool tinted = false;  // the week has dates of the whole class
    QString week;         // "KW 41"
    QString days;         // "6.10. – 10.10."
    QStringList dates;    // their titles
};

struct BarBox {
    QString topicId;
    QString subjectId;
    QRectF rect;
    quint32 colour = kNoColour;  // the rule's
    quint32 fill = 0;
    bool topRule = true;
    bool continued = false;  // began before its first week on this sheet
    bool goesOn = false;     // ends after its last week on this sheet
    QString linkLine;        // "LB 3 · Längen", or ""
    QString label;           // "(Forts.) " included
};

struct TestsBox {
    QString subjectId;
    QDate monday;
    QRectF cell;        // the chips stack from its bottom and stay inside it
    QStringList texts;  // "Probe: …" or "Probe", in plan order
};

struct SheetBox {
    QSizeF area;
    QString titleYear;  // "Jahresplanung 2024/25"
    QString classLine;  // "   Klasse 4b"
    QString weeksLine;  // "KW 37 – KW 43 · 9.9. – 25.10.2024", or ""
    QString label;      // "Blatt 1/6", or ""
    double weekHeight = 0;
    double rowsEnd = kRowsTop;
    QList<RowBox> rows;
    QList<ColumnBox> columns;
    QList<WeekCellBox> weekCells;
    QList<BarBox> bars;
    QList<TestsBox> tests;
};

SheetBox sheetBox(const YearPlanReport& report, const Year& year, const QList<SchoolYearRow>& sheet, QSizeF area,
                  const QString& label);

}  // namespace year_plan_pdf
