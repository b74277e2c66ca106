/*
 * Turns a week plan, the settings and an area width into the finished geometry of the grid.
 * planGrid cuts each shown day into blocks, derives the column width, and from both the period
 * heights that all days share; the grid size follows from these. columnPiecesOf later stacks a
 * day's blocks and break bars with the same heights. Both the heights and the pieces go through
 * layOut, so a double period measured with a break inside it is also placed with that break.
 */
#include "week_grid_layout.h"

#include "domain/breaks.h"
#include "domain/iso_week.h"
#include "domain/school_year.h"
#include "ui/core/components/week_card_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;
namespace M = WeekGridMetrics;

namespace {

QList<std::optional<double>> optionalHeights(const QList<double>& heights) {
    QList<std::optional<double>> out;
    out.reserve(heights.size());
    for (double h : heights) out << h;
    return out;
}

BlockLayout layOut(const QList<int>& breaks, int first, int span, double defaultHeight, const QList<double>& heights) {
    return layOutBlock(breaks, first, span, M::breakHeight, M::gap, defaultHeight, optionalHeights(heights));
}

}  // namespace

// The last value of each line is the most lines it may take. A lesson in the middle of a chain
// gets both "Fortsetzung von" and "Weiter in"; "Nicht fertig" appears only while no continuation
// is linked. These lines do not depend on the fields, unlike the ones below. placementLabel is
// called just for linked lessons and must then hold a function.
QList<CardExtra> cardExtras(const WeekEntry& entry, const WeekCardFields& fields, const PlacementLabel& placementLabel) {
    QList<CardExtra> out;
    if (entry.continuesFrom) {
        QString text = placementLabel(*entry.continuesFrom);
        if (!entry.item.fortsetzungNotiz.isEmpty()) text += u" · "_s + entry.item.fortsetzungNotiz;
        out.append({u"Fortsetzung von"_s, text, 2});
    }
    if (entry.continuedIn)
        out.append({u"Weiter in"_s, placementLabel(*entry.continuedIn), 1});
    else if (entry.item.nichtFertig)
        out.append({u"Nicht fertig"_s, u"wird fortgesetzt"_s, 2});  // one line of a lane cut it
    if (fields.homework && !entry.homework().isEmpty()) out.append({u"HA"_s, entry.homework(), 2});
    if (fields.material && !entry.material.isEmpty()) {
        QStringList names;
        for (const auto& m : entry.material) names << m.material;
        out.append({u"Mat"_s, names.join(u", "_s), 1});
    }
    if (fields.differentiation && !entry.differentiation().isEmpty())
        out.append({u"Diff"_s, entry.differentiation(), 2});
    if (fields.observation && !entry.observation().isEmpty()) out.append({u"Beob"_s, entry.observation(), 2});
    return out;
}

// Content that is switched off becomes an empty string, so it is neither shown nor measured.
CardTexts measuredTextsOf(const WeekEntry& entry, const WeekCardFields& fields, const PlacementLabel& placementLabel) {
    return {entry.title(), {}, entry.subtitle(), fields.content ? entry.content() : QString(),
            cardExtras(entry, fields, placementLabel)};
}

double cardHeightFor(const WeekCardFonts& fonts, const WeekEntry& entry, const WeekCardFields& fields,
                     double laneWidth, const PlacementLabel& placementLabel) {
    return cardHeightFor(fonts, measuredTextsOf(entry, fields, placementLabel), laneWidth);
}


// A column of 190 gives one lane 174, and two lanes (190 - 16 - 4) / 2 = 85 each. Zero lanes count
// as one, which avoids a division by zero.
double laneWidthOf(double columnWidth, int lanes) {
    const int n = std::max(lanes, 1);
    return (columnWidth - M::columnInset - (n - 1) * M::laneGap) / n;
}

// Positions count from 0. With 6 periods and a double one at position 1, the blocks start at 0, 1,
// 3, 4 and 5. Without a day, each period becomes a single empty slot.
QList<DayBlock> dayBlocks(const std::optional<WeekDay>& day, int periodsPerDay) {
    QList<DayBlock> out;
    for (int p = 0; p < periodsPerDay;) {
        DayBlock block;
        block.position = p;
        if (day) {
            block.lanes = day->lanesAt(p);
            block.isDouble = day->isDoubleAt(p);
        }
        // A double period that starts in the last row is cut to one row, so a block does not reach
        // past the grid; isDouble keeps its value.
        block.span = block.isDouble && p + 1 < periodsPerDay ? 2 : 1;
        // The reason is set for blocks that are already double too. It stays unset when the next
        // period exists and no entry starts there.
        if (p + 1 < periodsPerDay) {
            const auto atNext = [p](const WeekEntry& e) { return e.item.position == p + 1; };
            if (day && std::any_of(day->entries.cbegin(), day->entries.cend(), atNext))
                block.doubleBlock = DoubleBlock::nextTaken;
        } else {
            block.doubleBlock = DoubleBlock::lastPeriod;
        }
        out << block;
        p += block.span;
    }
    return out;
}

