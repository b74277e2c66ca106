/*
 * Builds database rows and week entries for the week-plan and week-report tests, filling in just
 * enough to identify and place them. Fixed parent ids stand in for the day, sequence and week
 * plan, so no database is needed.
 */
#pragma once

// Small rows for the week-plan models: only the columns a test cares about are set.

#include "domain/models/week_plan.h"

#include <QString>

namespace fixtures {

inline WochenplanItemRow entryRow(const QString& id, int position) {
    WochenplanItemRow row;
    row.id = id;
    row.tagId = QStringLiteral("tag");
    row.position = position;
    return row;
}

inline StundeRow lessonRow(const QString& id, const QString& title) {
    StundeRow row;
    row.id = id;
    row.title = title;
    row.sequenzId = QStringLiteral("seq");
    return row;
}

inline MaterialItemRow materialRow(const QString& id, const QString& text) {
    MaterialItemRow row;
    row.id = id;
    row.material = text;
    return row;
}

// Only the row is wrapped; lesson, subject, class and the other joined parts keep their defaults
// until a test sets them.
inline WeekEntry entry(const WochenplanItemRow& row) {
    WeekEntry e;
    e.item = row;
    return e;
}

inline WochenplanAufsichtRow duty(int weekday, int nachStunde, const QString& ort) {
    WochenplanAufsichtRow row;
    // The id comes from weekday and period, so two duties for the same slot also share their id.
    row.id = QStringLiteral("duty-%1-%2").arg(weekday).arg(nachStunde);
    row.wochenplanId = QStringLiteral("w");
    row.weekday = weekday;
    row.nachStunde = nachStunde;
    row.ort = ort;
    return row;
}

inline StickerRow sticker(const QString& id, const QString& key) {
    StickerRow row;
    row.id = id;
    row.wochenplanId = QStringLiteral("w");
    row.stickerKey = key;
    return row;
}

}  // namespace fixtures
