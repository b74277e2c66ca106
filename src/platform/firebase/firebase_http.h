#pragma once

// One HTTP helper for both hosted services, on the UI thread over QtNetwork. Requests send JSON (or a
// form) and answer the parsed JSON body ({} for an empty one); every failure is a FirebaseError:
// an HTTP error by the body's status, no connection "unavailable", no progress for the time-out
// "deadline-exceeded". Error texts are built from status and service message only, never from the
// URL (the account service's carries the API key), headers or tokens.

#include "platform/json/json.h"

#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

// Where requests get the signed-in account's ID token (the auth repository; a test account in tests).
class IdTokenSource {
public:
    virtual ~IdTokenSource() = default;
    // The current ID token; empty when nobody is signed in. May refresh an expired token first.
    virtual QFuture<QString> idToken() = 0;
};

// Made with std::make_shared: a request under way keeps the helper alive.
class FirebaseHttp : public std::enable_shared_from_this<FirebaseHttp> {
public:
    static constexpr int kDefaultTimeoutMs = 60'000;

    // `tokens` may be null: then no request carries a token. `timeoutMs`: how long a request may go
    // without progress (sending or receiving) before it fails with "deadline-exceeded".
    explicit FirebaseHttp(std::shared_ptr<IdTokenSource> tokens, int timeoutMs = kDefaultTimeoutMs);
    ~FirebaseHttp();
    FirebaseHttp(const FirebaseHttp&) = delete;
    FirebaseHttp& operator=(const FirebaseHttp&) = delete;

    enum class Auth { none, idToken };

    QFuture<Json> get(const QUrl& url, Auth auth = Auth::idToken);
    QFuture<Json> post(const QUrl& url, const Json& body, Auth auth = Auth::idToken);
    // The raw answer of a JSON body already written out: for large bodies and answers, which the
    // caller writes and reads off the UI thread (a QByteArray crosses threads without a copy).
    QFuture<QByteArray> postRaw(const QUrl& url, QByteArray body, Auth auth = Auth::idToken);
    QFuture<QByteArray> getRaw(const QUrl& url, Auth auth = Auth::idToken);
    QFuture<Json> postForm(const QUrl& url, const QList<QPair<QString, QString>>& form, Auth auth = Auth::none);
    QFuture<Json> deleteResource(const QUrl& url, Auth auth = Auth::idToken);

    int timeoutMs() const { return timeoutMs_; }

private:
    enum class Verb { get, post, del };
    QFuture<Json> send(Verb verb, QUrl url, QByteArray body, QByteArray contentType, Auth auth);
    QFuture<QByteArray> sendRaw(Verb verb, QUrl url, QByteArray body, QByteArray contentType, Auth auth);
    QFuture<QByteArray> transfer(Verb verb, const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                                 const QString& token);

    std::shared_ptr<IdTokenSource> tokens_;
    int timeoutMs_;
    std::unique_ptr<QNetworkAccessManager> manager_;
};

// The parsed body of a successful answer; throws FirebaseError("unknown") when it is no JSON.
Json parseServiceAnswer(const QByteArray& body);