// A missing day is skipped, which gives the same heights as its empty slots would.
QList<double> periodHeightsFor(const QList<int>& breaksAfter, const QList<std::optional<WeekDay>>& days,
                               const WeekCardFields& fields, int periodsPerDay, double columnWidth,
                               double defaultHeight, const CardHeight& measure) {
    QList<QList<DayBlock>> blocks;
    for (const auto& day : days)
        if (day) blocks << dayBlocks(day, periodsPerDay);
    return periodHeightsOfBlocks(breaksAfter, blocks, fields, periodsPerDay, columnWidth, defaultHeight, measure);
}

// Each row starts at the default height and can only grow, to the tallest lane of any day. The
// blocks must come from dayBlocks with the same periodsPerDay, because their positions index the
// heights unchecked.
QList<double> periodHeightsOfBlocks(const QList<int>& breaksAfter, const QList<QList<DayBlock>>& dayBlocks,
                                    const WeekCardFields& fields, int periodsPerDay, double columnWidth,
                                    double defaultHeight, const CardHeight& measure) {
    QList<double> heights(std::max(periodsPerDay, 0), defaultHeight);
    QList<std::pair<int, double>> doubles;
    for (const auto& blocks : dayBlocks) {
        for (const DayBlock& block : blocks) {
            if (block.lanes.isEmpty()) continue;
            const double laneWidth = laneWidthOf(columnWidth, int(block.lanes.size()));
            double need = 0;
            for (const auto& lane : block.lanes)
                if (lane.item) need = std::max(need, measure(*lane.item, fields, laneWidth));
            // Set aside, because the room a double period has depends on both rows, and a later
            // day may still raise either of them.
            if (block.span == 2)
                doubles.append({block.position, need});
            else
                heights[block.position] = std::max(heights[block.position], need);
        }
    }
    // Double periods grow only their second row, once every single row is known.
    for (const auto& [p, need] : doubles) {
        // Laid out afresh for each double period, so growth made for an earlier one counts. If the
        // layout gives 206 and the card needs 230, the second row grows by 24; an equal double
        // period on another day then adds nothing.
        const double total = layOut(breaksAfter, p, 2, defaultHeight, heights).height;
        if (total < need) heights[p + 1] += need - total;
    }
    return heights;
}

// Each period brings a gap, the last one included. Six periods of 100 with two breaks give 600 +
// 36 + 52 + 120 = 808, and 822 with the holiday line.
double expectedHeight(int breakCount, bool weekHasHolidayLine, const QList<double>& periodHeights, int periodsPerDay) {
    double sum = 0;
    for (double h : periodHeights) sum += h;
    return sum + M::gap * periodsPerDay + (M::breakHeight + M::gap) * breakCount + M::columnChrome +
           (weekHasHolidayLine ? M::holidayLine : 0);
}

QList<ColumnPiece> columnPieces(const std::optional<WeekDay>& day, int periodsPerDay, const QList<int>& breaksAfter,
                                const QMap<int, QString>& duties, double defaultHeight,
                                const QList<double>& periodHeights) {
    return columnPiecesOf(dayBlocks(day, periodsPerDay), breaksAfter, duties, defaultHeight, periodHeights);
}

