#pragma once

// The sync engine's only view of the account's documents: users/<uid>/<table>/<row id>, each the row's
// JSON without device-local keys plus "_serverUpdatedAt", the time the store took the write.

#include "platform/firebase/firestore_client.h"
#include "platform/json/json.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One pulled document: its fields without the keys that begin with "_", and its server time.
struct RemoteRow {
    Json data;
    qint64 serverMicros = 0;
};

// What changedSince read.
struct RemoteChanges {
    QList<RemoteRow> rows;
    // The store's read time of the first page, in microseconds; none when it sent none.
    std::optional<qint64> readMicros;
};

// How put treats documents that exist.
enum class PutMode {
    // Merges every row, whatever the document holds (test fixtures; the sync always keeps newer).
    overwrite,
    // Reads the batch first and leaves out rows whose document carries a later "updatedAt"; commits the
    // rest only if those documents have not changed since (a batch refused meanwhile is read again).
    keepNewer,
};

struct PutResult {
    int written = 0;
    int keptNewer = 0;  // rows left out because the account holds a newer version
    // Those newer versions as read (keepNewer only): the device takes them as from a pull, since a pull
    // whose mark has passed them would never bring them again.
    QList<RemoteRow> newer;
};

class RemoteStore {
public:
    virtual ~RemoteStore() = default;
    // Writes the rows (each with a text "id") in batches of at most 400, one after another.
    virtual QFuture<PutResult> put(const QString& uid, const QString& table, const QList<Json>& rows, PutMode mode) = 0;
    // Every document of the table whose server time is after sinceMicros (all without it), in
    // ascending server time, ties by document id, read in pages of 500.
    virtual QFuture<RemoteChanges> changedSince(const QString& uid, const QString& table, std::optional<qint64> sinceMicros) = 0;
    // Deletes every document of the named tables, then of every other collection of the account, then
    // the account's document.
    virtual QFuture<void> deleteAll(const QString& uid, const QStringList& tables) = 0;
};

class FirestoreRemoteStore final : public RemoteStore {
public:
    static constexpr int kBatchSize = 400;
    static constexpr int kPageSize = 500;
    // How often a batch refused because a document changed meanwhile is read and tried again.
    static constexpr int kPutAttempts = 4;

    explicit FirestoreRemoteStore(std::shared_ptr<FirestoreClient> client);

    QFuture<PutResult> put(const QString& uid, const QString& table, const QList<Json>& rows, PutMode mode) override;
    QFuture<RemoteChanges> changedSince(const QString& uid, const QString& table, std::optional<qint64> sinceMicros) override;
    QFuture<void> deleteAll(const QString& uid, const QStringList& tables) override;

    // Requests so far, for the benchmark.
    struct Counts {
        int commits = 0;
        int pages = 0;
        int reads = 0;  // batchGet before a batch
    };
    const Counts& counts() const { return *counts_; }

    static QString documentPath(const QString& uid, const QString& table, const QString& id);

private:
    std::shared_ptr<FirestoreClient> client_;
    std::shared_ptr<Counts> counts_;
};

// Only read while the backend is available (after the sync controller's availability check).
extern const state::Provider<std::shared_ptr<RemoteStore>> remoteStoreProvider;
