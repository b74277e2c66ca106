/*
 * Signs users up, in and out through the account service and reports who is signed in. The account
 * operations hand a lambda to _guard, which awaits it, turns a FirebaseError into an AuthFailure
 * and, where asked, calls push. Listeners of watchUser thus hear from two sources, the service's
 * own events and push. authRepositoryProvider picks the offline or the service-backed repository,
 * and currentUserProvider turns its stream into an AsyncValue. A FirebaseAuthRepository must be
 * owned by a shared_ptr, because its methods use shared_from_this and weak_from_this.
 */
#include "data/repositories/auth_repository.h"

#include "data/services/auth/google_desktop_sign_in.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/firebase/firebase_setup.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"

#include <stdexcept>

// The listener runs before this returns. The subscription is empty because the user can never
// change offline.
state::Subscription OfflineAuthRepository::watchUser(UserListener onUser, ErrorListener) {
    if (onUser) onUser(std::nullopt);
    return {};
}

QFuture<void> OfflineAuthRepository::signOut() { return async::done(); }

QFuture<void> OfflineAuthRepository::ensureFreshToken(bool) { return async::done(); }

QFuture<void> OfflineAuthRepository::unavailable() {
    return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::unavailable)));
}

std::shared_ptr<OfflineAuthRepository> OfflineAuthRepository::instance() {
    static const auto offline = std::make_shared<OfflineAuthRepository>();
    return offline;
}

// The match is exact, and several codes share a reason: user-not-found and wrong-password both
// give wrongCredentials, so the reason alone does not reveal whether an account exists.
AuthFailureReason authFailureFrom(const QString& code) {
    static const QHash<QString, AuthFailureReason> reasons{
        {QStringLiteral("invalid-email"), AuthFailureReason::invalidEmail},
        {QStringLiteral("user-not-found"), AuthFailureReason::wrongCredentials},
        {QStringLiteral("wrong-password"), AuthFailureReason::wrongCredentials},
        {QStringLiteral("invalid-credential"), AuthFailureReason::wrongCredentials},
        {QStringLiteral("invalid-login-credentials"), AuthFailureReason::wrongCredentials},
        {QStringLiteral("email-already-in-use"), AuthFailureReason::emailInUse},
        {QStringLiteral("credential-already-in-use"), AuthFailureReason::emailInUse},
        {QStringLiteral("weak-password"), AuthFailureReason::weakPassword},
        {QStringLiteral("user-disabled"), AuthFailureReason::userDisabled},
        {QStringLiteral("too-many-requests"), AuthFailureReason::tooManyRequests},
        {QStringLiteral("network-request-failed"), AuthFailureReason::network},
        {QStringLiteral("account-exists-with-different-credential"), AuthFailureReason::accountExistsWithOtherMethod},
        {QStringLiteral("operation-not-allowed"), AuthFailureReason::methodDisabled},
        {QStringLiteral("requires-recent-login"), AuthFailureReason::requiresRecentLogin},
        {QStringLiteral("popup-closed-by-user"), AuthFailureReason::cancelled},
        {QStringLiteral("cancelled-popup-request"), AuthFailureReason::cancelled},
        {QStringLiteral("web-context-canceled"), AuthFailureReason::cancelled},
        {QStringLiteral("web-context-cancelled"), AuthFailureReason::cancelled},
        {QStringLiteral("canceled"), AuthFailureReason::cancelled},
        {QStringLiteral("user-cancelled"), AuthFailureReason::cancelled},
    };
    return reasons.value(code, AuthFailureReason::unknown);
}

AppUser appUserFrom(const AccountUser& user) { return {user.uid, user.email, user.displayName, user.emailVerified}; }

namespace {

// In microseconds, the unit of lastSignInMicros and microsecondsSinceEpoch, so ensureRecentSignIn
// can compare them directly.
constexpr qint64 kRecentSignInMicros = 240LL * DateTime::kMicrosPerSecond;

std::optional<AppUser> appUserOf(const std::optional<AccountUser>& user) {
    if (!user) return std::nullopt;
    return appUserFrom(*user);
}

}  // namespace

FirebaseAuthRepository::FirebaseAuthRepository(std::shared_ptr<AccountService> service, std::shared_ptr<GoogleDesktopSignIn> google,
                                               Clock clock)
    : service_(std::move(service)), google_(std::move(google)), clock_(std::move(clock)) {}

