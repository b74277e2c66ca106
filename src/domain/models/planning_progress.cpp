/*
 * Holds the copy helpers of the progress values and the rule that decides from a lesson's
 * placements whether it has been taught.
 */
#include "domain/models/planning_progress.h"

#include <algorithm>

NodeProgress NodeProgress::copyWith(const Changes& changes) const {
    NodeProgress copy = *this;
    changes.planned.applyTo(copy.planned);
    changes.total.applyTo(copy.total);
    changes.taught.applyTo(copy.taught);
    return copy;
}

PlanningProgress PlanningProgress::copyWith(const Changes& changes) const {
    PlanningProgress copy = *this;
    changes.placements.applyTo(copy.placements);
    changes.nodes.applyTo(copy.nodes);
    return copy;
}

bool PlanningProgress::isTaught(const QList<LessonPlacement>& placements, const DateTime& now) {
    // all_of is true for an empty range, so without this check a lesson that was never placed
    // would count as taught.
    if (placements.isEmpty()) return false;
    const DateTime today = localDayOf(now);
    return std::all_of(placements.begin(), placements.end(),
                       [&](const LessonPlacement& p) { return localDayOf(p.date) < today; });
}
