/*
 * Turns commits, queries and document reads into Firestore REST calls and reads the answers back
 * into plain structures. A call builds its JSON body, gets its address from url(), sends through
 * the shared FirebaseHttp and has returned documents decoded by documentFrom. Commits, queries and
 * batch reads parse their answers on the pool, a single get does it in place. Pool jobs that need
 * the client work on a copy of it. Names inside JSON stay raw; paths are percent-encoded only
 * where they enter an address.
 */
#include "platform/firebase/firestore_client.h"

#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"

#include <QHash>

bool isValidDocumentId(const QString& id) {
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..")) return false;
    if (id.contains(QLatin1Char('/'))) return false;
    // The length test keeps the two pairs of underscores from overlapping: ___ both starts and
    // ends with __ but is allowed, ____ is not.
    if (id.size() >= 4 && id.startsWith(QLatin1String("__")) && id.endsWith(QLatin1String("__"))) return false;
    // The limit counts UTF-8 bytes, not QChars: 800 times ä is 1,600 bytes and fails.
    return id.toUtf8().size() <= 1500;
}

QString encodedPath(const QString& path) {
    // Splitting comes first so that the separating slashes stay; encoding the whole path would
    // turn them into %2F.
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString& part : parts) part = encodedSegment(part);
    return parts.join(QLatin1Char('/'));
}

Json FirestoreValue::reference(const FirebaseEndpoints& endpoints, const QString& path) {
    return Json{{"referenceValue", (endpoints.documentsRoot() + QLatin1Char('/') + path).toStdString()}};
}

FirestoreClient::FirestoreClient(FirebaseEndpoints endpoints, std::shared_ptr<FirebaseHttp> http)
    : endpoints_(std::move(endpoints)), http_(std::move(http)) {}

QString FirestoreClient::documentName(const QString& path) const {
    return path.isEmpty() ? endpoints_.documentsRoot() : endpoints_.documentsRoot() + QLatin1Char('/') + path;
}

QString FirestoreClient::relativePath(const QString& name) const {
    // The trailing slash is part of the prefix, so the root itself and a sibling such as
    // .../documents2 give an empty text.
    const QString root = endpoints_.documentsRoot() + QLatin1Char('/');
    return name.startsWith(root) ? name.mid(root.size()) : QString();
}

QUrl FirestoreClient::url(const QString& path, const QString& verb) const {
    QUrl u = endpoints_.documentsUrl();
    // The path is read and set back in encoded form, so escapes in the project id survive. With
    // the path users/u1 and the verb runQuery the address ends in /documents/users/u1:runQuery.
    QString p = u.path(QUrl::FullyEncoded);
    if (!path.isEmpty()) p += QLatin1Char('/') + encodedPath(path);
    if (!verb.isEmpty()) p += QLatin1Char(':') + verb;
    u.setPath(p, QUrl::StrictMode);
    return u;
}

FirestoreDocument FirestoreClient::documentFrom(const Json& document) const {
    if (!document.is_object()) throw FirestoreFormatError("Dokument ist kein Objekt");
    const auto name = document.find("name");
    if (name == document.end() || !name->is_string()) throw FirestoreFormatError("Dokument ohne Namen");
    FirestoreDocument out;
    out.path = relativePath(json::qstr(*name));
    // An empty relative path means that the name is the root itself or lies in another database,
    // so it cannot identify a document here.
    if (out.path.isEmpty()) throw FirestoreFormatError("Dokument außerhalb der Datenbank");
    const auto fields = document.find("fields");
    if (fields != document.end()) out.fields = fromFirestoreFields(*fields);
    const auto updateTime = document.find("updateTime");
    if (updateTime != document.end() && updateTime->is_string()) out.updateTime = json::qstr(*updateTime);
    return out;
}