// Delivers the current user synchronously, then registers one callable with both sources. Since
// push repeats the current user whether or not it changed, onUser must cope with hearing the same
// user twice.
state::Subscription FirebaseAuthRepository::watchUser(UserListener onUser, ErrorListener) {
    if (onUser) onUser(appUserOf(service_->currentUser()));
    auto forward = [onUser](const std::optional<AccountUser>& user) {
        if (onUser) onUser(appUserOf(user));
    };
    auto events = std::make_shared<state::Subscription>(service_->onUserChanged(forward));
    const int id = nextListener_++;
    pushListeners_[id] = forward;
    // The subscription holds the repository weakly, so a forgotten one does not keep it alive; if
    // the repository is gone, its listener map went with it.
    std::weak_ptr<FirebaseAuthRepository> weak = weak_from_this();
    // Released in the order they were made: the service's events, then the push channel.
    return state::Subscription([events, weak, id] {
        events->reset();
        if (auto self = weak.lock()) self->pushListeners_.erase(id);
    });
}

// Listeners may subscribe or unsubscribe while being called, so the loop walks a copy of the map.
// The count check skips those removed meanwhile: if listener 0 ends the subscription of listener
// 1, listener 1 is not called. Listeners added during the loop wait for the next push.
void FirebaseAuthRepository::push() {
    const auto user = service_->currentUser();
    const auto snapshot = pushListeners_;
    for (const auto& [id, listener] : snapshot)
        if (pushListeners_.count(id)) listener(user);
}

QList<SignInMethod> FirebaseAuthRepository::methods() const {
    QList<SignInMethod> out{SignInMethod::email};
    if (google_) out << SignInMethod::google;
    return out;
}

// The action is taken by value so that it, and the captures its coroutine reads, live in this
// frame until the await ends. self keeps the repository alive just as long.
QFuture<void> FirebaseAuthRepository::_guard(std::function<QFuture<void>()> action, bool report) {
    const auto self = shared_from_this();
    try {
        co_await action();
    } catch (const AuthFailure&) {
        // A reason already chosen inside the action passes through untouched; exceptions of other
        // types match neither clause and also reach the caller as they are.
        throw;
    } catch (const FirebaseError& e) {
        throw AuthFailure(authFailureFrom(e.code()), e.message());
    }
    // Reached only after success, so a failed operation pushes nothing.
    if (report) self->push();
}

QFuture<void> FirebaseAuthRepository::signInWithEmail(const QString& email, const QString& password) {
    auto service = service_;
    // Only the address is trimmed; spaces in a password may belong to it. The lambda takes copies
    // because the caller's references may end before the coroutine does.
    const QString address = email.trimmed();
    return _guard(
        [service, address, password]() -> QFuture<void> {
            try {
                co_await service->signInWithPassword(address, password);
            } catch (const FirebaseError& e) {
                // internal-error is not in the table and would become unknown in _guard; for a
                // password sign-in it is reported as wrong credentials instead.
                if (e.code() == QLatin1String("internal-error")) throw AuthFailure(AuthFailureReason::wrongCredentials, e.message());
                throw;
            }
        },
        true);
}

QFuture<void> FirebaseAuthRepository::registerWithEmail(const QString& email, const QString& password) {
    auto service = service_;
    const QString address = email.trimmed();
    return _guard(
        [service, address, password]() -> QFuture<void> {
            // Sign-up must finish first: the verification call takes no address and relies on the
            // account the service now holds.
            co_await service->signUp(address, password);
            co_await service->sendEmailVerification();
        },
        true);
}

QFuture<void> FirebaseAuthRepository::sendPasswordReset(const QString& email) {
    auto service = service_;
    const QString address = email.trimmed();
    return _guard([service, address] { return service->sendPasswordReset(address); });
}

QFuture<void> FirebaseAuthRepository::sendEmailVerification() {
    auto service = service_;
    return _guard([service] { return service->sendEmailVerification(); });
}

QFuture<void> FirebaseAuthRepository::refreshUser() {
    auto service = service_;
    std::weak_ptr<FirebaseAuthRepository> weak = weak_from_this();
    return _guard([service, weak]() -> QFuture<void> {
        // Signed out, this succeeds without a request or a push. That is why push is called at the
        // end of the lambda and not through report.
        if (!service->currentUser()) co_return;
        co_await service->reload();
        // Forced, so that the token is issued after the reload and can carry the account's new
        // state.
        co_await service->idToken(true);
        if (auto self = weak.lock()) self->push();
    });
}

