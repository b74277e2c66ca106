#pragma once

// Devices for the sync tests: each a temporary database with a clock of its own and an engine over a
// remote store (the emulator's, or a fake or wrapped one), all for one emulator account.

#include "../firebase/backend_fixture.h"

#include "await.h"
#include "data/services/database/table_codecs.h"
#include "data/services/sync/sync_engine.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"
#include "temp_dir.h"

#include <QStringList>

#include <functional>
#include <memory>

struct Device {
    TempDir dir;
    std::shared_ptr<DateTime> now;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<RemoteStore> store;
    std::shared_ptr<SyncEngine> engine;

    Device(std::shared_ptr<RemoteStore> remote, DateTime start)
        : now(std::make_shared<DateTime>(start)),
          db(std::make_shared<AppDatabase>(dir.file(QStringLiteral("device.sqlite")))),
          store(std::move(remote)),
          engine(SyncEngine::create(db, store, clock())) {
        // As the sync controller does for the whole run.
        SyncEngine::watchWrites(*db, clock(), db.get());
    }
    ~Device() { db->close(); }

    Clock clock() const {
        return [now = now] { return *now; };
    }
    void tick(qint64 ms = 1000) { *now = now->addMilliseconds(ms); }

    template <class F>
    auto job(F&& f) {
        return await(db->run(std::forward<F>(f)), 30'000);
    }
    SyncResult sync(const QString& uid, bool pull = true) { return await(engine->sync(uid, pull), 120'000); }

    // Every synced row without device-local columns, "table|json", by table and id.
    QStringList synced() {
        return job([db = db.get()](sql::Session& s) {
            QStringList out;
            for (const auto& codec : tableCodecs(*db))
                for (const auto& r : s.select(QStringLiteral("SELECT * FROM \"%1\" ORDER BY id").arg(codec->name())))
                    out << codec->name() + QLatin1Char('|') + QString::fromStdString(codec->withoutLocalOnly(codec->encodeResult(r)).dump());
            return out;
        });
    }
    std::optional<QString> key(const QString& k) {
        return job([k](sql::Session& s) -> std::optional<QString> {
            const auto r = s.selectFirst(QStringLiteral("SELECT value FROM sync_state WHERE key = ?"), {k});
            return r ? std::optional(r->text(u"value")) : std::nullopt;
        });
    }
    // One column of one row as text ("" for NULL), none when there is no such row.
    std::optional<QString> cell(const QString& table, const QString& id, const QString& column) {
        return job([=](sql::Session& s) -> std::optional<QString> {
            const auto r = s.selectFirst(QStringLiteral("SELECT \"%1\" AS v FROM \"%2\" WHERE id = ?").arg(column, table), {id});
            if (!r) return std::nullopt;
            return r->at(0).isNull() ? QString() : r->at(0).toString();
        });
    }
    void exec(const QString& sql, const sql::Args& args = {}) {
        job([=](sql::Session& s) { s.exec(sql, args); });
    }
};

// Wraps a store: hooks run before an operation (and may fail it) for interleavings and failures.
class HookedStore final : public RemoteStore {
public:
    explicit HookedStore(std::shared_ptr<RemoteStore> inner) : inner_(std::move(inner)) {}
    // Called with ("put" or "read", table) before the operation; a returned future is awaited first.
    std::function<QFuture<void>(const QString& op, const QString& table)> before;
    // How much later than the store's own the read times look: a pause of the store's time without
    // waiting for it (10 s and more let a pull's mark reach the newest document it read).
    qint64 readAheadMicros = 0;

    QFuture<PutResult> put(const QString& uid, const QString& table, const QList<Json>& rows, PutMode mode) override {
        const QString op = QStringLiteral("put");
        co_await hook(op, table);
        co_return co_await inner_->put(uid, table, rows, mode);
    }
    QFuture<RemoteChanges> changedSince(const QString& uid, const QString& table, std::optional<qint64> since) override {
        const QString op = QStringLiteral("read");
        co_await hook(op, table);
        const QFuture<RemoteChanges> reading = inner_->changedSince(uid, table, since);
        RemoteChanges changes = co_await reading;
        if (changes.readMicros) *changes.readMicros += readAheadMicros;
        co_return changes;
    }
    QFuture<void> deleteAll(const QString& uid, const QStringList& tables) override { return inner_->deleteAll(uid, tables); }

    // Runs `meanwhile` (another device's run, say) once, just before the first read of `table`.
    void onceBeforeReading(const QString& table, std::function<QFuture<void>()> meanwhile) {
        before = [table, meanwhile = std::move(meanwhile), once = true](const QString& op, const QString& t) mutable {
            if (op != QStringLiteral("read") || t != table || !once) return async::done();
            once = false;
            return meanwhile();
        };
    }
    // Fails every `op` ("read" or "put") of `table` as an unreachable store does.
    void failAt(const QString& op, const QString& table);

private:
    QFuture<void> hook(const QString& op, const QString& table) {
        if (!before) return async::done();
        return before(op, table);
    }
    std::shared_ptr<RemoteStore> inner_;
};

inline QFuture<void> failWith(const QString& code) {
    return async::failed<void>(std::make_exception_ptr(FirebaseError(code, QStringLiteral("eingespielt"))));
}

inline void HookedStore::failAt(const QString& op, const QString& table) {
    before = [op, table](const QString& o, const QString& t) {
        return o == op && t == table ? failWith(QStringLiteral("unavailable")) : async::done();
    };
}