namespace {

Json writeJson(const FirestoreClient& client, const FirestoreWrite& w) {
    Json out = Json::object();
    if (w.kind == FirestoreWrite::Kind::remove) {
        out["delete"] = client.documentName(w.path).toStdString();
    } else {
        out["update"] = Json{{"name", client.documentName(w.path).toStdString()}, {"fields", toFirestoreFields(w.fields)}};
        // Without a mask the update replaces the whole document; with one, fields not named here
        // stay as they are in the store.
        if (w.merge) {
            Json paths = Json::array();
            // The mask names top-level keys only, so a map among the fields is replaced as a
            // whole, not merged key by key.
            for (const auto& [key, value] : w.fields.items()) paths.push_back(fieldPathOf(QString::fromStdString(key)).toStdString());
            out["updateMask"] = Json{{"fieldPaths", std::move(paths)}};
        }
        if (!w.serverTimeFields.isEmpty()) {
            Json transforms = Json::array();
            for (const QString& field : w.serverTimeFields)
                transforms.push_back(Json{{"fieldPath", fieldPathOf(field).toStdString()}, {"setToServerValue", "REQUEST_TIME"}});
            out["updateTransforms"] = std::move(transforms);
        }
    }
    // exists wins when both preconditions are set; the store takes one per write.
    if (w.exists)
        out["currentDocument"] = Json{{"exists", *w.exists}};
    else if (w.updateTime)
        out["currentDocument"] = Json{{"updateTime", w.updateTime->toStdString()}};
    return out;
}

Json queryJson(const FirestoreClient& client, const FirestoreQuery& q) {
    Json from = Json::object();
    if (!q.collectionId.isEmpty()) from["collectionId"] = q.collectionId.toStdString();
    if (q.allDescendants) from["allDescendants"] = true;
    Json s = Json::object();
    if (q.namesOnly) s["select"] = Json{{"fields", Json::array({Json{{"fieldPath", "__name__"}}})}};
    s["from"] = Json::array({std::move(from)});
    // The filter value must already be in typed form, such as FirestoreValue::timestamp gives; it
    // is passed on unchanged.
    if (q.where)
        s["where"] = Json{{"fieldFilter",
                           Json{{"field", Json{{"fieldPath", fieldPathOf(q.where->field).toStdString()}}},
                                {"op", q.where->op.toStdString()},
                                {"value", q.where->value}}}};
    if (!q.orderBy.isEmpty()) {
        Json orders = Json::array();
        for (const auto& o : q.orderBy)
            orders.push_back(Json{{"field", Json{{"fieldPath", (o.field == QLatin1String("__name__") ? o.field : fieldPathOf(o.field)).toStdString()}}},
                                  {"direction", o.descending ? "DESCENDING" : "ASCENDING"}});
        s["orderBy"] = std::move(orders);
    }
    // The cursor values must match the orderBy entries in order: sorting by a time and then by
    // __name__ takes a timestampValue followed by a referenceValue.
    if (q.startAfter) s["startAt"] = Json{{"values", *q.startAfter}, {"before", false}};
    if (q.limit > 0) s["limit"] = q.limit;
    Q_UNUSED(client);
    return Json{{"structuredQuery", std::move(s)}};
}

}  // namespace

FirestoreQueryResult queryResultFrom(const FirestoreClient& client, const Json& answer) {
    if (!answer.is_array()) throw FirestoreFormatError("Antwort der Abfrage ist keine Liste");
    FirestoreQueryResult out;
    for (const Json& part : answer) {
        if (!part.is_object()) throw FirestoreFormatError("Teil der Antwort ist kein Objekt");
        const auto readTime = part.find("readTime");
        // The first read time is kept. A query without hits still answers a part with a readTime
        // and no document, so neither member is required.
        if (readTime != part.end() && readTime->is_string() && out.readTime.isEmpty()) out.readTime = json::qstr(*readTime);
        const auto document = part.find("document");
        if (document != part.end()) out.documents.push_back(client.documentFrom(*document));
    }
    return out;
}

