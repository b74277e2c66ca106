/*
 * Stores an account's rows as documents below users/<uid> and reads them back, in coroutines that
 * wait on a shared client. put goes batch by batch: it reads the present documents if asked to,
 * builds the writes on the pool, commits them, and repeats a batch that was refused. It has the
 * server stamp _serverUpdatedAt on each write; changedSince filters, sorts and pages by that same
 * field, so both must agree on it. deleteAll sweeps collections until nothing is found. Commits
 * are separate: an exception leaves the earlier ones in place.
 */
#include "data/services/firebase/remote_store.h"

#include "data/services/firebase/firebase_setup.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"
#include "platform/time/date_time.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString kServerTime = QStringLiteral("_serverUpdatedAt");

QString userPath(const QString& uid) { return QStringLiteral("users/") + uid; }

// A missing or non-text "updatedAt" gives nullopt, which put treats as not comparable, so the
// local row is then written.
std::optional<DateTime> updatedAtOf(const Json& fields) {
    const auto it = fields.find("updatedAt");
    if (it == fields.end() || !it->is_string()) return std::nullopt;
    return DateTime::parseIso8601(json::qstr(*it));
}

// Throws for a row without a usable id. In put this happens before the row's own batch is read or
// written, but batches before it are already committed.
QString idOf(const Json& row) {
    const auto it = row.is_object() ? row.find("id") : row.end();
    if (!row.is_object() || it == row.end() || !it->is_string())
        throw std::invalid_argument("Eine Zeile ohne Text-\"id\" kann nicht geschrieben werden");
    return json::qstr(*it);
}

// A document as a pull reads it: its fields without the "_" keys, and its server time (0 without one).
RemoteRow remoteRowOf(const FirestoreDocument& doc) {
    RemoteRow row;
    row.data = Json::object();
    for (const auto& [key, value] : doc.fields.values.items())
        if (!key.starts_with('_')) row.data[key] = value;
    if (const auto time = doc.fields.timestamps.constFind(kServerTime); time != doc.fields.timestamps.constEnd())
        row.serverMicros = time->micros;
    return row;
}

// These codes mean that a precondition did not hold or that the commit collided with another one.
// Reading the batch again can resolve that; put passes every other error on at once.
bool refusedAsChanged(const FirebaseError& e) {
    return e.code() == QLatin1String("failed-precondition") || e.code() == QLatin1String("already-exists") ||
           e.code() == QLatin1String("aborted");
}

}  // namespace

FirestoreRemoteStore::FirestoreRemoteStore(std::shared_ptr<FirestoreClient> client)
    : client_(std::move(client)), counts_(std::make_shared<Counts>()) {}

QString FirestoreRemoteStore::documentPath(const QString& uid, const QString& table, const QString& id) {
    return userPath(uid) + QLatin1Char('/') + table + QLatin1Char('/') + id;
}

