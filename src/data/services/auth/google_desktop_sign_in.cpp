/*
 * Runs one Google sign-in from the browser to the tokens. signIn() opens a loopback server, sends
 * the browser to authorizationUrl() and waits for the redirect, while the server passes raw bytes
 * through readLoopbackRequest() and callbackAddress() until a request carries a code or an error.
 * codeFromCallback() then checks that address, postForm() trades the code for a token answer and
 * googleTokensFrom() reads it. Verifier, state and redirect address are made once per sign-in and
 * have to reach the later steps unchanged. In the server the done_ flag lets a single outcome win,
 * the callback or the time-out.
 */
#include "data/services/auth/google_desktop_sign_in.h"

#include "build_config.h"
#include "platform/async/coroutine.h"
#include "platform/json/json.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QList>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
// 26 + 26 + 10 + 4 characters, the closing zero not counted. codeVerifier() draws its index below
// the same 66, so a changed alphabet needs both numbers changed.
static_assert(sizeof(kAlphabet) - 1 == 66);

// The page the browser shows after the redirect, with a code or with an error alike.
const QByteArray kPage =
    "<!doctype html><meta charset=\"utf-8\"><title>mirvo</title><body style=\"font-family:sans-serif;padding:2em\">"
    "<p>Die Anmeldung ist abgeschlossen. Du kannst dieses Fenster schlie\xc3\x9f" "en und zu mirvo zur\xc3\xbc" "ckkehren.</p>";

// A token error body is shown in the failure's text as it is, but not without bound.
constexpr qsizetype kMaxErrorBody = 4096;

}  // namespace

// Also makes the state value of signIn(), there with 32 characters instead of 64.
QString codeVerifier(int length) {
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) out += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(66)]);
    return out;
}

