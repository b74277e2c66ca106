#pragma once

// The test plays the browser of the desktop sign-in: a launcher that only records the address, raw
// requests to the loopback server, and a token endpoint on 127.0.0.1 that checks the exchange.

#include "await.h"
#include "data/services/auth/google_desktop_sign_in.h"
#include "local_http_server.h"
#include "platform/json/json.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrlQuery>

#include <memory>

class RecordingLauncher final : public SystemLauncher {
public:
    bool openUrl(const QUrl& url) override {
        opened << url;
        return opens;
    }
    bool startDetached(const QString&, const QStringList&) override { return false; }
    QList<QUrl> opened;
    bool opens = true;
};

// One connection to the loopback server; its answer once the server closed it.
class BrowserRequest {
public:
    BrowserRequest(quint16 port, const QByteArray& bytes) {
        socket_.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { answer_ += socket_.readAll(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_, [this] { closed_ = true; });
        QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this] { closed_ = true; });
        if (!bytes.isEmpty()) socket_.write(bytes);
    }
    void send(const QByteArray& bytes) { socket_.write(bytes); }
    // Waits until the server closed the connection (or the time is up).
    bool waitClosed(int ms = 5000) { return processEventsUntil([this] { return closed_; }, ms); }
    const QByteArray& answer() const { return answer_; }
    bool closed() const { return closed_; }

private:
    QTcpSocket socket_;
    QByteArray answer_;
    bool closed_ = false;
};

inline QByteArray getRequest(const QString& target) {
    return "GET " + target.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

// base64url without padding.
inline QByteArray b64url(const QByteArray& bytes) { return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals); }

// An unsigned ID token of the identity provider, as the Auth emulator takes it.
inline QString unsignedIdToken(const QString& subject, const QString& email, const QString& audience) {
    Json payload = Json::object();
    payload["iss"] = "https://accounts.google.com";
    payload["aud"] = audience.toStdString();
    payload["sub"] = subject.toStdString();
    payload["email"] = email.toStdString();
    payload["email_verified"] = true;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    payload["iat"] = now;
    payload["exp"] = now + 3600;
    return QString::fromLatin1(b64url(R"({"alg":"none","typ":"JWT"})") + '.' + b64url(QByteArray::fromStdString(payload.dump())) + '.');
}

// The provider's token endpoint: checks the form (fields in order, the verifier against the challenge
// of the authorization address) and answers as told.
struct TokenEndpoint {
    LocalHttpServer server;
    QString challenge;        // from the authorization address
    QString expectedRedirect;
    QString clientId, clientSecret;
    QStringList problems;     // what the exchange got wrong
    LocalHttpServer::Response response;

    TokenEndpoint() {
        server.handler = [this](const LocalHttpServer::Request& r) -> std::optional<LocalHttpServer::Response> {
            if (r.method != "POST" || !r.target.startsWith(QLatin1String("/token"))) problems << QStringLiteral("Ziel ") + r.target;
            if (!r.headers.value("content-type").startsWith("application/x-www-form-urlencoded")) problems << QStringLiteral("Typ");
            const QUrlQuery form(QString::fromLatin1(r.body));
            QStringList names;
            for (const auto& [k, v] : form.queryItems()) names << k;
            const QStringList order{QStringLiteral("code"), QStringLiteral("client_id"), QStringLiteral("client_secret"),
                                    QStringLiteral("redirect_uri"), QStringLiteral("grant_type"), QStringLiteral("code_verifier")};
            if (names != order) problems << QStringLiteral("Felder ") + names.join(QLatin1Char(','));
            auto value = [&](const char* key) { return form.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded); };
            if (value("client_id") != clientId || value("client_secret") != clientSecret) problems << QStringLiteral("Client");
            if (value("redirect_uri") != expectedRedirect) problems << QStringLiteral("Redirect ") + value("redirect_uri");
            if (value("grant_type") != QLatin1String("authorization_code")) problems << QStringLiteral("grant_type");
            const QByteArray digest = QCryptographicHash::hash(value("code_verifier").toLatin1(), QCryptographicHash::Sha256);
            if (QString::fromLatin1(b64url(digest)) != challenge) problems << QStringLiteral("PKCE");
            return response;
        };
    }
    GoogleDesktopSignIn::Endpoints endpoints(const QUrl& authorization = QUrl(QStringLiteral("https://anmeldung.example"))) const {
        QUrl token = server.url({});
        token.setPath({});
        return {authorization, token};
    }
};
