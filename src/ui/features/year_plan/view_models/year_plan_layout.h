#pragma once

// The geometry of the year-plan grid, as values a test can check without a window: the rows of the
// school year with their tops and heights, the lanes and widths of the subjects, the height of the focus
// week, where a card, chip and landing lie, and the fonts all of it is measured in. The QML cells take
// their fonts from `YearPlanFonts`, so what is measured here is what they draw.
//
// A week is a calendar week: every lookup goes by the calendar date of its Monday, so a Monday held as
// a local value finds the same row as its UTC midnight.

#include "data/repositories/content_repository.h"
#include "domain/models/year_plan.h"
#include "domain/school_year_weeks.h"
#include "domain/year_plan_lanes.h"
#include "domain/year_plan_moves.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppLocalizations;
class ColorScheme;

// The key of a week: the calendar date of its Monday.
QDate weekKeyOf(const DateTime& value);
// The plan with every week reduced to the UTC midnight of its Monday, as the grid compares them.
YearPlan normalizedPlan(YearPlan plan);

// The text styles of the grid's cells. One source: the layout measures with them and the QML texts are
// set from them.
class YearPlanFonts {
    Q_GADGET
    QML_VALUE_TYPE(yearPlanFonts)
    Q_PROPERTY(QFont labelSmall MEMBER labelSmall CONSTANT)
    Q_PROPERTY(QFont labelSmallBold MEMBER labelSmallBold CONSTANT)
    Q_PROPERTY(QFont labelMedium MEMBER labelMedium CONSTANT)
    Q_PROPERTY(QFont labelLarge MEMBER labelLarge CONSTANT)
    Q_PROPERTY(QFont labelLargeBold MEMBER labelLargeBold CONSTANT)
    Q_PROPERTY(QFont bodySmall MEMBER bodySmall CONSTANT)
    Q_PROPERTY(QFont bodyMedium MEMBER bodyMedium CONSTANT)
    Q_PROPERTY(QFont titleSmall MEMBER titleSmall CONSTANT)
    Q_PROPERTY(QFont titleMedium MEMBER titleMedium CONSTANT)
    Q_PROPERTY(double cardLineHeight MEMBER cardLineHeight CONSTANT)
    Q_PROPERTY(double focusLineHeight MEMBER focusLineHeight CONSTANT)

public:
    QFont labelSmall;      // 11 px, medium: dates under a week, a focus topic's weeks, chips
    QFont labelSmallBold;  // "LB 3" on a card
    QFont labelMedium;     // holiday names
    QFont labelLarge;      // "Woche"
    QFont labelLargeBold;  // "KW 41"
    QFont bodySmall;       // a card's label and the notice line
    QFont bodyMedium;      // a focus topic's label
    QFont titleSmall;      // a subject's title in the header
    QFont titleMedium;     // the cell sheet's title
    double cardLineHeight = 15;   // bodySmall at line height 1.25
    double focusLineHeight = 18;  // bodyMedium at line height 1.25, to a whole pixel

    // In the application font's family, the sizes times the text scale.
    static YearPlanFonts of(double textScale = 1.0);
    bool operator==(const YearPlanFonts&) const = default;
};

namespace yearPlanText {
// The height of a text laid out at a width, as a QML Text draws it: natural lines, or lines of
// `lineHeight` each when it is above 0; at most `maxLines` lines when above 0.
double height(const QString& text, const QFont& font, double width, double lineHeight = 0, int maxLines = 0);
}  // namespace yearPlanText

class YearPlanLayout {
public:
    // A row as the grid draws it: a school week, or a block of holiday weeks under one name.
    struct Row {
        bool holiday = false;
        SchoolWeek week;            // a school week's Monday; a holiday block's first Monday
        QString name;               // a holiday block's name
        QList<DateTime> mondays;    // every Monday of the row
        double top = 0;
        double height = 0;
        int index = -1;             // a school week's running number among the school weeks
    };

    YearPlanLayout() = default;
    YearPlanLayout(const QList<SchoolYearRow>& rows, const YearPlan& plan, const QList<ContentNode>& subjects,
                   std::optional<DateTime> focus, double focusHeight);

    static constexpr double kWeekHeight = 56;
    static constexpr double kHolidayHeight = 30;
    static constexpr double kChipHeight = 22;
    static constexpr double kChipPitch = 24;
    static constexpr double kWeekColumnWidth = 116;
    static constexpr double kMinLaneWidth = 168;
    static constexpr double kCardInset = 3;
    static constexpr double kMinFocusHeight = 112;

