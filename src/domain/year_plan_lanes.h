#pragma once

#include "domain/models/year_plan.h"

#include <QHash>
#include <QList>
#include <QString>

// Where a topic bar stands among the overlapping bars of its subject: lane `lane` (from 0)
// of the `lanes` side-by-side lanes of its cluster.
struct TopicLane {
    int lane = 0;
    int lanes = 1;
};

// Lays the topics of one subject into lanes so that topics sharing a week stand side by side.
QHash<QString, TopicLane> topicLanes(const QList<YearTopic>& topics);
