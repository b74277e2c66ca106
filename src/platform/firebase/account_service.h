#pragma once

// The account service's REST API (Identity Toolkit v1 and the Secure Token refresh) and the session
// that goes with it: the user record, the refresh token (kept in the SessionStore), and the ID token,
// which stays in memory with its expiry. Failures are FirebaseError whose code is the platform client's
// ("email-already-in-use", "wrong-password", "network-request-failed", ...; see accountErrorCode) and
// whose message is the service's own; neither ever holds a URL (it carries the API key), a password or
// a token.

#include "platform/firebase/firebase_http.h"
#include "platform/firebase/firebase_settings.h"
#include "platform/firebase/session_store.h"
#include "platform/json/json.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// The signed-in user as the service has it.
struct AccountUser {
    QString uid;
    std::optional<QString> email;
    std::optional<QString> displayName;
    bool emailVerified = false;
    // The last sign-in (the service's "lastLoginAt"), in microseconds since the epoch.
    std::optional<qint64> lastSignInMicros;
    QStringList providers;  // "password", "google.com", ...

    Json toJson() const;
    // None for a record that is no object or has no uid.
    static std::optional<AccountUser> fromJson(const Json& json);
    friend bool operator==(const AccountUser&, const AccountUser&) = default;
};

// The platform client's code for a REST error message (the part before " : "): "EMAIL_EXISTS" ->
// "email-already-in-use", "INVALID_PASSWORD" -> "wrong-password", ...; any other text as it is.
QString accountErrorCode(const QString& restMessage);
// Whether a refused refresh ends the session for good (the token is revoked, the user gone or disabled).
bool endsSession(const QString& restMessage);

// Readers of the service's answers; they throw FirebaseError("invalid-answer") for a malformed one.
struct SignInAnswer {
    QString uid;
    QString idToken;
    QString refreshToken;
    qint64 expiresInSeconds = 3600;
    bool needConfirmation = false;
};
SignInAnswer signInAnswerFrom(const Json& answer);
struct TokenAnswer {
    QString idToken;
    QString refreshToken;
    qint64 expiresInSeconds = 3600;
};
TokenAnswer tokenAnswerFrom(const Json& answer);
// The first user of an accounts:lookup answer.
AccountUser lookupAnswerFrom(const Json& answer);
// The claims of an ID token (the payload's base64url JSON; the signature is not checked); an empty
// object when the token cannot be read.
Json idTokenClaims(const QString& idToken);

class AccountService : public std::enable_shared_from_this<AccountService> {
public:
    // A fetch without force refreshes the ID token when less than this remains.
    static constexpr std::chrono::minutes kRefreshMargin{5};

    // Restores the stored user at once, without a network call; the refresh token is read from the
    // store when the first ID token is needed.
    AccountService(FirebaseEndpoints endpoints, std::shared_ptr<SessionStore> store, Clock clock, int timeoutMs = 30'000);
    ~AccountService();

    const std::optional<AccountUser>& currentUser() const { return user_; }

    // Sign-in, sign-out and changes of the user record, each after the fact.
    using UserListener = std::function<void(const std::optional<AccountUser>&)>;
    state::Subscription onUserChanged(UserListener listener);

    QFuture<void> signUp(const QString& email, const QString& password);
    QFuture<void> signInWithPassword(const QString& email, const QString& password);
    // An identity provider's tokens; `requestUri` is the redirect address of the provider's flow. An
    // answer asking to confirm a link to another account fails "account-exists-with-different-credential".
    QFuture<void> signInWithIdp(const QString& idToken, const std::optional<QString>& accessToken, const QString& requestUri);
    QFuture<void> sendPasswordReset(const QString& email);
    // To the current user; nothing without one.
    QFuture<void> sendEmailVerification();
    // Reads the user record again; nothing without a user.
    QFuture<void> reload();
    // The ID token, refreshed when forced or close to its expiry; empty without a user.
    QFuture<QString> idToken(bool force);
    // The claims of the token in memory (after idToken()).
    Json claims() const;
    QFuture<void> deleteUser();
    QFuture<void> signOut();

    // How many token refreshes went to the service (tests see forced and due refreshes by it).
    int refreshCount() const { return refreshCount_; }

private:
    QUrl accountUrl(const QString& verb) const;
    // `secrets`: what the request carries that the service's message must not repeat.
    // Parameters are taken by reference and copied at once: a by-value parameter is a temporary of the
    // caller's co_await, which GCC 12 destroys twice when the wait throws.
    QFuture<Json> call(const QString& verb, const Json& body, const QStringList& secrets);
    // signUp and signInWithPassword: the same request to two verbs.
    QFuture<void> passwordSignIn(const QString& verb, const QString& email, const QString& password);
    QFuture<void> signedIn(const SignInAnswer& answer);
    QFuture<void> refresh();
    QFuture<void> refreshNow();
    QFuture<void> endSession();
    void setUser(std::optional<AccountUser> user);

    FirebaseEndpoints endpoints_;
    std::shared_ptr<SessionStore> store_;
    Clock clock_;
    std::shared_ptr<FirebaseHttp> http_;

    std::optional<AccountUser> user_;
    QString idToken_;
    qint64 expiryMicros_ = 0;
    QString refreshToken_;  // empty until read from the store or given by a sign-in
    std::optional<QFuture<void>> pendingRefresh_;
    quint64 generation_ = 0;  // moves on with every sign-in and sign-out: late answers of an older session are dropped
    int refreshCount_ = 0;

    std::map<int, UserListener> listeners_;
    int nextListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
