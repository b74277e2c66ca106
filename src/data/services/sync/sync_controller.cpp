#include "data/services/sync/sync_controller.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/services/database/database_provider.h"
#include "data/services/database/table_codecs.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/firebase/remote_store.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"

#include <QDebug>

#include <functional>

namespace {

const QString kPermissionDenied = QStringLiteral("permission-denied");

bool isPermissionDenied(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FirebaseError& e) {
        return e.code() == kPermissionDenied;
    } catch (...) {
        return false;
    }
}

// Runs `operation` with a fresh ID token; refused for lack of permission, once more with a new one: the
// token may predate the confirmation of the e-mail address.
template <class T>
QFuture<T> withFreshToken(std::shared_ptr<AuthRepository> auth, std::function<QFuture<T>()> operation) {
    co_await auth->ensureFreshToken(false);
    std::exception_ptr refused;
    try {
        co_return co_await operation();
    } catch (...) {
        refused = std::current_exception();
    }
    if (!isPermissionDenied(refused)) std::rethrow_exception(refused);
    co_await auth->ensureFreshToken(true);
    co_return co_await operation();
}

// Finishes `promise` when `future` ends, whatever its outcome (a watcher, not then(): Qt 6.4 keeps only
// the last continuation of a future, and the caller's own then() must not silence this one).
QFuture<void> finishWith(QFuture<void> future, std::shared_ptr<QPromise<void>> promise) {
    try {
        co_await future;
    } catch (...) {
    }
    promise->finish();
}

// What a run whose build has ended gets from the store instead of an answer.
class BuildEnded : public std::runtime_error {
public:
    BuildEnded() : std::runtime_error("Die Anmeldung hat gewechselt") {}
};

template <class T>
QFuture<T> answerWhileLive(QFuture<T> answer, std::shared_ptr<const bool> live) {
    T value = co_await answer;
    if (!*live) throw BuildEnded();
    co_return value;
}

// The store as one build's engine sees it: once the build has ended (signed out, another account, the
// account deleted), nothing more is sent and an answer that arrives afterwards is refused, so the run
// under way stops at its next step without writing what it read or marking what it sent. Deleting the
// account's documents is the teacher's own request and passes unchecked.
class BuildStore final : public RemoteStore {
public:
    BuildStore(std::shared_ptr<RemoteStore> store, std::shared_ptr<const bool> live)
        : store_(std::move(store)), live_(std::move(live)) {}

    QFuture<PutResult> put(const QString& uid, const QString& table, const QList<Json>& rows, PutMode mode) override {
        if (!*live_) return async::failed<PutResult>(std::make_exception_ptr(BuildEnded()));
        return answerWhileLive(store_->put(uid, table, rows, mode), live_);
    }
    QFuture<RemoteChanges> changedSince(const QString& uid, const QString& table, std::optional<qint64> sinceMicros) override {
        if (!*live_) return async::failed<RemoteChanges>(std::make_exception_ptr(BuildEnded()));
        return answerWhileLive(store_->changedSince(uid, table, sinceMicros), live_);
    }
    QFuture<void> deleteAll(const QString& uid, const QStringList& tables) override { return store_->deleteAll(uid, tables); }

private:
    std::shared_ptr<RemoteStore> store_;
    std::shared_ptr<const bool> live_;
};

}  // namespace

SyncFailure syncFailureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FirebaseError& e) {
        const QString& code = e.code();
        if (code == QLatin1String("unavailable") || code == QLatin1String("deadline-exceeded")) return SyncFailure::offline;
        if (code == kPermissionDenied || code == QLatin1String("unauthenticated")) return SyncFailure::denied;
    } catch (...) {
    }
    return SyncFailure::unknown;
}

std::shared_ptr<SyncController> SyncController::create(state::ProviderContainer& container) {
    std::shared_ptr<SyncController> controller(new SyncController(container));
    controller->attach();
    return controller;
}

SyncController::SyncController(state::ProviderContainer& container) : container_(container) {}

SyncController::~SyncController() { releaseBuild(); }

void SyncController::attach() {
    timers_ = container_.read(timerSourceProvider);
    clock_ = container_.read(clockProvider);
    // Also while no account syncs: an edit stamped before the push mark is pushed by the next run.
    lateWrites_ = SyncEngine::watchWrites(*container_.read(databaseProvider), clock_, this);
    if (!container_.read(firebaseAvailableProvider)) {
        setStatus({SyncPhase::unavailable});
        return;
    }
    const std::weak_ptr<SyncController> weak = weak_from_this();
    userSubscription_ = container_.listen<AsyncValue<std::optional<AppUser>>>(
        currentUserProvider,
        [weak](const AsyncValue<std::optional<AppUser>>& value) {
            const auto self = weak.lock();
            if (!self || self->disposed_) return;
            // While loading or failed the last known user counts.
            if (value.hasValue()) {
                const auto& user = value.value();
                self->lastUser_ = user ? UserKey{user->uid, user->emailVerified, true} : UserKey{};
            }
            if (self->builtFor_ == self->lastUser_) return;
            self->builtFor_ = self->lastUser_;
            self->build();
        },
        true);
}