QString codeChallenge(const QString& verifier) {
    // The verifier is plain ASCII, so Latin-1 loses nothing; the provider hashes the same bytes
    // when it compares the verifier with the challenge.
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString codeFromCallback(const QUrl& callback, const QString& state) {
    const QUrlQuery query(callback);
    // The checks run in the order error, state, code, and the first one that fails names the
    // failure. An address with an error parameter never gets as far as the state check.
    if (query.hasQueryItem(QStringLiteral("error"))) {
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        throw AuthFailure(error == QLatin1String("access_denied") ? AuthFailureReason::cancelled : AuthFailureReason::unknown, error);
    }
    // A missing state is tested on its own, because queryItemValue() gives an empty string for it,
    // just as for an empty value.
    if (!query.hasQueryItem(QStringLiteral("state")) || query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        throw AuthFailure(AuthFailureReason::unknown, QStringLiteral("state mismatch"));
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) throw AuthFailure(AuthFailureReason::unknown, QStringLiteral("no code"));
    return code;
}

// Works without memory of its own: the caller passes everything received so far each time, and the
// answer is judged afresh.
LoopbackRequest readLoopbackRequest(const QByteArray& received) {
    const qsizetype end = received.indexOf("\r\n\r\n");
    const qsizetype limit = GoogleDesktopSignIn::kMaxRequestHead;
    // No blank line yet, or one that ends beyond the limit. The four bytes of the blank line count
    // towards the 8192, so a head of exactly that size still passes.
    if (end < 0 || end + 4 > limit) {
        // Only the method can be judged before the head is complete.
        const QByteArray start = received.left(4);
        // "GE" is a beginning of "GET " and may still grow into it, as may zero bytes; "POST"
        // can't and is dropped at once.
        if (!QByteArray("GET ").startsWith(start)) return {LoopbackRequest::State::drop, {}};
        return {received.size() >= limit ? LoopbackRequest::State::drop : LoopbackRequest::State::incomplete, {}};
    }
    const QByteArray line = received.left(received.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    // Exactly three parts: a target with a raw space gives four and is dropped. The leading slash
    // shuts out the absolute form of a target, which callbackAddress() could not append to its
    // base.
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/1.") || !parts[1].startsWith('/'))
        return {LoopbackRequest::State::drop, {}};
    // The target is still percent-encoded; the decoding happens when the query values are read.
    return {LoopbackRequest::State::complete, parts[1]};
}

QUrl callbackAddress(const QByteArray& target, quint16 port) {
    if (!target.startsWith('/') || target.startsWith("//")) return {};
    // Strict parsing makes a malformed target an invalid URL instead of repairing it, and the
    // caller tells by isValid().
    QUrl url(QStringLiteral("http://127.0.0.1:%1").arg(port) + QString::fromLatin1(target), QUrl::StrictMode);
    if (!url.isValid() || url.host() != QLatin1String("127.0.0.1")) return {};
    return url;
}

namespace {

// One sign-in's loopback server: accepts exactly one callback, answers it, and is closed by force.
class LoopbackServer : public QObject {
public:
    // Only prepares the server. The time-out is stored here and starts to run in callback(), so
    // the time before that doesn't count.
    explicit LoopbackServer(std::chrono::milliseconds timeout) {
        server_.setMaxPendingConnections(8);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            fail(std::make_exception_ptr(AuthFailure(AuthFailureReason::cancelled)));
        });
        timeout_ = timeout;
    }
    // signIn() has normally called close() already; the second call finds no sockets and no open
    // wait.
    ~LoopbackServer() override { close(); }

    // 127.0.0.1 only: never any address, never IPv6.
    bool listen() { return server_.listen(QHostAddress(QHostAddress::LocalHost), 0); }
    // Chosen by the system, since listen() asks for port 0; it means something only after listen()
    // has succeeded.
    quint16 port() const { return server_.serverPort(); }
    QHostAddress address() const { return server_.serverAddress(); }
    QString redirectUri() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

    // The address of the first request that carries "code" or "error"; fails on the time-out.
    QFuture<QUrl> callback() {
        // To be called once per server. close() uses the started state to tell whether there is a
        // wait it has to end.
        promise_.start();
        timer_.start(timeout_);
        return promise_.future();
    }

    // The page for the accepted request; finishes when it was sent (or the browser went away).
    QFuture<void> answer() {
        // Shared, because three independent events below may finish it and each holds its own
        // reference.
        auto sent = std::make_shared<QPromise<void>>();
        sent->start();
        QFuture<void> future = sent->future();
        // Null when the socket has been deleted since its request was accepted; then there is
        // nobody to answer and the future is finished at once.
        QTcpSocket* socket = accepted_;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            sent->finish();
            return future;
        }
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                QByteArray::number(kPage.size()) + "\r\nConnection: close\r\n\r\n";
        // Whichever comes first ends the wait: the disconnect, the end of the socket or two
        // seconds. The later ones find the future finished and do nothing.
        auto finish = [sent] {
            if (!sent->future().isFinished()) sent->finish();
        };
        QObject::connect(socket, &QTcpSocket::disconnected, this, finish);
        QObject::connect(socket, &QObject::destroyed, this, finish);
        QTimer::singleShot(2000, this, finish);
        socket->write(head + kPage);
        // Closes only after the written bytes have gone out, so the disconnected signal also means
        // the page was handed over. abort() would throw unsent bytes away.
        socket->disconnectFromHost();
        return future;
    }

    // Cuts connections with abort(), so signIn() has to wait for answer() first or the browser
    // could lose the page.
    void close() {
        timer_.stop();
        server_.close();
        for (const QPointer<QTcpSocket>& s : std::as_const(sockets_))
            if (s) {
                s->abort();
                s->deleteLater();
            }
        sockets_.clear();
        // A wait that is still open ends as cancelled instead of hanging. When callback() was
        // never called, as after a browser that didn't open, there is nothing to end.
        if (!promise_.future().isFinished() && promise_.future().isStarted()) {
            promise_.setException(std::make_exception_ptr(AuthFailure(AuthFailureReason::cancelled)));
            promise_.finish();
        }
    }

private:
    void accept() {
        // Several connections may be waiting when the signal arrives, so the queue is emptied.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            if (done_) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            sockets_ << socket;
            // One buffer per connection; the lambda keeps it alive between the pieces of a
            // request.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                // Another connection may have won in the meantime, or the time-out.
                if (done_) return;
                *buffer += socket->read(GoogleDesktopSignIn::kMaxRequestHead + 1 - buffer->size());
                const LoopbackRequest request = readLoopbackRequest(*buffer);
                if (request.state == LoopbackRequest::State::incomplete) return;
                if (request.state == LoopbackRequest::State::drop) {
                    socket->abort();
                    return;
                }
                // The next request on the same connection has to start with an empty buffer, or
                // the old head would be read again.
                buffer->clear();
                const QUrl address = callbackAddress(request.target, port());
                const QUrlQuery query(address);
                // Anything else (the browser's icon request) stays unanswered and does not end the wait.
                if (!address.isValid() || (!query.hasQueryItem(QStringLiteral("code")) && !query.hasQueryItem(QStringLiteral("error"))))
                    return;
                // Both fields are set before finish(): whoever waits for the future could continue
                // from inside that call, and answer() reads accepted_.
                done_ = true;
                accepted_ = socket;
                timer_.stop();
                promise_.addResult(address);
                promise_.finish();
            });
        }
    }

    void fail(std::exception_ptr error) {
        // A callback that was accepted first keeps its result; a promise must not be finished
        // twice.
        if (done_) return;
        done_ = true;
        promise_.setException(error);
        promise_.finish();
    }

    QTcpServer server_;
    QTimer timer_;
    std::chrono::milliseconds timeout_{};
    QPromise<QUrl> promise_;
    QList<QPointer<QTcpSocket>> sockets_;
    // The connection answer() writes the page to; unset after a time-out.
    QPointer<QTcpSocket> accepted_;
    bool done_ = false;
};