    // The row's top; a Monday not in the school year gives 0 before `first` and the total height otherwise.
    double topOf(const DateTime& monday) const;
    // Top plus height; for a Monday not in the school year the same as topOf.
    double bottomOf(const DateTime& monday) const;
    // 0 for a Monday not in the school year.
    double heightOf(const DateTime& monday) const;
    // The running number of a school week; none for holiday and outside weeks.
    std::optional<int> indexOf(const DateTime& monday) const;
    // The first (last) row's Monday when that row is a school week.
    std::optional<DateTime> first() const;
    std::optional<DateTime> last() const;
    const QList<SchoolWeek>& weeks() const { return weeks_; }
    const QList<Row>& rows() const { return rows_; }
    std::optional<DateTime> focus() const { return focus_; }
    // The school week with top <= y < top + height; none in a holiday row or outside the rows.
    std::optional<SchoolWeek> weekAt(double y) const;
    // The school week whose top is nearest to y; the earlier one on a tie.
    std::optional<SchoolWeek> nearestWeek(double y) const;
    double height() const { return total_; }
    // Whether the Monday lies within first ... last (a holiday week in between counts).
    bool inYear(const DateTime& monday) const;

private:
    QList<Row> rows_;
    QList<SchoolWeek> weeks_;
    QHash<QDate, int> index_;
    QHash<QDate, double> top_;
    QHash<QDate, double> heights_;
    std::optional<DateTime> focus_;
    double total_ = 0;
};

namespace yearPlanGeometry {

// Subject id -> topic id -> its lane among the subject's topics that overlap the school year.
using Lanes = QHash<QString, QHash<QString, TopicLane>>;
Lanes lanes(const YearPlan& plan, const QList<ContentNode>& subjects, std::optional<DateTime> first,
            std::optional<DateTime> last);

struct Widths {
    QList<double> subjects;  // in subject order
    QList<double> lefts;     // each subject's left edge in the subject area
    double lane = YearPlanLayout::kMinLaneWidth;
    double total = 0;
};
// The lanes of each subject shared out over the width W (the week column taken off), at least 168 each.
Widths widths(const QList<ContentNode>& subjects, const Lanes& lanes, double available);

// The height at which the focus week's cells show everything (at least 112).
double focusHeight(const YearPlanFonts& fonts, const YearPlan& plan, const QList<ContentNode>& subjects,
                   const QList<double>& subjectWidths, const DateTime& monday);

// The lines of a card's label at that card height: max(1, floor((h − 10) / 16)).
int cardLines(double cardHeight);

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};
// A topic's card in its lane of a subject that starts at `left` and is `width` wide.
Rect cardRect(const YearPlanLayout& layout, const YearTopic& topic, TopicLane lane, double left, double width);
// The j-th of n dates of a subject in a week: its right edge 6 inside the subject's, stacked up from the
// row's bottom; `x` is the right edge, `w` the widest it may be.
Rect chipRect(const YearPlanLayout& layout, const DateTime& week, int j, int n, double left, double width);

struct WeekMarks {
    QList<double> lines;                        // y of each dashed week line within the card
    QList<std::pair<double, double>> bands;     // (top, height) of each holiday band within the card
    bool operator==(const WeekMarks&) const = default;
};
WeekMarks weekMarks(const YearPlanLayout& layout, const YearTopic& topic);

// Where a dragged topic lands when the top-left of what is dragged lies at y in the subject area.
std::optional<TopicMove> landing(const YearPlanLayout& layout, const YearTopic& topic, double feedbackTop);
// The school week under a tap at y within a card; the topic's first week on a holiday band.
std::optional<DateTime> weekUnderCardTap(const YearPlanLayout& layout, const YearTopic& topic, double y);

}  // namespace yearPlanGeometry

namespace yearPlanLook {
// "KW 36–40 · LB 3": the topic's weeks, and its Lernbereich when linked.
QString topicWeeks(const AppLocalizations& l10n, const YearTopic& topic);
// A card's tooltip: the label, the Lernbereich when linked, the length.
QString topicTooltip(const AppLocalizations& l10n, const YearTopic& topic);
// The label as shown: "–" when the topic has neither title nor linked title.
QString shownLabel(const YearTopic& topic);
// The background of rows with an odd running number.
QColor stripe(const ColorScheme& colors);
// a + (b − a) · t per channel, alpha included.
QColor mix(const QColor& a, const QColor& b, double t);
QColor withAlpha(const QColor& c, double alpha);
struct CardColors {
    QColor surface, border, line, band;
    bool operator==(const CardColors&) const = default;
};
// A card's (and focus topic's) colours for a subject colour (none: the outline colour).
CardColors cardColors(const ColorScheme& colors, std::optional<qint64> subjectColor);
// "KW 41 · 6.10."
QString weekOptionLabel(const AppLocalizations& l10n, const SchoolWeek& week);
// The Mondays of the weeks and the extra dates, each once, ascending.
QList<DateTime> choosable(const QList<SchoolWeek>& weekList, const QList<DateTime>& extra);
// "6.10.–10.10."
QString weekDates(const DateTime& monday);
}  // namespace yearPlanLook
