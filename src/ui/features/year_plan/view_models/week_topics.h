#pragma once

// The year-plan topics of one subject of one class that run through a week, each with the library path
// of its linked node: what the week plan's lesson picker offers first.

#include "data/repositories/content_repository.h"
#include "domain/models/year_plan.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

struct WeekTopic {
    // From the Lernbereich down to the linked node; none without link or when a node on the way is gone.
    std::optional<QList<ContentEntry>> path;
    YearTopic topic;
};

// One read of the week's year plans (hidden subjects left out), in the topics' order (first week, then
// sort index); later changes are not followed. A failed read fails the future.
QFuture<QList<WeekTopic>> loadWeekTopics(state::ProviderContainer& container, QString klasseId, QString fachId,
                                         DateTime monday);
