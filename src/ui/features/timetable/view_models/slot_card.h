#pragma once

// What a timetable slot card shows and what its action sheet offers, from the slot and its period.

#include "data/repositories/timetable_repository.h"
#include "domain/models/lesson_continuation.h"
#include "ui/core/components/text_fit.h"  // fitLines, for a card's title

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

struct SlotCardLook {
    std::optional<qint64> color;  // none: the unnamed-subject colour
    QString title;                // "–" when empty
    QString badge;                // "Kl. 4", the class's title, or empty
    QString weekTypeKey;          // "A", "B" or empty
    friend bool operator==(const SlotCardLook&, const SlotCardLook&) = default;
};
SlotCardLook slotCardLook(const TimetableSlot& slot);

// One entry of the slot's action sheet. `action` names what it does for the page model.
struct SlotSheetEntry {
    QString action;
    QString label;
    QString icon;         // a glyph of the Material icon font
    bool isSwitch = false;
    bool checked = false;
    bool enabled = true;
    QString subtitle;
    friend bool operator==(const SlotSheetEntry&, const SlotSheetEntry&) = default;
};
// isDouble: any slot of the period is a double period; reason: why it cannot become one.
QList<SlotSheetEntry> slotSheetEntries(const TimetableSlot& slot, bool isDouble, std::optional<DoubleBlock> reason);

// The subtitle of the double-period switch for that reason.
QString doubleBlockText(std::optional<DoubleBlock> reason);
