#pragma once

// The timetable template laid out before anything is drawn: days, the shared period heights, the column
// width, and per day the blocks (a period or a double period) with their lanes, A and B halves, empty
// cells and the break bars between them. Plain values, so the layout is checked without a window.

#include "data/repositories/timetable_repository.h"
#include "domain/kombi.h"
#include "domain/models/lesson_continuation.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace TimetableMetrics {
constexpr double periodHeight = 64;
constexpr double alternatingHeight = 120;
constexpr double gap = 6;
constexpr double breakHeight = 20;
constexpr double minColumnWidth = 150;
constexpr double areaPadding = 16;
constexpr double laneGap = 4;
constexpr double halfGap = 4;
constexpr double headerGap = 8;
constexpr double bottomSpace = 24;
}  // namespace TimetableMetrics

// One lane of a row: a slot card, or an empty cell.
struct TimetableCell {
    enum Kind { card, emptySlot, emptyPart };
    Kind kind = emptySlot;
    // card
    std::optional<TimetableSlot> slot;
    bool otherWeekFilled = false;
    bool compact = false;
    double extraHeight = 0;
    bool shared = false;
    // emptyPart
    int stufe = 0;
    std::optional<QString> klasseId;
    // every kind
    std::optional<WeekType> weekType;
    bool isDouble = false;
    std::optional<DoubleBlock> doubleBlock;  // card
};

// A lane row: the lanes side by side. An alternating period has two (A above B).
struct TimetableRow {
    std::optional<WeekType> weekType;
    QList<TimetableCell> lanes;
};

struct TimetableBlock {
    int position = 0;
    int span = 1;
    bool isDouble = false;
    std::optional<DoubleBlock> doubleBlock;
    bool alternating = false;
    QList<TimetableRow> rows;  // one row, or the A and the B half
};

struct TimetablePiece {
    enum Kind { block, breakBar };
    Kind kind = block;
    double y = 0;
    double height = 0;
    TimetableBlock slot;            // block
    QList<double> innerBreakTops;   // block: a break inside a double period
    int afterPeriod = 0;            // the period (from 1) the break follows
    std::optional<QString> place;   // the duty's place at that break
};

struct TimetableColumn {
    int weekday = 1;
    QList<TimetablePiece> pieces;
};

struct TimetableGrid {
    int days = 5;
    int periodsPerDay = 6;
    QList<int> breaks;
    QList<double> periodHeights;
    double columnWidth = TimetableMetrics::minColumnWidth;
    bool scrolls = false;
    QList<TimetableColumn> columns;
    double columnHeight = 0;  // of the stacked blocks and bars, without the header
};

// The duties of a weekday by break. Of twin duties of one break the one changed last shows (ties: the
// greater id), so an edit never seems to do nothing.
QMap<int, QString> dutiesOn(const QList<StundenplanAufsichtRow>& duties, int weekday);

// The lanes of a block: whole-class slots first, then one per grade level of the classes of the
// slots that carry one.
QList<KombiLane<TimetableSlot>> timetableLanes(const QList<TimetableSlot>& shown);

// The class an empty part of grade level `stufe` is filled for: the first card with a grade level whose
// class has that level, else the first card with a grade level, else none.
std::optional<QString> classOfPart(const QList<TimetableSlot>& cards, int stufe);

TimetableGrid planTimetable(const QList<TimetableSlot>& shown, const QList<StundenplanAufsichtRow>& duties,
                            const EinstellungenRow& settings, double areaWidth);

// Why the slot's period cannot become a double period in this list, if it cannot.
std::optional<DoubleBlock> doubleBlockOf(const QList<TimetableSlot>& shown, int periodsPerDay, int weekday,
                                         int position);

// Whether dropping the slot on a block writes, checked against the shown list. `message` says why a
// drop is refused; it is empty for a drop that simply changes nothing.
struct TimetableDrop {
    bool write = false;
    QString message;
    friend bool operator==(const TimetableDrop&, const TimetableDrop&) = default;
};
TimetableDrop checkTimetableDrop(const QList<TimetableSlot>& shown, int periodsPerDay, const QString& slotId,
                                 int weekday, int position);