// The name of a transport failure, never errorString() (it may hold the address).
QString transportProblem(QNetworkReply::NetworkError error) {
    // Null for a value the enum doesn't name, which the text then shows as "?".
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return QStringLiteral("Keine Verbindung zum Anmeldedienst (%1)").arg(QString::fromLatin1(name ? name : "?"));
}

// An HTTP answer of whatever status. A request that got no answer never becomes one, it fails the
// future instead.
struct TokenReply {
    int status = 0;
    QByteArray body;
};

// The finished handler holds the manager as well, because a manager takes its replies with it when
// it is deleted.
QFuture<TokenReply> postForm(std::shared_ptr<QNetworkAccessManager> manager, const QUrl& url, const QByteArray& form) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded; charset=utf-8"));
    request.setTransferTimeout(60'000);
    QNetworkReply* reply = manager->post(request, form);
    auto promise = std::make_shared<QPromise<TokenReply>>();
    promise->start();
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, manager] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without a status no HTTP answer arrived, which is a network failure. A 400 also sets
        // reply->error() but has a status, so it goes on to googleTokensFrom() with its body.
        if (!status.isValid()) {
            promise->setException(std::make_exception_ptr(AuthFailure(AuthFailureReason::network, transportProblem(reply->error()))));
        } else {
            // Reads no more than the 1 MiB that googleTokensFrom() lets the JSON parser take.
            promise->addResult(TokenReply{status.toInt(), reply->read(1024 * 1024)});
        }
        promise->finish();
    });
    return promise->future();
}