// Email is refused with invalid_argument, a caller's mistake, not an AuthFailure. For Google, the
// desktop flow yields tokens that the account service then exchanges for a session; if the flow
// fails, the service is not called.
QFuture<void> FirebaseAuthRepository::signInWith(SignInMethod method) {
    if (method == SignInMethod::email)
        return async::failed<void>(std::make_exception_ptr(std::invalid_argument("Email has its own methods.")));
    auto service = service_;
    auto google = google_;
    return _guard(
        [service, google, method]() -> QFuture<void> {
            // Apple has no flow over REST here; no screen offers it.
            if (method == SignInMethod::apple || !google) throw AuthFailure(AuthFailureReason::unavailable);
            QFuture<GoogleTokens> flow = google->signIn();
            const GoogleTokens tokens = co_await flow;
            co_await service->signInWithIdp(tokens.idToken, tokens.accessToken, tokens.redirectUri);
        },
        true);
}

QFuture<void> FirebaseAuthRepository::signOut() {
    auto service = service_;
    return _guard([service] { return service->signOut(); }, true);
}

// Decides from the stored sign-in time without a request. An age of exactly 240 s passes, anything
// above fails, and an unknown time counts as too old.
QFuture<void> FirebaseAuthRepository::ensureRecentSignIn() {
    const auto& user = service_->currentUser();
    if (!user) return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::unavailable)));
    if (!user->lastSignInMicros)
        return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::requiresRecentLogin)));
    const qint64 since = clock_().microsecondsSinceEpoch() - *user->lastSignInMicros;
    if (since > kRecentSignInMicros)
        return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::requiresRecentLogin)));
    return async::done();
}

// Does not check the sign-in's age itself; a refusal with requires-recent-login arrives as
// requiresRecentLogin.
QFuture<void> FirebaseAuthRepository::deleteAccount() {
    auto service = service_;
    return _guard([service] { return service->deleteUser(); }, true);
}

QFuture<void> FirebaseAuthRepository::ensureFreshToken(bool force) {
    const auto self = shared_from_this();
    if (!self->service_->currentUser()) co_return;
    if (force) {
        co_await self->service_->idToken(true);
        co_return;
    }
    co_await self->service_->idToken(false);
    // Read again after the await, since the user may have signed out meanwhile.
    const auto& user = self->service_->currentUser();
    if (!user || !user->emailVerified) co_return;
    const Json claims = self->service_->claims();
    const auto verified = claims.find("email_verified");
    // A missing or non-boolean claim counts as unconfirmed; the type is checked before get reads
    // it. If the address was confirmed after the token was issued, emailVerified is true but the
    // claim is not, and one forced fetch follows.
    if (verified != claims.end() && verified->is_boolean() && verified->get<bool>()) co_return;
    co_await self->service_->idToken(true);
}

QFuture<QString> FirebaseAuthRepository::idToken() { return service_->idToken(false); }

const state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    QStringLiteral("authRepositoryProvider"), [](state::Ref& ref) -> std::shared_ptr<AuthRepository> {
        // Each input is watched, so a change of availability, endpoints or clock builds a new
        // repository.
        if (!ref.watch(firebaseAvailableProvider)) return OfflineAuthRepository::instance();
        const FirebaseEndpoints endpoints = ref.watch(firebaseEndpointsProvider);
        const Clock clock = ref.watch(clockProvider);
        auto store = defaultSessionStore(endpoints.projectId, endpoints.accountService.authority());
        auto service = std::make_shared<AccountService>(endpoints, store, clock);
        return std::make_shared<FirebaseAuthRepository>(service, buildGoogleDesktopSignIn(ref.watch(systemLauncherProvider)), clock);
    }};

const state::Provider<AsyncValue<std::optional<AppUser>>> currentUserProvider{
    QStringLiteral("currentUserProvider"), [](state::Ref& ref) {
        const auto repository = ref.watch(authRepositoryProvider);
        // The listeners hold a raw pointer to ref, so they must check this flag before using it.
        const auto alive = ref.aliveFlag();
        state::Ref* self = &ref;
        auto subscription = std::make_shared<state::Subscription>(repository->watchUser(
            [self, alive](const std::optional<AppUser>& user) {
                if (*alive) self->setSelf(AsyncValue<std::optional<AppUser>>::data(user));
            },
            [self, alive](std::exception_ptr error) {
                if (*alive) self->setSelf(AsyncValue<std::optional<AppUser>>::error(QStringLiteral("Anmeldestatus unlesbar"), error));
            }));
        // Ends the stream when the provider is disposed; the closure owns the subscription until
        // then.
        ref.onDispose([subscription] { subscription->reset(); });
        return AsyncValue<std::optional<AppUser>>::loading();
    }};
