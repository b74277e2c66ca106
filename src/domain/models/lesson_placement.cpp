/*
 * Reduces placement dates to local calendar days and picks the placement to show from a list in
 * one pass, so the list need not be sorted.
 */
#include "domain/models/lesson_placement.h"

DateTime localDayOf(const DateTime& date) { return DateTime::local(date.year(), date.month(), date.day()); }

LessonPlacement LessonPlacement::copyWith(const Changes& changes) const {
    LessonPlacement copy = *this;
    changes.year.applyTo(copy.year);
    changes.week.applyTo(copy.week);
    changes.date.applyTo(copy.date);
    changes.position.applyTo(copy.position);
    changes.isDouble.applyTo(copy.isDouble);
    return copy;
}

std::optional<LessonPlacement> LessonPlacement::mostRelevant(const QList<LessonPlacement>& placements,
                                                             const DateTime& now) {
    const DateTime today = localDayOf(now);
    // These point into the caller's list and are used only during the call; the result is copied
    // out.
    const LessonPlacement* past = nullptr;
    const LessonPlacement* coming = nullptr;
    DateTime pastDay;
    DateTime comingDay;
    for (const LessonPlacement& p : placements) {
        const DateTime day = localDayOf(p.date);
        // With today the 10th and placements on the 20th, 3rd, 12th and 8th, past ends at the 8th
        // and coming at the 12th, which is returned.
        if (day < today) {
            if (!past || day > pastDay) {
                past = &p;
                pastDay = day;
            }
        } else if (!coming || day < comingDay) {
            coming = &p;
            comingDay = day;
        }
    }
    if (coming) return *coming;
    if (past) return *past;
    return std::nullopt;
}
