/*
 * Plans the timetable as plain values before anything is drawn, and checks drops by the same
 * rules. planTimetable settles the period heights and the column width shared by all days, then
 * walks each day from the top, placing a block for a period or double period and a bar for a break
 * after it. The lanes, halves and empty cells of a block come from timetableLanes, laneRow and
 * emptySlot. A double covers the period after it, so hiddenCells repeats that walk to find covered
 * slots, and checkTimetableDrop refuses a move that would cover a further one.
 */
#include "timetable_grid.h"

#include "domain/breaks.h"
#include "domain/kombi.h"
#include "domain/klassenstufe.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace M = TimetableMetrics;

namespace {

QList<TimetableSlot> slotsAt(const QList<TimetableSlot>& shown, int weekday, int position) {
    QList<TimetableSlot> out;
    for (const auto& s : shown)
        if (s.slot.weekday == weekday && s.slot.position == position) out << s;
    return out;
}

bool anyDouble(const QList<TimetableSlot>& shown) {
    return std::any_of(shown.begin(), shown.end(), [](const TimetableSlot& s) { return s.slot.isDoppelstunde; });
}

std::optional<int> stufeOf(const TimetableSlot& s) {
    return s.slot.stufe ? std::optional<int>(int(*s.slot.stufe)) : std::nullopt;
}

QList<std::optional<double>> optionalHeights(const QList<double>& heights) {
    QList<std::optional<double>> out;
    for (double h : heights) out << h;
    return out;
}

// A lane row over these lanes.
TimetableRow laneRow(const QList<KombiLane<TimetableSlot>>& lanes, const std::optional<DoubleBlock>& reason,
                     bool isDouble, double extraHeight, std::optional<WeekType> weekType, bool otherWeekFilled) {
    // The real cards are gathered before the cells are built: an empty part needs them to find its
    // class, and each card needs their number for `shared`.
    QList<TimetableSlot> cards;
    for (const auto& lane : lanes)
        if (lane.item) cards << *lane.item;
    TimetableRow row;
    row.weekType = weekType;
    for (const auto& lane : lanes) {
        TimetableCell cell;
        cell.weekType = weekType;
        cell.isDouble = isDouble;
        if (!lane.item) {
            cell.kind = TimetableCell::emptyPart;
            cell.stufe = lane.stufe.value_or(0);
            cell.klasseId = classOfPart(cards, cell.stufe);
        } else {
            cell.kind = TimetableCell::card;
            cell.slot = *lane.item;
            cell.otherWeekFilled = otherWeekFilled;
            // An empty part counts as a lane here but not in `shared`: one card beside one empty
            // part is compact and not shared.
            cell.compact = lanes.size() >= 2 || weekType.has_value();
            cell.extraHeight = extraHeight;
            cell.shared = cards.size() > 1;
            cell.doubleBlock = reason;
        }
        row.lanes << cell;
    }
    return row;
}

TimetableCell emptySlot(std::optional<WeekType> weekType, bool isDouble) {
    TimetableCell cell;
    cell.kind = TimetableCell::emptySlot;
    cell.weekType = weekType;
    cell.isDouble = isDouble;
    return cell;
}

// The cells of the day hidden under a double period: live slots at p + 1 under a double at p.
QSet<QPair<int, int>> hiddenCells(const QList<TimetableSlot>& shown, int periodsPerDay) {
    // Steps through a day as planTimetable does, jumping two periods after a double, so a double
    // that is itself hidden hides nothing. With doubles at 2 and 3 of six periods, 3 is hidden and
    // the walk goes on at 4, which stays visible.
    QSet<QPair<int, int>> out;
    QSet<int> weekdays;
    for (const auto& s : shown) weekdays.insert(int(s.slot.weekday));
    for (int weekday : weekdays)
        for (int p = 0; p < periodsPerDay;) {
            const auto here = slotsAt(shown, weekday, p);
            // A double in the last period has nothing below it to cover and counts as a single
            // step.
            const bool spans = anyDouble(here) && p + 1 < periodsPerDay;
            if (spans && !slotsAt(shown, weekday, p + 1).isEmpty()) out.insert({weekday, p + 1});
            p += spans ? 2 : 1;
        }
    return out;
}

}  // namespace