// Serves both the browser's query and the token request's body. Spaces become %20, as in
// "openid%20email%20profile", and the result is pure ASCII.
QByteArray formOf(const QList<QPair<QString, QString>>& fields) {
    QByteArray out;
    for (const auto& [key, value] : fields) {
        if (!out.isEmpty()) out += '&';
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

}  // namespace

GoogleTokens googleTokensFrom(int status, const QByteArray& body) {
    if (status != 200) {
        QString text = QString::fromUtf8(body);
        // Counts UTF-16 units after decoding, not bytes of the body.
        if (text.size() > kMaxErrorBody) text = text.left(kMaxErrorBody) + QStringLiteral(" …");
        throw AuthFailure(AuthFailureReason::unknown, text);
    }
    Json answer;
    try {
        answer = json::parseLimited(body.toStdString(), {.maxBytes = 1024 * 1024, .maxDepth = 32});
    } catch (const json::ParseError&) {
        // The parser's own exception is not passed on, since its text may quote the body.
        throw TokenAnswerFormatError();
    }
    // Valid JSON of another shape, such as a list, is an AuthFailure and no format error.
    if (!answer.is_object()) throw AuthFailure(AuthFailureReason::unknown);
    const auto id = answer.find("id_token");
    if (id == answer.end() || !id->is_string()) throw AuthFailure(AuthFailureReason::unknown);
    GoogleTokens tokens;
    tokens.idToken = json::qstr(*id);
    // Optional: a missing access token, or one that is no text, leaves the field unset. The
    // redirect address is filled in by signIn().
    const auto access = answer.find("access_token");
    if (access != answer.end() && access->is_string()) tokens.accessToken = json::qstr(*access);
    return tokens;
}

GoogleDesktopSignIn::Endpoints GoogleDesktopSignIn::buildEndpoints() {
    return {QUrl(QStringLiteral("https://") + QStringLiteral(MIRVO_GOOGLE_AUTH_HOST)),
            QUrl(QStringLiteral("https://") + QStringLiteral(MIRVO_GOOGLE_TOKEN_HOST))};
}

GoogleDesktopSignIn::GoogleDesktopSignIn(QString clientId, QString clientSecret, std::shared_ptr<SystemLauncher> launcher,
                                         std::chrono::milliseconds timeout, Endpoints endpoints)
    : clientId_(std::move(clientId)),
      clientSecret_(std::move(clientSecret)),
      launcher_(std::move(launcher)),
      timeout_(timeout),
      endpoints_(std::move(endpoints)) {}

QUrl GoogleDesktopSignIn::authorizationUrl(const QString& challenge, const QString& redirectUri, const QString& state) const {
    QUrl url = endpoints_.authorization;
    // Appended to the path of the base, so an endpoint base with a path of its own keeps it.
    url.setPath(url.path() + QStringLiteral("/o/oauth2/v2/auth"));
    const QList<QPair<QString, QString>> params{
        {QStringLiteral("client_id"), clientId_},       {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("response_type"), QStringLiteral("code")}, {QStringLiteral("scope"), QStringLiteral("openid email profile")},
        {QStringLiteral("code_challenge"), challenge},  {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
        {QStringLiteral("state"), state},               {QStringLiteral("prompt"), QStringLiteral("select_account")}};
    // The parameters are already encoded by formOf(), and an "&" or "=" inside a value must stay
    // encoded.
    url.setQuery(QString::fromLatin1(formOf(params)), QUrl::StrictMode);
    return url;
}

QFuture<GoogleTokens> GoogleDesktopSignIn::signIn() const {
    // The coroutine works on its own copy, because the object may be gone by the time it continues
    // after a co_await.
    const GoogleDesktopSignIn self = *this;
    auto server = std::make_shared<LoopbackServer>(self.timeout_);
    // Thrown before the try block: nothing is open yet that would need closing.
    if (!server->listen())
        throw std::runtime_error("Der Anmelde-Server ließ sich auf 127.0.0.1 nicht öffnen");
    // From here on every outcome closes the server before it reaches the caller.
    std::exception_ptr failure;
    GoogleTokens tokens;
    try {
        const QString redirect = server->redirectUri();
        const QString verifier = codeVerifier();
        const QString state = codeVerifier(32);
        // Only the hash of the verifier goes through the browser. The verifier itself follows in
        // the token request and proves that both come from the same sign-in.
        const QUrl address = self.authorizationUrl(codeChallenge(verifier), redirect, state);
        if (!self.launcher_->openUrl(address))
            throw AuthFailure(AuthFailureReason::unknown, QStringLiteral("Der Browser ließ sich nicht öffnen."));
        QFuture<QUrl> waiting = server->callback();
        const QUrl callback = co_await waiting;
        QString code;
        std::exception_ptr callbackFailure;
        try {
            code = codeFromCallback(callback, state);
        } catch (...) {
            // Held back so that the browser gets its page after a refused sign-in too; rethrown
            // once the page is sent.
            callbackFailure = std::current_exception();
        }
        QFuture<void> answered = server->answer();
        co_await answered;
        if (callbackFailure) std::rethrow_exception(callbackFailure);

        const QList<QPair<QString, QString>> fields{
            {QStringLiteral("code"), code},           {QStringLiteral("client_id"), self.clientId_},
            {QStringLiteral("client_secret"), self.clientSecret_}, {QStringLiteral("redirect_uri"), redirect},
            {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}, {QStringLiteral("code_verifier"), verifier}};
        // The form repeats the redirect address of the authorization request, as the provider
        // compares the two.
        QUrl tokenUrl = self.endpoints_.token;
        tokenUrl.setPath(tokenUrl.path() + QStringLiteral("/token"));
        const QByteArray form = formOf(fields);
        auto manager = std::make_shared<QNetworkAccessManager>();
        QFuture<TokenReply> posted = postForm(manager, tokenUrl, form);
        const TokenReply reply = co_await posted;
        tokens = googleTokensFrom(reply.status, reply.body);
        tokens.redirectUri = redirect;
    } catch (...) {
        // Kept instead of thrown on, so that success and failure share the one close() below.
        failure = std::current_exception();
    }
    server->close();
    if (failure) std::rethrow_exception(failure);
    co_return tokens;
}

std::shared_ptr<GoogleDesktopSignIn> buildGoogleDesktopSignIn(std::shared_ptr<SystemLauncher> launcher) {
    const QString clientId = QStringLiteral(MIRVO_GOOGLE_CLIENT_ID);
    if (clientId.isEmpty()) return nullptr;
    return std::make_shared<GoogleDesktopSignIn>(clientId, QStringLiteral(MIRVO_GOOGLE_CLIENT_SECRET), std::move(launcher));
}
