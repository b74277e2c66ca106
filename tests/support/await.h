#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>

#include <functional>
#include <stdexcept>

// Spins the event loop (so queued signals and continuations arrive) until `done` holds; false on time-out.
inline bool processEventsUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Delivers everything already posted to this thread.
inline void drainEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Waits for a future while the event loop runs, then returns its result or rethrows its exception.
template <class T>
T await(QFuture<T> future, int timeoutMs = 10000) {
    if (!processEventsUntil([&] { return future.isFinished(); }, timeoutMs))
        throw std::runtime_error("Zeitüberschreitung beim Warten auf einen Datenbank-Job");
    drainEvents();
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}
