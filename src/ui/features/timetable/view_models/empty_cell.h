#pragma once

// Filling an empty timetable cell: what the subject picker is asked and what its choice becomes.

#include "data/repositories/timetable_repository.h"
#include "ui/shared/pickers/picker_choices.h"

#include <QString>

#include <optional>

// A whole empty period, an empty A or B half, or the empty lane of one grade level (`stufe` set).
struct EmptyCellTarget {
    int weekday = 1;
    int position = 0;
    std::optional<WeekType> weekType{};
    bool isDouble = false;
    std::optional<int> stufe{};
    std::optional<QString> klasseId{};  // a part's class, when the row knows one
};

// The picker's title for the cell: "Fach eintragen", "Fach für die B-Woche eintragen", "Stunde für Klasse 3 eintragen".
QString emptyCellTitle(const EmptyCellTarget& cell);

// The slot the choice becomes; none when it fills nothing there (the paste choice, or a special period
// in a part).
std::optional<TimetableRepository::NewSlot> newSlotFor(const EmptyCellTarget& cell, const SlotChoice& choice);
