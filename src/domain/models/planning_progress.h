#pragma once

#include "domain/models/lesson_placement.h"
#include "domain/models/value_change.h"

#include <QHash>
#include <QList>
#include <QString>

// The counts over the library lessons beneath one unit, sequence or learning area.
struct NodeProgress {
    int planned = 0;  // placed at least once in the school year
    int total = 0;
    int taught = 0;   // taught by PlanningProgress::isTaught as of today

    struct Changes {
        Change<int> planned{};
        Change<int> total{};
        Change<int> taught{};
    };
    NodeProgress copyWith(const Changes& changes) const;

    friend bool operator==(const NodeProgress&, const NodeProgress&) = default;
};

// How far one subject is planned for one class in one school year. A default value (two empty maps)
// stands for a subject without lessons.
struct PlanningProgress {
    // Library lesson id -> its placements in that class and school year; lessons without any have no key.
    QHash<QString, QList<LessonPlacement>> placements;
    // Unit, sequence and learning-area id -> the counts beneath it.
    QHash<QString, NodeProgress> nodes;

    struct Changes {
        Change<QHash<QString, QList<LessonPlacement>>> placements{};
        Change<QHash<QString, NodeProgress>> nodes{};
    };
    PlanningProgress copyWith(const Changes& changes) const;

    // Taught: placed at least once, and every placement on a local calendar day before today's.
    static bool isTaught(const QList<LessonPlacement>& placements, const DateTime& now);

    friend bool operator==(const PlanningProgress&, const PlanningProgress&) = default;
};
