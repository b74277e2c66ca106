#pragma once

// The document store's REST API (Firestore v1) for the few operations the program needs: commit,
// runQuery, batchGet, and get and delete of one document. Paths are relative to the database's
// documents root ("users/<uid>/<table>/<id>"); their segments are percent-encoded wherever they
// become part of an address. Failures are FirebaseError (see firebase_http.h).

#include "platform/firebase/firebase_http.h"
#include "platform/firebase/firebase_settings.h"
#include "platform/firebase/firestore_values.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One document as read.
struct FirestoreDocument {
    QString path;         // relative to the documents root
    FirestoreFields fields;
    QString updateTime;   // the store's text, the precondition of a later write
};

// Whether a text can be a document id (or collection id): not empty, not "." or "..", no "/", not of
// the reserved form "__...__", at most 1,500 bytes in UTF-8.
bool isValidDocumentId(const QString& id);
// "users/a b" -> "users/a%20b".
QString encodedPath(const QString& path);

struct FirestoreWrite {
    enum class Kind { update, remove };
    Kind kind = Kind::update;
    QString path;
    Json fields = Json::object();          // update: plain JSON values
    bool merge = true;                      // update: only the given fields (an update mask of their names)
    QStringList serverTimeFields;           // update: fields set to the time the store takes the request
    // Precondition: the document must (not) exist, or must still have this update time.
    std::optional<bool> exists;
    std::optional<QString> updateTime;

    static FirestoreWrite update(QString path, Json fields) {
        FirestoreWrite w;
        w.path = std::move(path);
        w.fields = std::move(fields);
        return w;
    }
    static FirestoreWrite remove(QString path) {
        FirestoreWrite w;
        w.kind = Kind::remove;
        w.path = std::move(path);
        return w;
    }
};

struct FirestoreQuery {
    QString parent;                // relative path of the parent document; empty for the root
    QString collectionId;          // empty with allDescendants: every collection below the parent
    bool allDescendants = false;
    struct Filter {
        QString field;
        QString op;                // "GREATER_THAN", "EQUAL", ...
        Json value;                // in the store's value form (see FirestoreValue)
    };
    std::optional<Filter> where;
    struct Order {
        QString field;             // "__name__" for the document name
        bool descending = false;
    };
    QList<Order> orderBy;
    // startAt with before: false: the page after the document with these order values.
    std::optional<Json> startAfter;  // array of values in the store's form
    int limit = 0;                 // 0: none
    bool namesOnly = false;        // select only the document name
};

// Typed values for filters and cursors.
namespace FirestoreValue {
inline Json timestamp(const QString& text) { return Json{{"timestampValue", text.toStdString()}}; }
Json reference(const FirebaseEndpoints& endpoints, const QString& path);
}  // namespace FirestoreValue

struct FirestoreQueryResult {
    QList<FirestoreDocument> documents;
    QString readTime;  // the time the store read at (from the answer); empty when it sent none
};

struct FirestoreCommitResult {
    QString commitTime;
    QStringList updateTimes;  // one per write
};

class FirestoreClient {
public:
    FirestoreClient(FirebaseEndpoints endpoints, std::shared_ptr<FirebaseHttp> http);

    const FirebaseEndpoints& endpoints() const { return endpoints_; }
    // The full resource name of a relative path ("projects/.../documents/users/...").
    QString documentName(const QString& path) const;
    // The relative path of a full name; empty when the name lies elsewhere.
    QString relativePath(const QString& name) const;

    // All writes at once or none. The writes are freed on the pool (hand over the only reference).
    QFuture<FirestoreCommitResult> commit(QList<FirestoreWrite> writes);
    QFuture<FirestoreQueryResult> runQuery(const FirestoreQuery& query);
    // One entry per path in the given order: the document, or none when it does not exist.
    QFuture<QList<std::optional<FirestoreDocument>>> batchGet(const QStringList& paths);
    // The document, or none when it does not exist.
    QFuture<std::optional<FirestoreDocument>> get(const QString& path);
    QFuture<void> deleteDocument(const QString& path);

    // Reads one document of an answer; throws FirestoreFormatError.
    FirestoreDocument documentFrom(const Json& document) const;

private:
    QUrl url(const QString& path, const QString& verb = {}) const;

    FirebaseEndpoints endpoints_;
    std::shared_ptr<FirebaseHttp> http_;
};

// Reads a runQuery answer (an array of {document?, readTime?}); throws FirestoreFormatError.
FirestoreQueryResult queryResultFrom(const FirestoreClient& client, const Json& answer);