QFuture<PutResult> FirestoreRemoteStore::put(const QString& uid, const QString& table, const QList<Json>& rows,
                                             PutMode mode) {
    // The coroutine works on its own copies of the pointers, so it does not touch the store object
    // after a suspension and may outlive it.
    const auto client = client_;
    const auto counts = counts_;
    // Reference parameters are not copied into a coroutine's frame, so the texts and rows are
    // copied before the first co_await.
    const QString user = uid, collection = table;
    const QList<Json> all = rows;
    PutResult result;
    // 900 rows make batches at offsets 0, 400 and 800, the last with 100 rows.
    for (qsizetype offset = 0; offset < all.size(); offset += kBatchSize) {
        const qsizetype count = std::min<qsizetype>(kBatchSize, all.size() - offset);
        QStringList paths;
        for (qsizetype i = 0; i < count; ++i) paths << documentPath(user, collection, idOf(all[offset + i]));

        for (int attempt = 1;; ++attempt) {
            QList<std::optional<FirestoreDocument>> existing;
            // Read inside the attempt loop, so that a repeated batch is compared with the
            // documents as they are now, not as they were before the refusal.
            if (mode == PutMode::keepNewer) {
                existing = co_await client->batchGet(paths);
                ++counts->reads;
            }
            // The writes of a batch are made off the UI thread.
            struct Prepared {
                QList<FirestoreWrite> writes;
                QList<RemoteRow> newer;
            };
            const auto prepare = [all, offset, paths, existing, mode] {
                Prepared out;
                for (qsizetype i = 0; i < paths.size(); ++i) {
                    const Json& row = all[offset + i];
                    FirestoreWrite w = FirestoreWrite::update(paths[i], row);
                    w.serverTimeFields << kServerTime;
                    if (mode == PutMode::keepNewer) {
                        // Relies on batchGet answering with one entry per path, in the order of
                        // paths.
                        const auto& doc = existing[i];
                        if (!doc) {
                            // The document was absent when read, so the write may only create it;
                            // one created meanwhile by another device makes the commit fail
                            // instead of being overwritten.
                            w.exists = false;
                        } else {
                            const auto remote = updatedAtOf(doc->fields.values);
                            const auto local = updatedAtOf(row);
                            // Only a strictly later remote time keeps the local row back; with
                            // equal times the local row is written.
                            if (remote && local && remote->isAfter(*local)) {
                                out.newer << remoteRowOf(*doc);
                                continue;
                            }
                            // Ties the write to the version just compared: if the document has
                            // changed since, the commit is refused and the comparison is made
                            // again.
                            w.updateTime = doc->updateTime;
                        }
                    }
                    out.writes << std::move(w);
                }
                return out;
            };
            auto [writes, newer] = co_await async::onPool(prepare);
            const int kept = int(newer.size());
            // Every row of the batch was older than its document, so there is nothing to commit
            // and the batch is done.
            if (writes.isEmpty()) {
                result.keptNewer += kept;
                result.newer << std::move(newer);
                break;
            }
            // Taken before the commit, because std::exchange leaves writes empty.
            const int count = int(writes.size());
            try {
                // The commit frees the writes on the pool.
                const QFuture<FirestoreCommitResult> committing = client->commit(std::exchange(writes, {}));
                co_await committing;
                ++counts->commits;
                // The totals change only once the batch has gone through; counting earlier would
                // add the same kept rows again on each repeated attempt.
                result.written += count;
                result.keptNewer += kept;
                result.newer << std::move(newer);
                break;
            } catch (const FirebaseError& e) {
                // Refusals of attempts 1 to 3 start the batch again; the fourth is passed on to
                // the caller, and the result gathered so far is lost with it.
                if (mode != PutMode::keepNewer || !refusedAsChanged(e) || attempt >= kPutAttempts) throw;
            }
        }
    }
    co_return result;
}

