#pragma once

// An account's documents in memory, for the sync tests that need no emulator: server times come from
// a counter, reads can be made to fail or to wait for the test.

#include "data/services/firebase/remote_store.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"

#include <QHash>
#include <QMap>
#include <QPromise>

#include <functional>
#include <memory>

class FakeStore final : public RemoteStore {
public:
    struct Doc {
        Json data;
        qint64 server = 0;
    };
    QHash<QString, QMap<QString, Doc>> tables;  // table -> id -> document
    qint64 serverNow = 1'700'000'000'000'000;    // microseconds; each write takes the next one
    std::optional<qint64> readTime;              // answered as the first page's read time
    QStringList calls;                           // "put klassen", "read klassen", "deleteAll"
    // Answers an operation's failure code (empty: none) before it runs.
    std::function<QString(const QString& call)> failure;
    // While set, reads wait for it (the test finishes it).
    std::shared_ptr<QPromise<void>> gate;

    QFuture<PutResult> put(const QString&, const QString& table, const QList<Json>& rows, PutMode) override {
        const QString call = QStringLiteral("put ") + table;
        calls << call;
        if (const QString code = failure ? failure(call) : QString(); !code.isEmpty())
            return async::failed<PutResult>(std::make_exception_ptr(FirebaseError(code, QStringLiteral("eingespielt"))));
        for (const Json& row : rows) {
            Doc& doc = tables[table][json::qstr(row["id"])];
            if (doc.data.is_null()) doc.data = Json::object();
            for (const auto& [k, v] : row.items()) doc.data[k] = v;
            doc.server = ++serverNow;
        }
        QPromise<PutResult> p;
        p.start();
        p.addResult(PutResult{int(rows.size()), 0});
        p.finish();
        return p.future();
    }

    QFuture<RemoteChanges> changedSince(const QString&, const QString& table, std::optional<qint64> since) override {
        const QString call = QStringLiteral("read ") + table;
        calls << call;
        if (gate) {
            const QFuture<void> waiting = gate->future();
            co_await waiting;
        }
        if (const QString code = failure ? failure(call) : QString(); !code.isEmpty())
            throw FirebaseError(code, QStringLiteral("eingespielt"));
        QList<RemoteRow> rows;
        for (const Doc& d : tables.value(table))
            if (!since || d.server > *since) rows << RemoteRow{d.data, d.server};
        std::sort(rows.begin(), rows.end(), [](const RemoteRow& a, const RemoteRow& b) { return a.serverMicros < b.serverMicros; });
        co_return RemoteChanges{rows, readTime ? readTime : std::optional<qint64>(serverNow)};
    }

    QFuture<void> deleteAll(const QString&, const QStringList&) override {
        calls << QStringLiteral("deleteAll");
        if (const QString code = failure ? failure(QStringLiteral("deleteAll")) : QString(); !code.isEmpty())
            return async::failed<void>(std::make_exception_ptr(FirebaseError(code, QStringLiteral("eingespielt"))));
        tables.clear();
        return async::done();
    }
};
