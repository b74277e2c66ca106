#pragma once

// Timers and "run right after this" tasks from a replaceable source, so code that waits (the sync's
// 300 s timer, its 5 s debounce, its 100 ms waits) can be tested without sleeping: tests put a
// source with a hand-moved clock into timerSourceProvider.

#include "platform/state/provider.h"

#include <QFuture>

#include <chrono>
#include <functional>
#include <memory>

class TimerHandle {
public:
    virtual ~TimerHandle() = default;  // stops the timer
    // A one-shot timer is active until it fires; a periodic one until it is destroyed.
    virtual bool isActive() const = 0;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool periodic,
                                               std::function<void()> fire) = 0;
    // Runs the task on this thread as soon as the current work is done.
    virtual void microtask(std::function<void()> task) = 0;

    // A future that finishes after `interval`.
    QFuture<void> delay(std::chrono::milliseconds interval);
};

// QTimer and queued calls on the UI thread.
std::shared_ptr<TimerSource> qtTimerSource();

extern const state::Provider<std::shared_ptr<TimerSource>> timerSourceProvider;