QFuture<RemoteChanges> FirestoreRemoteStore::changedSince(const QString& uid, const QString& table,
                                                          std::optional<qint64> sinceMicros) {
    const auto client = client_;
    const auto counts = counts_;
    FirestoreQuery query;
    query.parent = userPath(uid);
    query.collectionId = table;
    if (sinceMicros)
        query.where = FirestoreQuery::Filter{kServerTime, QStringLiteral("GREATER_THAN"), FirestoreValue::timestamp(serverTimeText(*sinceMicros))};
    // The document name breaks ties between equal server times, such as those of one commit, so
    // that a page boundary among them neither skips nor repeats a document.
    query.orderBy = {{kServerTime, false}, {QStringLiteral("__name__"), false}};
    query.limit = kPageSize;

    // The documents are taken apart, gathered and freed on the pool; the UI thread only passes them on.
    RemoteChanges out;
    auto gathered = std::make_shared<QList<RemoteRow>>();
    for (bool first = true;; first = false) {
        FirestoreQueryResult page = co_await client->runQuery(query);
        ++counts->pages;
        // Only the first page's read time counts: a later page's could lie after writes that the
        // earlier pages had not seen.
        if (first && !page.readTime.isEmpty()) out.readMicros = parseServerTime(page.readTime);
        // A full page may have a successor. Exactly 1000 documents take three requests, with 500,
        // 500 and 0 documents.
        const bool full = page.documents.size() >= kPageSize;
        if (full) {
            // The next page starts after the last document, its server time repeated exactly as received.
            const FirestoreDocument& last = page.documents.last();
            // The cursor needs one value for each orderBy field, in the same order: server time,
            // then document name.
            Json values = Json::array();
            if (const auto t = last.fields.timestamps.constFind(kServerTime); t != last.fields.timestamps.constEnd())
                values.push_back(FirestoreValue::timestamp(t->text));
            else
                values.push_back(toFirestoreValue(last.fields.values.value(kServerTime.toStdString(), Json())));
            values.push_back(FirestoreValue::reference(client->endpoints(), last.path));
            query.startAfter = std::move(values);
        }
        auto take = [gathered, documents = std::exchange(page.documents, {})]() mutable {
            for (const FirestoreDocument& doc : documents)
                if (doc.fields.timestamps.contains(kServerTime)) gathered->append(remoteRowOf(doc));  // else missing or no timestamp
            documents = {};
        };
        const QFuture<void> taking = async::onPool(std::move(take));
        // Awaited before the next page is requested, so that only one task at a time appends to
        // gathered and the rows stay in server time order.
        co_await taking;
        if (!full) break;
    }
    out.rows = std::move(*gathered);
    co_return out;
}

QFuture<void> FirestoreRemoteStore::deleteAll(const QString& uid, const QStringList& tables) {
    const auto client = client_;
    const auto counts = counts_;
    const QString user = userPath(uid);

    // The named tables first, then whatever else lies below the account (collections of newer versions).
    QList<FirestoreQuery> sweeps;
    for (const QString& table : tables) {
        FirestoreQuery q;
        q.parent = user;
        q.collectionId = table;
        sweeps << q;
    }
    FirestoreQuery rest;
    rest.parent = user;
    rest.allDescendants = true;
    sweeps << rest;

    for (FirestoreQuery q : sweeps) {
        q.namesOnly = true;
        q.limit = kBatchSize;
        for (;;) {
            // No cursor is needed: the commit below removes what was found, so the same query
            // brings the next documents until none are left. After a failure a new call simply
            // continues with the rest.
            const FirestoreQueryResult found = co_await client->runQuery(q);
            if (found.documents.isEmpty()) break;
            QList<FirestoreWrite> deletes;
            for (const FirestoreDocument& doc : found.documents) deletes << FirestoreWrite::remove(doc.path);
            const QFuture<FirestoreCommitResult> committing = client->commit(std::move(deletes));
            co_await committing;
            ++counts->commits;
        }
    }
    // Firestore keeps subcollections when their parent document is deleted, so this write cannot
    // stand in for the sweeps above.
    const QFuture<FirestoreCommitResult> committing = client->commit({FirestoreWrite::remove(user)});
    co_await committing;
    ++counts->commits;
}

const state::Provider<std::shared_ptr<RemoteStore>> remoteStoreProvider{
    QStringLiteral("remoteStoreProvider"), [](state::Ref& ref) -> std::shared_ptr<RemoteStore> {
        // Over REST there is no client cache to switch off: every read goes to the server.
        const FirebaseEndpoints endpoints = ref.read(firebaseEndpointsProvider);
        // The token source is watched, while the endpoints are only read, as they come from the
        // build and the environment. A store built anew starts with its counts at zero.
        auto http = std::make_shared<FirebaseHttp>(ref.watch(idTokenSourceProvider));
        return std::make_shared<FirestoreRemoteStore>(std::make_shared<FirestoreClient>(endpoints, std::move(http)));
    }};
