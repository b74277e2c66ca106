#pragma once

// Google sign-in through the system browser: an OAuth 2.0 authorization-code flow with PKCE (S256)
// whose redirect goes to a small HTTP server on 127.0.0.1 that lives for one sign-in. The result is
// the provider's ID token and access token, which the account service takes as a Google credential.
// Nothing of a request, a code or a token is ever logged.

#include "domain/models/app_user.h"
#include "platform/desktop/system_launcher.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

struct GoogleTokens {
    std::optional<QString> accessToken;
    QString idToken;
    // The loopback redirect the tokens were issued for; the account service takes it as the request URI.
    QString redirectUri;
};

// A token answer of status 200 that is no JSON; its text names nothing of the body.
class TokenAnswerFormatError : public std::runtime_error {
public:
    TokenAnswerFormatError() : std::runtime_error("Die Antwort des Anmeldedienstes ist kein JSON") {}
};

// `length` characters drawn by the system's secure generator from the 66 unreserved characters.
QString codeVerifier(int length = 64);
// base64url of the SHA-256 of the verifier, without "=" (43 characters).
QString codeChallenge(const QString& verifier);
// The code of the redirect address; throws AuthFailure: "error" present (cancelled for
// "access_denied", else unknown, its value as text), "state mismatch", "no code".
QString codeFromCallback(const QUrl& callback, const QString& state);

// The token endpoint's answer: a status other than 200 fails with AuthFailure(unknown) and the body as
// text; 200 without a text "id_token" with AuthFailure(unknown); 200 that is no JSON with TokenAnswerFormatError.
GoogleTokens googleTokensFrom(int status, const QByteArray& body);

// What the loopback server has read of one connection so far.
struct LoopbackRequest {
    enum class State {
        incomplete,  // the head has not fully arrived yet
        complete,    // a GET head; `target` is its request target ("/?code=...")
        drop,        // over the limit, not GET, or no HTTP: the connection is closed unanswered
    };
    State state = State::incomplete;
    QByteArray target;
};
// Reads the request head of the bytes received so far (at most 8 KiB).
LoopbackRequest readLoopbackRequest(const QByteArray& received);
// The redirect address of a request target, or an invalid URL when the target is no origin-form path.
QUrl callbackAddress(const QByteArray& target, quint16 port);

class GoogleDesktopSignIn {
public:
    static constexpr std::chrono::seconds kTimeout{300};
    static constexpr qsizetype kMaxRequestHead = 8 * 1024;

    // The two endpoint bases: https on the build's authorization and token hosts by default.
    struct Endpoints {
        QUrl authorization;  // + "/o/oauth2/v2/auth"
        QUrl token;          // + "/token"
    };
    static Endpoints buildEndpoints();

    GoogleDesktopSignIn(QString clientId, QString clientSecret, std::shared_ptr<SystemLauncher> launcher,
                        std::chrono::milliseconds timeout = kTimeout, Endpoints endpoints = buildEndpoints());

    const QString& clientId() const { return clientId_; }
    std::chrono::milliseconds timeout() const { return timeout_; }

    // Fails with AuthFailure as the flow's steps say; a token answer that is no JSON fails with
    // TokenAnswerFormatError. The server is closed before the future finishes, whatever the outcome.
    QFuture<GoogleTokens> signIn() const;

    QUrl authorizationUrl(const QString& challenge, const QString& redirectUri, const QString& state) const;

private:
    QString clientId_;
    QString clientSecret_;
    std::shared_ptr<SystemLauncher> launcher_;
    std::chrono::milliseconds timeout_;
    Endpoints endpoints_;
};

// The sign-in this build offers: none when the build has no OAuth client id.
std::shared_ptr<GoogleDesktopSignIn> buildGoogleDesktopSignIn(std::shared_ptr<SystemLauncher> launcher);
