#pragma once

#include "await.h"
#include "data/services/database/database_provider.h"
#include "platform/state/async_value.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

// Rows print as their text form in failure messages.
template <class Row>
    requires requires(const Row& r) {
        typename Row::Table;
        { r.toString() } -> std::convertible_to<QString>;
    }
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.toString().toStdString();
}

// A provider container over a fresh temporary database file and a clock the test sets.
class RepositoryFixture : public ::testing::Test {
protected:
    // The clock's reading and how far it moves on after each reading (0: it stands still). Jobs read it on
    // the database worker, so tests that let it move read and set it through clockNow / setClock.
    struct ClockState {
        std::mutex mutex;
        qint64 stepMicros = 0;
    };

    TempDir dir;
    std::shared_ptr<DateTime> now = std::make_shared<DateTime>(DateTime::local(2025, 1, 13, 8, 0, 0, 125));
    std::shared_ptr<ClockState> clockState = std::make_shared<ClockState>();
    state::ProviderContainer container;

    // `overrides` come after the database and the clock (a repository made with a test's generator, say).
    explicit RepositoryFixture(std::vector<state::Override> overrides = {})
        : container(withDatabaseAndClock(std::move(overrides))) {}

    // From now on every reading is `micros` later than the one before.
    void moveClockOnBy(qint64 micros) {
        std::lock_guard lock(clockState->mutex);
        clockState->stepMicros = micros;
    }
    // The next reading.
    DateTime clockNow() {
        std::lock_guard lock(clockState->mutex);
        return *now;
    }
    void setClock(const DateTime& time) {
        std::lock_guard lock(clockState->mutex);
        *now = time;
    }

    AppDatabase& db() { return *container.read(databaseProvider); }
    Clock clock() { return container.read(clockProvider); }

    template <class F>
    auto job(F&& f) {
        return await(db().run(std::forward<F>(f)));
    }

private:
    std::vector<state::Override> withDatabaseAndClock(std::vector<state::Override> more) {
        std::vector<state::Override> all{
            databaseProviderOverride(dir.file(QStringLiteral("test.sqlite"))),
            clockProvider.overrideWithValue([now = now, clockState = clockState] {
                std::lock_guard lock(clockState->mutex);
                const DateTime reading = *now;
                *now = now->addMicroseconds(clockState->stepMicros);
                return reading;
            }),
        };
        all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        return all;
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