// y moves past each piece and one gap. A first block of height 100 with a break after it puts the
// bar at 106 and the next block at 132.
QList<ColumnPiece> columnPiecesOf(const QList<DayBlock>& blocks, const QList<int>& breaksAfter,
                                  const QMap<int, QString>& duties, double defaultHeight,
                                  const QList<double>& periodHeights) {
    QList<ColumnPiece> out;
    double y = 0;
    const auto dutyAt = [&](int period) -> std::optional<QString> {
        const auto it = duties.find(period);
        return it == duties.end() ? std::nullopt : std::optional<QString>(*it);
    };
    for (const DayBlock& block : blocks) {
        const BlockLayout layout = layOut(breaksAfter, block.position, block.span, defaultHeight, periodHeights);
        ColumnPiece piece;
        piece.kind = ColumnPiece::block;
        piece.y = y;
        piece.height = layout.height;
        piece.slot = block;
        piece.innerBreakTops = layout.breakTops;
        piece.afterPeriod = block.position + 1;
        // Duties are keyed by the period before the break, counted from 1, while positions count
        // from 0. For a double period at position 2 the inner break belongs to period 3 and the
        // bar after the block to period 4.
        if (!layout.breakTops.isEmpty()) piece.place = dutyAt(block.position + 1);
        out << piece;
        y += layout.height + M::gap;
        if (layout.breakAfter) {
            ColumnPiece bar;
            bar.kind = ColumnPiece::breakBar;
            bar.y = y;
            bar.height = M::breakHeight;
            bar.afterPeriod = block.position + block.span;
            bar.place = dutyAt(bar.afterPeriod);
            out << bar;
            y += M::breakHeight + M::gap;
        }
    }
    return out;
}

bool weekHasHolidayLine(const WeekPlan& plan, const QList<int>& shown) {
    const auto banner = plan.holidayBanner(shown);
    return std::any_of(shown.begin(), shown.end(), [&](int d) { return plan.dayHolidayOn(d, banner).has_value(); });
}

// The steps depend on each other: the fields and the entries give the default height, the day
// count gives the column width, and the period heights need both, since text wraps differently in
// another width.
GridPlan planGrid(const WeekPlan& plan, const EinstellungenRow& settings, double areaWidth, const CardHeight& measure) {
    GridPlan g;
    g.dayCount = settings.zeigeSamstag ? 6 : 5;
    g.breaks = breaksAfter(settings);
    g.fields = WeekCardFields::of(settings);
    // A negative setting counts as no periods, which leaves the day columns without blocks.
    g.periodsPerDay = int(std::max<qint64>(settings.stundenProTag, 0));
    QList<int> shown;
    QList<std::optional<WeekDay>> days;
    QList<QList<DayBlock>> blocks;
    QList<WeekEntry> entries;
    for (int d = 1; d <= g.dayCount; ++d) {
        shown << d;
        std::optional<WeekDay> day;
        for (const auto& candidate : plan.days)
            if (candidate.weekday == d) day = candidate;
        // Taken from the shown days only, so lessons on a hidden Saturday do not affect the
        // default height.
        if (day) entries += day->entries;
        days << day;
        blocks << dayBlocks(day, g.periodsPerDay);
    }
    g.banner = plan.holidayBanner(shown);
    g.weekHasHolidayLine = weekHasHolidayLine(plan, shown);
    g.defaultPeriodHeight = g.fields.periodHeightFor(entries);
    // An area of 1016 gives five columns of 200. At 916 they would be 180, below the minimum, so
    // they stay at 190 and the grid scrolls. The day count is 5 or 6, so the division is defined.
    const double w = (areaWidth - M::areaPadding) / g.dayCount;
    g.scrollsHorizontally = w < M::minColumnWidth;
    g.columnWidth = g.scrollsHorizontally ? M::minColumnWidth : w;
    g.periodHeights = periodHeightsOfBlocks(g.breaks, blocks, g.fields, g.periodsPerDay, g.columnWidth,
                                            g.defaultPeriodHeight, measure);
    const DateTime monday = mondayOfIsoWeek(plan.year, plan.week);
    // The whole week takes the school year of its Monday, even if the year changes within the
    // week.
    g.schoolYear = schoolYearOf(monday);
    // j counts from 0 and indexes the lists filled above; weekdays count from 1, with Monday as 1.
    for (int j = 0; j < g.dayCount; ++j) {
        ColumnInput c;
        c.weekday = j + 1;
        c.day = days[j];
        c.blocks = blocks[j];
        c.date = monday.addDays(j);
        c.duties = plan.dutiesOn(j + 1);
        c.isHoliday = plan.holidays.contains(j + 1);
        c.holidayName = plan.dayHolidayOn(j + 1, g.banner);
        g.columns << c;
    }
    // Uses the final column width, so a scrolling grid is wider than its area: six columns of 190
    // make 1140.
    g.gridSize = QSizeF(g.dayCount * g.columnWidth,
                        expectedHeight(int(g.breaks.size()), g.weekHasHolidayLine, g.periodHeights, g.periodsPerDay));
    return g;
}
