#pragma once

// What tests may see of the sync controller beyond its status: whether it has come to rest.

#include "data/services/sync/sync_controller.h"

struct SyncControllerAccess {
    // A local change waits for its push (the debounce runs).
    static bool pushPending(const SyncController& c) { return c.debounce_ && c.debounce_->isActive(); }
    // No run (nor erase, deletion or exclusive job) in progress, none queued and no push pending.
    static bool atRest(const SyncController& c) { return !c.running_ && !c.rerun_ && !pushPending(c); }
};
