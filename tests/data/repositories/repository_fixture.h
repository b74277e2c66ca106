#pragma once

#include "await.h"
#include "data/services/database/database_provider.h"
#include "platform/state/async_value.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// A provider container over a fresh temporary database file and a clock the test sets.
class RepositoryFixture : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<DateTime> now = std::make_shared<DateTime>(DateTime::local(2025, 1, 13, 8, 0, 0, 125));
    // Reads of the clock so far; with a step set, every read also moves the clock on by that many microseconds.
    std::shared_ptr<std::atomic<int>> clockReads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<qint64>> clockStepMicros = std::make_shared<std::atomic<qint64>>(0);
    state::ProviderContainer container{std::vector<state::Override>{
        databaseProviderOverride(dir.file(QStringLiteral("test.sqlite"))),
        clockProvider.overrideWithValue([now = now, reads = clockReads, step = clockStepMicros] {
            ++*reads;
            const DateTime t = *now;
            *now = t.addMicroseconds(*step);
            return t;
        }),
    }};

    AppDatabase& db() { return *container.read(databaseProvider); }
    Clock clock() { return container.read(clockProvider); }

    template <class F>
    auto job(F&& f) {
        return await(db().run(std::forward<F>(f)));
    }
};

// Every value a stream provider (or a live query) delivered, in order.
template <class T>
struct Deliveries {
    std::vector<AsyncValue<T>> values;

    int dataCount() const {
        int n = 0;
        for (const auto& v : values) n += v.hasValue() ? 1 : 0;
        return n;
    }
    // Waits until at least n data values have arrived.
    bool waitForData(int n, int timeoutMs = 10000) {
        return processEventsUntil([&] { return dataCount() >= n; }, timeoutMs);
    }
    const T& lastData() const {
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (it->hasValue()) return it->value();
        throw std::logic_error("no data delivered");
    }
};
