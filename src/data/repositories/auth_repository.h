#pragma once

// The one gateway to the account service. Screens and services read authRepositoryProvider for the
// operations and currentUserProvider for the signed-in user; every operation fails with AuthFailure.
// Without the hosted backend the constant OfflineAuthRepository stands in: no account, no sign-in
// method. FirebaseAuthRepository works over the account service's REST client (src/platform/firebase).

#include "domain/models/app_user.h"
#include "platform/firebase/account_service.h"
#include "platform/firebase/firebase_http.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QList>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class AuthRepository {
public:
    virtual ~AuthRepository() = default;

    // The current user first, then every change; the subscription ends the stream.
    using UserListener = std::function<void(const std::optional<AppUser>&)>;
    using ErrorListener = std::function<void(std::exception_ptr)>;
    virtual state::Subscription watchUser(UserListener onUser, ErrorListener onError = {}) = 0;
    // The sign-in methods offered, in order; empty when none is.
    virtual QList<SignInMethod> methods() const = 0;

    virtual QFuture<void> signInWithEmail(const QString& email, const QString& password) = 0;
    virtual QFuture<void> registerWithEmail(const QString& email, const QString& password) = 0;
    virtual QFuture<void> sendPasswordReset(const QString& email) = 0;
    virtual QFuture<void> sendEmailVerification() = 0;
    virtual QFuture<void> refreshUser() = 0;
    virtual QFuture<void> signInWith(SignInMethod method) = 0;
    virtual QFuture<void> signOut() = 0;
    // Passes when the current user signed in at most 240 s ago; AuthFailure otherwise.
    virtual QFuture<void> ensureRecentSignIn() = 0;
    virtual QFuture<void> deleteAccount() = 0;
    // Fetches a new ID token when forced, or when the account's confirmation is newer than the token.
    virtual QFuture<void> ensureFreshToken(bool force = false) = 0;
};

// No account, no sign-in method: the stream yields one none and ends; signing out and refreshing the
// token do nothing; everything else (never called offline) fails with AuthFailure(unavailable).
class OfflineAuthRepository final : public AuthRepository {
public:
    state::Subscription watchUser(UserListener onUser, ErrorListener onError = {}) override;
    QList<SignInMethod> methods() const override { return {}; }
    QFuture<void> signInWithEmail(const QString&, const QString&) override { return unavailable(); }
    QFuture<void> registerWithEmail(const QString&, const QString&) override { return unavailable(); }
    QFuture<void> sendPasswordReset(const QString&) override { return unavailable(); }
    QFuture<void> sendEmailVerification() override { return unavailable(); }
    QFuture<void> refreshUser() override { return unavailable(); }
    QFuture<void> signInWith(SignInMethod) override { return unavailable(); }
    QFuture<void> signOut() override;
    QFuture<void> ensureRecentSignIn() override { return unavailable(); }
    QFuture<void> deleteAccount() override { return unavailable(); }
    QFuture<void> ensureFreshToken(bool force = false) override;

    static std::shared_ptr<OfflineAuthRepository> instance();

private:
    static QFuture<void> unavailable();
};

class GoogleDesktopSignIn;

// The service's error codes as reasons; every code outside the table gives unknown.
AuthFailureReason authFailureFrom(const QString& code);
AppUser appUserFrom(const AccountUser& user);

// Over the account service. Also the ID-token source of the document store's requests.
class FirebaseAuthRepository final : public AuthRepository, public IdTokenSource,
                                     public std::enable_shared_from_this<FirebaseAuthRepository> {
public:
    // `google` may be null: then Google is not offered.
    FirebaseAuthRepository(std::shared_ptr<AccountService> service, std::shared_ptr<GoogleDesktopSignIn> google, Clock clock);

    state::Subscription watchUser(UserListener onUser, ErrorListener onError = {}) override;
    QList<SignInMethod> methods() const override;
    QFuture<void> signInWithEmail(const QString& email, const QString& password) override;
    QFuture<void> registerWithEmail(const QString& email, const QString& password) override;
    QFuture<void> sendPasswordReset(const QString& email) override;
    QFuture<void> sendEmailVerification() override;
    QFuture<void> refreshUser() override;
    QFuture<void> signInWith(SignInMethod method) override;
    QFuture<void> signOut() override;
    QFuture<void> ensureRecentSignIn() override;
    QFuture<void> deleteAccount() override;
    QFuture<void> ensureFreshToken(bool force = false) override;

    QFuture<QString> idToken() override;

    const std::shared_ptr<AccountService>& service() const { return service_; }

private:
    // Runs the action; maps the service's errors to AuthFailure; with `report`, pushes the user after success.
    QFuture<void> _guard(std::function<QFuture<void>()> action, bool report = false);
    void push();

    std::shared_ptr<AccountService> service_;
    std::shared_ptr<GoogleDesktopSignIn> google_;
    Clock clock_;
    // The user-push channel: every watchUser stream listens here besides the service's own events.
    std::map<int, std::function<void(const std::optional<AccountUser>&)>> pushListeners_;
    int nextListener_ = 0;
};

// Watches firebaseAvailableProvider: offline without the backend.
extern const state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;
// The signed-in user (none while signed out), loading until the repository's stream first delivers.
extern const state::Provider<AsyncValue<std::optional<AppUser>>> currentUserProvider;
