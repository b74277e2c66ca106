#include "data/repositories/auth_repository.h"

#include "data/services/firebase/firebase_available.h"
#include "platform/async/coroutine.h"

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

const state::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    QStringLiteral("authRepositoryProvider"), [](state::Ref& ref) -> std::shared_ptr<AuthRepository> {
        // The backend's repository comes with the sign-in; until then every run is without account.
        ref.watch(firebaseAvailableProvider);
        return OfflineAuthRepository::instance();
    }};

const state::Provider<AsyncValue<std::optional<AppUser>>> currentUserProvider{
    QStringLiteral("currentUserProvider"), [](state::Ref& ref) {
        const auto repository = ref.watch(authRepositoryProvider);
        const auto alive = ref.aliveFlag();
        state::Ref* self = &ref;
        auto subscription = std::make_shared<state::Subscription>(repository->watchUser(
            [self, alive](const std::optional<AppUser>& user) {
                if (*alive) self->setSelf(AsyncValue<std::optional<AppUser>>::data(user));
            },
            [self, alive](std::exception_ptr error) {
                if (*alive) self->setSelf(AsyncValue<std::optional<AppUser>>::error(QStringLiteral("Anmeldestatus unlesbar"), error));
            }));
        ref.onDispose([subscription] { subscription->reset(); });
        return AsyncValue<std::optional<AppUser>>::loading();
    }};