void SyncController::dispose() {
    disposed_ = true;
    userSubscription_.reset();
    releaseBuild();
}

void SyncController::releaseBuild() {
    if (buildLive_) *buildLive_ = false;
    periodic_.reset();
    lifecycle_.reset();
    QObject::disconnect(tableUpdates_);
    cancelDebounce();
}

void SyncController::cancelDebounce() { debounce_.reset(); }

void SyncController::setStatus(const SyncStatus& status) {
    if (disposed_ || status == status_) return;
    status_ = status;
    emit statusChanged();
}

void SyncController::build() {
    releaseBuild();
    buildLive_ = std::make_shared<bool>(true);
    // A run queued for the previous build is not this one's.
    rerun_ = rerunPull_ = false;
    const UserKey user = *builtFor_;
    if (!user.signedIn) {
        uid_.reset();
        setStatus({SyncPhase::signedOut});
        return;
    }
    if (!user.confirmed) {
        uid_.reset();
        setStatus({SyncPhase::waitingForConfirmation});
        return;
    }
    uid_ = user.uid;
    db_ = container_.read(databaseProvider);
    engine_ = SyncEngine::create(db_, std::make_shared<BuildStore>(container_.read(remoteStoreProvider), buildLive_), clock_);
    syncedTables_.clear();
    for (const auto& codec : tableCodecs(*db_)) syncedTables_.insert(codec->name());

    const std::weak_ptr<SyncController> weak = weak_from_this();
    periodic_ = timers_->start(kPeriod, true, [weak] {
        if (const auto self = weak.lock()) self->syncNow(true);
    });
    lifecycle_ = container_.read(appLifecycleProvider)->listen([weak](LifecycleEvent event) {
        const auto self = weak.lock();
        if (!self) return;
        if (event == LifecycleEvent::resumed)
            self->syncNow(true);
        else
            self->pushPending();
    });
    tableUpdates_ = QObject::connect(db_.get(), &sql::Database::tablesChanged, this,
                                     [this](const QSet<QString>& tables) { changed(tables); });
    timers_->microtask([weak] {
        const auto self = weak.lock();
        if (self && !self->disposed_) self->syncNow(true);
    });
    setStatus({SyncPhase::idle});
}

QFuture<void> SyncController::syncNow(bool pull) {
    if (!engine_ || !uid_) return async::done();
    if (running_) {
        rerun_ = true;
        rerunPull_ = rerunPull_ || pull;
        return current_;
    }
    current_ = run(engine_, *uid_, pull);
    return current_;
}

QFuture<void> SyncController::run(std::shared_ptr<SyncEngine> engine, QString uid, bool pull) {
    const auto self = shared_from_this();
    const std::shared_ptr<const bool> live = buildLive_;
    running_ = true;
    setStatus(status_.copyWith(SyncPhase::syncing));

    std::exception_ptr error;
    SyncResult result = SyncResult::done;
    try {
        result = co_await self->syncWithFreshToken(engine, uid, pull);
    } catch (...) {
        error = std::current_exception();
    }
    // A run whose build has ended (signed out, another account, the account deleted) reports to no one:
    // the status is the new build's.
    if (*live && !error) {
        if (result == SyncResult::done)
            setStatus({SyncPhase::idle, clock_(), std::nullopt, engine->unsyncable()});
        else
            setStatus({SyncPhase::otherAccount});
    } else if (*live) {
        qDebug().noquote() << QStringLiteral("Sync fehlgeschlagen: ") + syncErrorText(error);
        setStatus(status_.copyWith(SyncPhase::failed, syncFailureOf(error)));
    }
    running_ = false;

    // Only the current build's requests are queued (a build drops the previous one's): they run for its user.
    if (rerun_ && !disposed_ && uid_) {
        const bool again = rerunPull_;
        rerun_ = rerunPull_ = false;
        co_await self->syncNow(again);
    }
}

QFuture<SyncResult> SyncController::syncWithFreshToken(std::shared_ptr<SyncEngine> engine, QString uid, bool pull) {
    return withFreshToken<SyncResult>(container_.read(authRepositoryProvider),
                                      [engine, uid, pull] { return engine->sync(uid, pull); });
}

QFuture<void> SyncController::deleteCloudDataWithFreshToken(std::shared_ptr<SyncEngine> engine, QString uid) {
    return withFreshToken<void>(container_.read(authRepositoryProvider), [engine, uid] { return engine->deleteCloudData(uid); });
}

// Callers take the flag in the same pass as their last look at it: a co_await in between would let a
// timer or a button start a run first.
void SyncController::hold() {
    running_ = holding_ = true;
    cancelDebounce();
    held_ = std::make_shared<QPromise<void>>();
    held_->start();
    current_ = held_->future();
}