QMap<int, QString> dutiesOn(const QList<StundenplanAufsichtRow>& duties, int weekday) {
    // Holds pointers into `duties`, which outlives this map, so rows are compared without being
    // copied.
    QMap<int, const StundenplanAufsichtRow*> newest;
    for (const auto& d : duties) {
        if (d.weekday != weekday) continue;
        const auto* current = newest.value(int(d.nachStunde), nullptr);
        // Equal times are settled by id, so twins with different ids give the same winner in
        // whatever order the list comes.
        const bool newer = !current || current->updatedAt.isBefore(d.updatedAt) ||
                           (!d.updatedAt.isBefore(current->updatedAt) && current->id < d.id);
        if (newer) newest.insert(int(d.nachStunde), &d);
    }
    QMap<int, QString> out;
    for (auto it = newest.begin(); it != newest.end(); ++it) out.insert(it.key(), it.value()->ort);
    return out;
}

QList<KombiLane<TimetableSlot>> timetableLanes(const QList<TimetableSlot>& shown) {
    QList<int> levels;
    // Only slots with a grade level add the levels of their class. A level 3 slot of a class with
    // levels 3 and 4 adds both, so the level without a slot can get an empty lane; whole-class
    // slots alone add none.
    for (const auto& s : shown)
        if (s.slot.stufe) levels += s.classStufen();
    return lanesOf<TimetableSlot>(shown, levels, stufeOf);
}

std::optional<QString> classOfPart(const QList<TimetableSlot>& cards, int stufe) {
    std::optional<QString> fallback;
    for (const auto& c : cards) {
        // Whole-class cards are passed over, even as the fallback.
        if (!c.slot.stufe || !c.slot.klasseId) continue;
        if (c.classStufen().contains(stufe)) return *c.slot.klasseId;
        if (!fallback) fallback = *c.slot.klasseId;
    }
    return fallback;
}

std::optional<DoubleBlock> doubleBlockOf(const QList<TimetableSlot>& shown, int periodsPerDay, int weekday,
                                         int position) {
    // The end of the day is tested first, so a slot stored beyond it cannot change the reason.
    // With six periods, position 5 gives lastPeriod because 5 + 1 >= 6.
    if (position + 1 >= periodsPerDay) return DoubleBlock::lastPeriod;
    if (!slotsAt(shown, weekday, position + 1).isEmpty()) return DoubleBlock::nextTaken;
    return std::nullopt;
}

