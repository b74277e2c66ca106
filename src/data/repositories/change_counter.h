#pragma once

#include "platform/sql/database.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// A single-shot timer that starts over on every start: the wait of a debounce. Tests drive a fake one,
// so what they check does not hang on a loaded machine's timing.
class DebounceTimer {
public:
    virtual ~DebounceTimer() = default;
    // (Re)starts the wait; a pending one is dropped. onTimeout runs once when the wait is over.
    virtual void start(std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
};
using DebounceTimerFactory = std::function<std::unique_ptr<DebounceTimer>()>;

// A Qt timer of that delay on the calling thread.
std::unique_ptr<DebounceTimer> makeQtDebounceTimer(std::chrono::milliseconds delay);

// Counts bursts of writes to some tables: each change report of the database that names one of them
// restarts the timer; when it fires, the count goes up by one and is delivered. A job reports once after
// its commit, so a large transaction is one report. Destroying the counter stops timer and listening.
class TableChangeCounter {
public:
    TableChangeCounter(sql::Database& db, QSet<QString> tables, std::unique_ptr<DebounceTimer> timer,
                       std::function<void(int)> onCount);
    ~TableChangeCounter();
    TableChangeCounter(const TableChangeCounter&) = delete;
    TableChangeCounter& operator=(const TableChangeCounter&) = delete;

    int count() const { return count_; }

private:
    QSet<QString> tables_;
    std::unique_ptr<DebounceTimer> timer_;
    std::function<void(int)> onCount_;
    int count_ = 0;
    QObject context_;  // the connection's receiver; destroyed first, so no report arrives while the rest goes
};
