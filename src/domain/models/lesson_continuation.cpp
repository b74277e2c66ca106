/*
 * Both methods copy the whole value, let each present change overwrite its own field and return
 * the copy, so the original stays untouched. A field added to either struct needs its own applyTo
 * line, or changes to it are silently dropped.
 */
#include "domain/models/lesson_continuation.h"

ContinuationSlot ContinuationSlot::copyWith(const Changes& changes) const {
    ContinuationSlot copy = *this;
    changes.entryId.applyTo(copy.entryId);
    changes.placement.applyTo(copy.placement);
    changes.name.applyTo(copy.name);
    return copy;
}

ContinuationDone ContinuationDone::copyWith(const Changes& changes) const {
    ContinuationDone copy = *this;
    changes.shifted.applyTo(copy.shifted);
    changes.material.applyTo(copy.material);
    changes.links.applyTo(copy.links);
    changes.previousTarget.applyTo(copy.previousTarget);
    changes.stamp.applyTo(copy.stamp);
    changes.clearedSourceId.applyTo(copy.clearedSourceId);
    changes.placement.applyTo(copy.placement);
    changes.newMaterialIds.applyTo(copy.newMaterialIds);
    changes.newLinkIds.applyTo(copy.newLinkIds);
    return copy;
}