QFuture<FirestoreCommitResult> FirestoreClient::commit(QList<FirestoreWrite> writes) {
    const auto http = http_;
    const FirestoreClient self = *this;
    // The writes are written out, and freed, on the pool: the job holds the only reference.
    auto write = [self, writes = std::move(writes)]() mutable {
        Json list = Json::array();
        for (const auto& w : writes) list.push_back(writeJson(self, w));
        // Frees the writes before dump() builds the text, so that they do not add to the memory
        // held by the JSON tree and its text.
        writes = {};
        Json body = Json::object();
        body["writes"] = std::move(list);
        return QByteArray::fromStdString(body.dump());
    };
    const QFuture<QByteArray> written = async::onPool(std::move(write));
    QByteArray body = co_await written;
    const QUrl target = url({}, QString::fromLatin1("commit"));
    const QFuture<QByteArray> posting = http->postRaw(target, std::exchange(body, {}));
    QByteArray raw = co_await posting;
    // One result for each of hundreds of writes: read on the pool.
    auto read = [raw = std::exchange(raw, {})]() mutable {
        const Json answer = parseServiceAnswer(std::exchange(raw, {}));
        FirestoreCommitResult out;
        // find gives end() on a JSON value that is not an object, so an answer of another shape
        // leaves the result empty instead of throwing.
        if (const auto t = answer.find("commitTime"); t != answer.end() && t->is_string()) out.commitTime = json::qstr(*t);
        if (const auto results = answer.find("writeResults"); results != answer.end() && results->is_array())
            for (const Json& r : *results) {
                const auto u = r.is_object() ? r.find("updateTime") : r.end();
                // A result without a time still adds an empty entry, which keeps updateTimes[i]
                // matched to the i-th write.
                out.updateTimes << (r.is_object() && u != r.end() && u->is_string() ? json::qstr(*u) : QString());
            }
        return out;
    };
    const QFuture<FirestoreCommitResult> result = async::onPool(std::move(read));
    co_return co_await result;
}

QFuture<FirestoreQueryResult> FirestoreClient::runQuery(const FirestoreQuery& query) {
    // The body and the address are finished before the first co_await, because query is a
    // reference that the caller may drop once this suspends.
    const Json body = queryJson(*this, query);
    const auto http = http_;
    const FirestoreClient self = *this;  // the answer is read after this object may be gone
    const QUrl target = url(query.parent, QString::fromLatin1("runQuery"));
    const QByteArray request = QByteArray::fromStdString(body.dump());
    const QFuture<QByteArray> posting = http->postRaw(target, request);
    QByteArray raw = co_await posting;
    // A page of hundreds of documents is read, and its text freed, off the UI thread.
    auto read = [self, raw = std::exchange(raw, {})]() mutable {
        return queryResultFrom(self, parseServiceAnswer(std::exchange(raw, {})));
    };
    const QFuture<FirestoreQueryResult> result = async::onPool(std::move(read));
    co_return co_await result;
}

QFuture<QList<std::optional<FirestoreDocument>>> FirestoreClient::batchGet(const QStringList& paths) {
    // Entries start as none and are filled only by a found part, so a missing document needs no
    // handling of its own.
    QList<std::optional<FirestoreDocument>> out(paths.size());
    if (paths.isEmpty()) co_return out;
    Json names = Json::array();
    for (const QString& p : paths) names.push_back(documentName(p).toStdString());
    const auto http = http_;
    const FirestoreClient self = *this;
    Json body = Json::object();
    body["documents"] = std::move(names);
    const QUrl target = url({}, QString::fromLatin1("batchGet"));
    const QByteArray request = QByteArray::fromStdString(body.dump());
    const QByteArray raw = co_await http->postRaw(target, request);
    const auto read = [self, raw, paths = QStringList(paths), out]() mutable {
        const Json answer = parseServiceAnswer(raw);
        if (!answer.is_array()) throw FirestoreFormatError("Antwort von batchGet ist keine Liste");
        // Answers are matched by path, not by position, as the store may send them in another
        // order.
        QHash<QString, qsizetype> index;
        for (qsizetype i = 0; i < paths.size(); ++i) index.insert(paths[i], i);
        for (const Json& part : answer) {
            if (!part.is_object()) continue;
            const auto found = part.find("found");
            if (found == part.end()) continue;
            FirestoreDocument doc = self.documentFrom(*found);
            const auto it = index.constFind(doc.path);
            if (it != index.constEnd()) out[*it] = std::move(doc);
        }
        return out;
    };
    co_return co_await async::onPool(read);
}

QFuture<std::optional<FirestoreDocument>> FirestoreClient::get(const QString& path) {
    const auto http = http_;
    const FirestoreClient self = *this;
    std::optional<FirestoreDocument> out;
    try {
        const QUrl target = url(path);
        const Json answer = co_await http->get(target);
        out = self.documentFrom(answer);
    } catch (const FirebaseError& e) {
        // A missing document is a normal result here; other service failures go on to the caller.
        if (e.code() != QLatin1String("not-found")) throw;
    }
    co_return out;
}

QFuture<void> FirestoreClient::deleteDocument(const QString& path) {
    const auto http = http_;
    const QUrl target = url(path);
    // No precondition is sent; a delete that depends on exists or updateTime goes through commit
    // with FirestoreWrite::remove.
    co_await http->deleteResource(target);
}
