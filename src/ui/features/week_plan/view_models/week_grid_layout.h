#pragma once

// The geometry of the week grid, computed before anything is built: the day count, the column
// width, the row height of every period (the same on every day), the blocks of each day column
// with their break bars, and the size of the grid that the sticker layer covers.

#include "domain/kombi.h"
#include "domain/models/lesson_continuation.h"
#include "domain/models/week_plan.h"
#include "domain/week_card_fields.h"
#include "ui/core/components/card_texts.h"

#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace WeekGridMetrics {
constexpr double breakHeight = 20;
constexpr double gap = 6;
constexpr double minColumnWidth = 190;
constexpr double areaPadding = 16;   // 8 left and right of the columns
constexpr double columnInset = 16;   // a column's content is this much narrower than the column
constexpr double laneGap = 4;
constexpr double holidayLine = 14;
constexpr double columnChrome = 120;  // header, its gap and the column's insets
}  // namespace WeekGridMetrics

// The height a card needs to show its text in a lane of that width.
using CardHeight = std::function<double(const WeekEntry& entry, const WeekCardFields& fields, double laneWidth)>;

using PlacementLabel = std::function<QString(const LessonPlacement&)>;
// The extra lines of a card, in display order; the card shows exactly these and the measure counts them.
QList<CardExtra> cardExtras(const WeekEntry& entry, const WeekCardFields& fields, const PlacementLabel& placementLabel);

class WeekCardFonts;
// The texts a card of that entry shows with those fields, the badge left out (the measure does not
// depend on it).
CardTexts measuredTextsOf(const WeekEntry& entry, const WeekCardFields& fields, const PlacementLabel& placementLabel);
// The height a card of that entry needs in a lane of that width.
double cardHeightFor(const WeekCardFonts& fonts, const WeekEntry& entry, const WeekCardFields& fields,
                     double laneWidth, const PlacementLabel& placementLabel);

// The lane width of a period split into `lanes` lanes in a column of that width.
double laneWidthOf(double columnWidth, int lanes);

// The blocks of one day, period by period: the span of a double period and the reason against one.
struct DayBlock {
    int position = 0;
    int span = 1;
    bool isDouble = false;
    std::optional<DoubleBlock> doubleBlock;
    QList<KombiLane<WeekEntry>> lanes;  // empty: an empty slot
};
QList<DayBlock> dayBlocks(const std::optional<WeekDay>& day, int periodsPerDay);

QList<double> periodHeightsFor(const QList<int>& breaksAfter, const QList<std::optional<WeekDay>>& days,
                               const WeekCardFields& fields, int periodsPerDay, double columnWidth,
                               double defaultHeight, const CardHeight& measure);
// The same from the days' blocks (dayBlocks of each day).
QList<double> periodHeightsOfBlocks(const QList<int>& breaksAfter, const QList<QList<DayBlock>>& dayBlocks,
                                    const WeekCardFields& fields, int periodsPerDay, double columnWidth,
                                    double defaultHeight, const CardHeight& measure);
double expectedHeight(int breakCount, bool weekHasHolidayLine, const QList<double>& periodHeights, int periodsPerDay);

// What a column stacks below its header: period blocks and the break bars between them, with y from
// the top of the first block.
struct ColumnPiece {
    enum Kind { block, breakBar };
    Kind kind = block;
    double y = 0;
    double height = 0;
    DayBlock slot;                  // block
    QList<double> innerBreakTops;   // block: the breaks inside a double period
    int afterPeriod = 0;            // break bar (inner bars of a block: position + 1)
    std::optional<QString> place;   // break bar: this week's duty; for a block, the inner break's duty
};
QList<ColumnPiece> columnPieces(const std::optional<WeekDay>& day, int periodsPerDay, const QList<int>& breaksAfter,
                                const QMap<int, QString>& duties, double defaultHeight,
                                const QList<double>& periodHeights);
// The same from the day's blocks (dayBlocks of the day).
QList<ColumnPiece> columnPiecesOf(const QList<DayBlock>& blocks, const QList<int>& breaksAfter,
                                  const QMap<int, QString>& duties, double defaultHeight,
                                  const QList<double>& periodHeights);

// What one day column receives.
struct ColumnInput {
    int weekday = 1;
    std::optional<WeekDay> day;
    QList<DayBlock> blocks;  // dayBlocks of the day, found once for the heights and the pieces
    DateTime date;
    QMap<int, QString> duties;
    std::optional<QString> holidayName;  // left out when the banner names it
    bool isHoliday = false;
};

struct GridPlan {
    int dayCount = 5;
    QList<int> breaks;
    std::optional<QString> banner;
    bool weekHasHolidayLine = false;
    WeekCardFields fields;
    int periodsPerDay = 6;
    double defaultPeriodHeight = 0;
    double columnWidth = WeekGridMetrics::minColumnWidth;
    bool scrollsHorizontally = false;
    QList<double> periodHeights;
    QList<ColumnInput> columns;
    QSizeF gridSize;
    QString schoolYear;
};
// Whether the day headers of the shown weekdays carry the holiday line: one of them has a holiday the
// week's banner does not already name. The header is that much taller.
bool weekHasHolidayLine(const WeekPlan& plan, const QList<int>& shown);
// The grid of the week for an area of that width.
GridPlan planGrid(const WeekPlan& plan, const EinstellungenRow& settings, double areaWidth, const CardHeight& measure);
