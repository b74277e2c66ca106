/*
 * Words the picker's title for an empty cell and turns the picked choice into the slot to add:
 * first the cell's day, period, week type and double flag, then the data of the chosen subject or
 * special period.
 */
#include "empty_cell.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

QString emptyCellTitle(const EmptyCellTarget& cell) {
    const auto& t = AppLocalizations::of();
    // A grade level outranks the week type, so a part inside a B half is titled by its level
    // alone.
    if (cell.stufe) return t.partFill(*cell.stufe);
    if (cell.weekType) return t.weekTypeFill(cell.weekType->key());
    return u"Fach eintragen"_s;
}

std::optional<TimetableRepository::NewSlot> newSlotFor(const EmptyCellTarget& cell, const SlotChoice& choice) {
    TimetableRepository::NewSlot slot;
    slot.isDoppelstunde = cell.isDouble;
    slot.position = cell.position;
    slot.weekday = cell.weekday;
    slot.weekType = cell.weekType;
    if (const auto* subject = std::get_if<SubjectChoice>(&choice)) {
        const LessonChoice& c = subject->choice;
        slot.color = c.fach.color;
        slot.title = c.fach.title;
        slot.fachId = c.fach.id;
        slot.klasseId = c.klasse.id;
        // c.part() decides only for a cell that has no grade level of its own.
        slot.stufe = cell.stufe ? cell.stufe : c.part();
        return slot;
    }
    const auto* special = std::get_if<SpecialChoice>(&choice);
    if (!special || cell.stufe) return std::nullopt;
    slot.color = special->row.color;
    slot.title = special->row.title;
    slot.sonderstundeId = special->row.id;
    return slot;
}