QFuture<void> SyncController::release(Release how) {
    running_ = holding_ = false;
    const bool queued = rerun_, pull = rerunPull_;
    rerun_ = rerunPull_ = false;
    QFuture<void> next = async::done();
    if (queued && how != Release::dropRequests && uid_ && !disposed_)
        next = syncNow(pull);
    else if (how == Release::asChange)
        scheduleChangePush();
    // Who asked for a run during the hold waits for the run that follows it.
    finishWith(next, std::exchange(held_, nullptr));
    return next;
}

QFuture<void> SyncController::deleteAccount() {
    const auto self = shared_from_this();
    const auto auth = container_.read(authRepositoryProvider);
    co_await auth->ensureRecentSignIn();
    if (!engine_ || !db_ || !uid_) throw AuthFailure(AuthFailureReason::unavailable);
    while (self->running_) co_await self->timers_->delay(kWaitStep);
    if (!engine_ || !db_ || !uid_) throw AuthFailure(AuthFailureReason::unavailable);
    const auto engine = engine_;
    const auto db = db_;
    const QString uid = *uid_;
    self->hold();

    std::exception_ptr error;
    bool accountFailed = false;
    try {
        co_await self->deleteCloudDataWithFreshToken(engine, uid);
        const auto feedback = container_.read(feedbackRepositoryProvider);
        co_await feedback->forget(uid);
        co_await SyncEngine::forgetAccount(*db);
        try {
            co_await auth->deleteAccount();
        } catch (...) {
            error = std::current_exception();
            accountFailed = true;
        }
        if (accountFailed) co_await auth->signOut();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    // The account is gone or going: nothing asked for meanwhile may run against it.
    self->release(Release::dropRequests);
    if (error) std::rethrow_exception(error);
}

QFuture<void> SyncController::eraseDeviceData() { return eraseHeld(false); }

QFuture<void> SyncController::forgetDeviceAndSync() { return eraseHeld(true); }

QFuture<void> SyncController::eraseHeld(bool onlySignedIn) {
    const auto self = shared_from_this();
    while (self->running_) co_await self->timers_->delay(kWaitStep);
    const auto engine = self->uid_ ? self->engine_ : nullptr;
    if (onlySignedIn && !engine) co_return;
    // Held like a run, so that no timer, change or button starts a run into a half-erased database;
    // signed in, what they ask for meanwhile is dropped: the full run below loads everything.
    self->hold();
    std::exception_ptr error;
    try {
        if (engine) {
            co_await engine->forgetDevice();
        } else {
            const auto db = self->container_.read(databaseProvider);
            co_await SyncEngine::eraseDevice(*db);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error || !engine) {
        // Erased here only (or not at all): a run asked for meanwhile, such as the first one of an
        // account confirmed during the erase, starts now.
        self->release(Release::runRequested);
        if (error) std::rethrow_exception(error);
        co_return;
    }
    self->running_ = self->holding_ = false;
    self->rerun_ = self->rerunPull_ = false;
    const QFuture<void> reload = self->syncNow(true);
    finishWith(reload, std::exchange(self->held_, nullptr));
    co_await reload;
}

QFuture<void> SyncController::exclusive(std::function<QFuture<void>()> job) {
    const auto self = shared_from_this();
    while (self->running_) co_await self->timers_->delay(kWaitStep);
    self->hold();
    std::exception_ptr error;
    try {
        const QFuture<void> work = job();
        co_await work;
    } catch (...) {
        error = std::current_exception();
    }
    self->release(Release::asChange);
    if (error) std::rethrow_exception(error);
}

QFuture<bool> SyncController::pullHeld() {
    const auto self = shared_from_this();
    if (!holding_ || !engine_ || !uid_) co_return false;
    const auto engine = engine_;
    const QString uid = *uid_;
    try {
        const QFuture<SyncResult> pulling = withFreshToken<SyncResult>(container_.read(authRepositoryProvider),
                                                                       [engine, uid] { return engine->pullOnly(uid); });
        co_return co_await pulling == SyncResult::done;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Sync: Abgleich vor dem Zurückspielen fehlgeschlagen: ") +
                                  syncErrorText(std::current_exception());
    }
    co_return false;
}

void SyncController::scheduleChangePush() {
    if (!uid_ || !engine_ || disposed_) return;
    if (running_) {
        rerun_ = true;
        return;
    }
    const std::weak_ptr<SyncController> weak = weak_from_this();
    debounce_ = timers_->start(kDebounce, false, [weak] {
        if (const auto self = weak.lock()) self->syncNow(false);
    });
}

void SyncController::changed(const QSet<QString>& tables) {
    if (!tables.intersects(syncedTables_)) return;
    // What a hold writes counts once, when it ends.
    if (holding_) return;
    scheduleChangePush();
}

void SyncController::pushPending() {
    if (!debounce_ || !debounce_->isActive()) return;
    cancelDebounce();
    syncNow(false);
}

const state::Provider<std::shared_ptr<SyncController>> syncControllerProvider{
    QStringLiteral("syncControllerProvider"), [](state::Ref& ref) {
        auto controller = SyncController::create(ref.container());
        ref.onDispose([controller] { controller->dispose(); });
        return controller;
    }};
