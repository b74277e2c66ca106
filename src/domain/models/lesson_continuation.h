#pragma once

#include "data/services/database/tables.h"
#include "domain/models/lesson_placement.h"
#include "domain/models/value_change.h"

#include <QList>
#include <QString>

#include <optional>

// A later entry into which a lesson can be continued.
struct ContinuationSlot {
    QString entryId;
    LessonPlacement placement;
    QString name;  // the entry's display name

    struct Changes {
        Change<QString> entryId{};
        Change<LessonPlacement> placement{};
        Change<QString> name{};
    };
    ContinuationSlot copyWith(const Changes& changes) const;

    friend bool operator==(const ContinuationSlot&, const ContinuationSlot&) = default;
};

// The undo record of continuing or placing a lesson: undo reverses exactly this.
struct ContinuationDone {
    QList<WochenplanItemRow> shifted;  // entries as they were before the move-on step shifted them
    QList<MaterialItemRow> material;   // material rows before the move-on step moved them along
    QList<StundenLinkRow> links;       // link rows likewise
    std::optional<WochenplanItemRow> previousTarget;
    DateTime stamp;                           // the local time stamp the operation wrote
    std::optional<QString> clearedSourceId;   // source whose not-finished mark was cleared
    std::optional<LessonPlacement> placement; // where the target now lies
    QList<QString> newMaterialIds;            // copied onto the target (source without library lesson)
    QList<QString> newLinkIds;

    struct Changes {
        Change<QList<WochenplanItemRow>> shifted{};
        Change<QList<MaterialItemRow>> material{};
        Change<QList<StundenLinkRow>> links{};
        Change<std::optional<WochenplanItemRow>> previousTarget{};
        Change<DateTime> stamp{};
        Change<std::optional<QString>> clearedSourceId{};
        Change<std::optional<LessonPlacement>> placement{};
        Change<QList<QString>> newMaterialIds{};
        Change<QList<QString>> newLinkIds{};
    };
    ContinuationDone copyWith(const Changes& changes) const;

    friend bool operator==(const ContinuationDone&, const ContinuationDone&) = default;
};

// Why an entry cannot become a double lesson.
enum class DoubleBlock {
    nextTaken,   // the next period of the day already holds a live entry
    lastPeriod,  // its period is the last of the day
};