TimetableGrid planTimetable(const QList<TimetableSlot>& shown, const QList<StundenplanAufsichtRow>& duties,
                            const EinstellungenRow& settings, double areaWidth) {
    TimetableGrid g;
    g.days = settings.zeigeSamstag ? 6 : 5;
    // A negative setting counts as zero periods, which leaves the columns without pieces.
    g.periodsPerDay = int(std::max<qint64>(settings.stundenProTag, 0));
    g.breaks = breakSlotsFrom(settings.pausenNachStunden);
    for (int p = 0; p < g.periodsPerDay; ++p) {
        // One A/B slot in a period raises that period to 120 on every day, not just its own, so
        // that the rows of all columns line up.
        const bool alternates = std::any_of(shown.begin(), shown.end(), [p](const TimetableSlot& s) {
            return s.slot.position == p && s.weekType().has_value();
        });
        g.periodHeights << (alternates ? M::alternatingHeight : M::periodHeight);
    }
    // An area of 800 gives (800 - 16) / 5 = 156.8 per column. An area of 700 gives 136.8, under
    // the minimum, so the columns stay at 150 and the grid scrolls.
    const double w = (areaWidth - M::areaPadding) / g.days;
    g.scrolls = w < M::minColumnWidth;
    g.columnWidth = g.scrolls ? M::minColumnWidth : w;
    const QList<std::optional<double>> heights = optionalHeights(g.periodHeights);

    for (int weekday = 1; weekday <= g.days; ++weekday) {
        TimetableColumn column;
        column.weekday = weekday;
        QList<TimetableSlot> day;
        for (const auto& s : shown)
            if (s.slot.weekday == weekday) day << s;
        const QMap<int, QString> places = dutiesOn(duties, weekday);
        const auto placeAt = [&](int period) -> std::optional<QString> {
            const auto it = places.find(period);
            return it == places.end() ? std::nullopt : std::optional<QString>(*it);
        };
        double y = 0;
        for (int position = 0; position < g.periodsPerDay;) {
            TimetableBlock block;
            block.position = position;
            const QList<TimetableSlot> here = slotsAt(day, weekday, position);
            block.isDouble = anyDouble(here);
            // A double in the last period keeps isDouble but spans one period, so a block cannot
            // run past the day.
            block.span = block.isDouble && position + 1 < g.periodsPerDay ? 2 : 1;
            block.doubleBlock = doubleBlockOf(day, g.periodsPerDay, weekday, position);
            const BlockLayout layout = layOutBlock(g.breaks, position, block.span, M::breakHeight, M::gap,
                                                   M::periodHeight, heights);
            const double ownHeight = g.periodHeights.value(position, M::periodHeight);
            if (here.isEmpty()) {
                block.rows << TimetableRow{std::nullopt, {emptySlot(std::nullopt, false)}};
            } else if (std::any_of(here.begin(), here.end(), [](const TimetableSlot& s) { return s.weekType(); })) {
                block.alternating = true;
                // The two halves share what the block has beyond its own period: a layout height
                // of 190 over an own height of 120 gives each half 35.
                const double extra = (layout.height - ownHeight) / 2;
                for (WeekType half : {WeekType(WeekType::a), WeekType(WeekType::b)}) {
                    QList<TimetableSlot> mine;
                    // A slot without a week type that shares its period with an A or B slot is
                    // placed in the A half; otherwise it would fall out of both.
                    for (const auto& s : here)
                        if (s.weekType().value_or(WeekType::a) == half) mine << s;
                    // An empty half takes over the block's double flag, so a slot filled in there
                    // becomes double like the other half. A filled half that holds fewer slots
                    // than the period marks its cards with otherWeekFilled.
                    if (mine.isEmpty())
                        block.rows << TimetableRow{half, {emptySlot(half, block.isDouble)}};
                    else
                        block.rows << laneRow(timetableLanes(mine), block.doubleBlock, block.isDouble, extra, half,
                                              mine.size() < here.size());
                }
            } else {
                // Measured from the base height and not from ownHeight: in a period raised to 120
                // by another day's A/B slot, a single card gets 120 - 64 = 56 extra.
                block.rows << laneRow(timetableLanes(here), block.doubleBlock, block.isDouble,
                                      layout.height - M::periodHeight, std::nullopt, false);
            }
            TimetablePiece piece;
            piece.kind = TimetablePiece::block;
            piece.y = y;
            piece.height = layout.height;
            piece.slot = block;
            piece.innerBreakTops = layout.breakTops;
            // Positions count from 0 and breaks from 1, so a break inside a double that starts at
            // position 2 follows period 3.
            piece.afterPeriod = position + 1;
            if (!layout.breakTops.isEmpty()) piece.place = placeAt(position + 1);
            column.pieces << piece;
            y += layout.height + M::gap;
            // Must come before the bar is built: the advanced position is also the number, from 1,
            // of the last period covered. A double at 2 moves it to 4, and the bar then takes the
            // duty after period 4.
            position += block.span;
            if (layout.breakAfter) {
                TimetablePiece bar;
                bar.kind = TimetablePiece::breakBar;
                bar.y = y;
                bar.height = M::breakHeight;
                bar.afterPeriod = position;
                bar.place = placeAt(position);
                column.pieces << bar;
                y += M::breakHeight + M::gap;
            }
        }
        // The longest day decides. y still holds the gap below the last piece, so the height
        // includes it.
        g.columnHeight = std::max(g.columnHeight, y);
        g.columns << column;
    }
    return g;
}

TimetableDrop checkTimetableDrop(const QList<TimetableSlot>& shown, int periodsPerDay, const QString& slotId,
                                 int weekday, int position) {
    const auto dragged = std::find_if(shown.begin(), shown.end(),
                                      [&](const TimetableSlot& s) { return s.slot.id == slotId; });
    if (dragged == shown.end()) return {};  // no longer live: nothing to move
    const int fromDay = int(dragged->slot.weekday);
    const int fromPosition = int(dragged->slot.position);
    // A drop on the slot's own period is no move and gets no message.
    if (fromDay == weekday && fromPosition == position) return {};
    // The list as moveSlot leaves it: the two periods exchange their slots.
    QList<TimetableSlot> after = shown;
    // Whole periods change places, so slots sharing the dragged one's period move along with it.
    // The else keeps a slot that was just moved from being sent straight back. With an empty
    // target this is a plain move.
    for (auto& s : after) {
        if (s.slot.weekday == fromDay && s.slot.position == fromPosition) {
            s.slot.weekday = weekday;
            s.slot.position = position;
        } else if (s.slot.weekday == weekday && s.slot.position == position) {
            s.slot.weekday = fromDay;
            s.slot.position = fromPosition;
        }
    }
    // Only a newly hidden cell refuses the drop; one that was hidden before does not count. A
    // double moved from 1 to an empty 3 while 4 is filled would hide 4, so it is refused.
    const auto before = hiddenCells(shown, periodsPerDay);
    for (const auto& hidden : hiddenCells(after, periodsPerDay))
        if (!before.contains(hidden))
            return {false, u"Hier ist kein Platz für die Doppelstunde: Die folgende Stunde ist schon belegt."_s};
    return {true, {}};
}
