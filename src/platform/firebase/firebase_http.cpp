/*
 * Sends requests through one network manager and hands back futures, either of raw bytes or of
 * parsed JSON. The JSON calls go through send(), which waits for sendRaw() and parses its bytes;
 * the raw calls enter at sendRaw(), which fetches an ID token if asked and then starts transfer().
 * Time-outs, missing connections and statuses from 400 up reach the caller as a FirebaseError in
 * the future. The object must be owned by a shared_ptr, since the coroutines hold a reference to
 * it while they wait.
 */
#include "platform/firebase/firebase_http.h"

#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

FirebaseHttp::FirebaseHttp(std::shared_ptr<IdTokenSource> tokens, int timeoutMs)
    : tokens_(std::move(tokens)), timeoutMs_(timeoutMs), manager_(std::make_unique<QNetworkAccessManager>()) {
    // Redirects are followed, but not from https to http.
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

FirebaseHttp::~FirebaseHttp() = default;

QFuture<Json> FirebaseHttp::get(const QUrl& url, Auth auth) { return send(Verb::get, url, {}, {}, auth); }

QFuture<Json> FirebaseHttp::post(const QUrl& url, const Json& body, Auth auth) {
    return send(Verb::post, url, QByteArray::fromStdString(body.dump()), "application/json", auth);
}

QFuture<QByteArray> FirebaseHttp::postRaw(const QUrl& url, QByteArray body, Auth auth) {
    return sendRaw(Verb::post, url, std::move(body), "application/json", auth);
}

QFuture<QByteArray> FirebaseHttp::getRaw(const QUrl& url, Auth auth) { return sendRaw(Verb::get, url, {}, {}, auth); }

QFuture<Json> FirebaseHttp::postForm(const QUrl& url, const QList<QPair<QString, QString>>& form, Auth auth) {
    QUrlQuery query;
    // Encoded before it enters the query, because QUrlQuery leaves a "+" as it is and a form
    // reader takes that for a blank: "a+b" must travel as "a%2Bb".
    for (const auto& [key, value] : form)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return send(Verb::post, url, query.toString(QUrl::FullyEncoded).toLatin1(), "application/x-www-form-urlencoded", auth);
}

QFuture<Json> FirebaseHttp::deleteResource(const QUrl& url, Auth auth) { return send(Verb::del, url, {}, {}, auth); }

QFuture<QByteArray> FirebaseHttp::sendRaw(Verb verb, QUrl url, QByteArray body, QByteArray contentType, Auth auth) {
    // Keeps the object alive until the coroutine ends, even if the caller drops its last reference
    // during a wait.
    const auto self = shared_from_this();
    QString token;
    // A failing token source ends the call here, before a request is sent. An empty token is no
    // error: transfer() then leaves out the Authorization header.
    if (auth == Auth::idToken && tokens_) token = co_await tokens_->idToken();
    co_return co_await self->transfer(verb, url, body, contentType, token);
}

QFuture<Json> FirebaseHttp::send(Verb verb, QUrl url, QByteArray body, QByteArray contentType, Auth auth) {
    const auto self = shared_from_this();
    const QByteArray answer = co_await self->sendRaw(verb, url, body, contentType, auth);
    co_return parseServiceAnswer(answer);
}

Json parseServiceAnswer(const QByteArray& body) {
    // An empty body counts as an empty object, so a call whose success has no content does not
    // fail as bad JSON.
    if (body.trimmed().isEmpty()) return Json::object();
    try {
        return json::parseLimited(body.toStdString(), {.maxBytes = 64 * 1024 * 1024, .maxDepth = 64});
    } catch (const json::ParseError&) {
        throw FirebaseError(QStringLiteral("unknown"), QStringLiteral("Die Antwort des Dienstes ist kein JSON"));
    }
}

namespace {

// The kind of a transport failure by its enumerator's name: never errorString(), which holds the URL.
QString transportProblem(QNetworkReply::NetworkError error) {
    // valueToKey() gives null for a value without an enumerator, hence the "?".
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return QStringLiteral("Keine Verbindung zum Dienst (%1)").arg(QString::fromLatin1(name ? name : "?"));
}

constexpr qsizetype kJoinHereBytes = 256 * 1024;

qsizetype bodySize(const QList<QByteArray>& pieces) {
    qsizetype n = 0;
    for (const QByteArray& p : pieces) n += p.size();
    return n;
}

QByteArray joined(const QList<QByteArray>& pieces) {
    if (pieces.size() == 1) return pieces.first();
    QByteArray out;
    out.reserve(bodySize(pieces));
    for (const QByteArray& p : pieces) out += p;
    return out;
}

}  // namespace

// No coroutine: the reference parameters are read only before it returns, and no handler below may
// capture them.
QFuture<QByteArray> FirebaseHttp::transfer(Verb verb, const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                                     const QString& token) {
    QNetworkRequest request(url);
    if (!contentType.isEmpty()) request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    QNetworkReply* reply = nullptr;
    switch (verb) {
    case Verb::get: reply = manager_->get(request); break;
    case Verb::post: reply = manager_->post(request, body); break;
    case Verb::del: reply = manager_->deleteResource(request); break;
    }

    // QPromise cannot be copied, so the finished handler and the pool task share one.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    QFuture<QByteArray> future = promise->future();

    // A request fails after timeoutMs_ without progress; every byte sent or received restarts the clock.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    auto timedOut = std::make_shared<bool>(false);
    // The flag is set before abort(), because abort() emits finished, whose handler reads it.
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    // start() without an argument reuses the interval set below, so a long transfer may run past
    // timeoutMs_ as long as it makes progress.
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, [timer] { timer->start(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, [timer] { timer->start(); });
    timer->start(timeoutMs_);

    // The body is taken as it arrives, in pieces: one copy of a page of megabytes at the end would
    // hold the UI thread for many milliseconds. Large bodies are joined on the pool.
    auto pieces = std::make_shared<QList<QByteArray>>();
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, pieces] { pieces->append(reply->readAll()); });

    // Rounded up for the message: 1500 ms reads as 2 s.
    const int seconds = (timeoutMs_ + 999) / 1000;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, pieces, timedOut, seconds] {
        // Deleted later, since this handler runs inside the reply's own signal.
        reply->deleteLater();
        try {
            // Checked first: an aborted reply may have no status and would otherwise be reported
            // as "unavailable".
            if (*timedOut)
                throw FirebaseError(QStringLiteral("deadline-exceeded"),
                                    QStringLiteral("Keine Antwort des Dienstes nach %1 s").arg(seconds));
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            pieces->append(reply->readAll());
            // Without a status no HTTP answer arrived. A refusal by the service has one and goes
            // to fromResponse() with its body.
            if (!status.isValid()) throw FirebaseError(QStringLiteral("unavailable"), transportProblem(reply->error()));
            if (status.toInt() >= 400) throw FirebaseError::fromResponse(status.toInt(), joined(*pieces));
            if (bodySize(*pieces) <= kJoinHereBytes) {
                promise->addResult(joined(*pieces));
            } else {
                // The task holds promise and pieces itself, so it does not need the reply, which
                // may be gone by then. It also finishes the promise, so the return below must skip
                // the finish() at the end.
                async::onPool([promise, pieces] {
                    promise->addResult(joined(*pieces));
                    pieces->clear();
                    promise->finish();
                });
                return;
            }
        } catch (...) {
            // An exception must not leave a slot, so it is handed to whoever waits on the future.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}
