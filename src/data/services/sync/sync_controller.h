#pragma once

// Decides when the sync engine runs and publishes what the screens show about it. It syncs only while
// the hosted backend is available and a signed-in account has confirmed its e-mail address: a full run
// at once, every 300 s and on resume; a push 5 s after the last local change to a synced table; a
// pending push at once when the program is hidden. Runs never overlap: one asked for during a run is
// folded into one queued run (with a pull when any request wanted one). Erasing, deleting the account and
// any job run through exclusive() hold the same run flag, so no run starts into their half-done work.
//
// The controller object lives as long as its provider (the whole run) and keeps its fields across
// rebuilds; it builds again only when the pair (user id, e-mail confirmed) changes, releasing the
// previous build's timer, lifecycle listener and table subscription first. A build's end also ends what
// it started: a run still under way for it changes no status, gets no more answers from the store (so it
// writes nothing more into the database), and the run queued behind it is dropped.

#include "data/services/sync/sync_engine.h"
#include "platform/async/timer_source.h"
#include "platform/desktop/app_lifecycle.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

enum class SyncPhase { unavailable, signedOut, waitingForConfirmation, idle, syncing, failed, otherAccount };
enum class SyncFailure { offline, denied, unknown };

// "unavailable" and "deadline-exceeded" are offline, "permission-denied" and "unauthenticated" denied,
// anything else (and an error without code) unknown.
SyncFailure syncFailureOf(std::exception_ptr error);

struct SyncStatus {
    SyncPhase phase = SyncPhase::unavailable;
    std::optional<DateTime> lastSync{};   // when the last run completed with done
    std::optional<SyncFailure> failure{}; // phase failed only
    int unsyncable = 0;                   // rows the last completed run had to leave out (ids no document can have)

    SyncStatus copyWith(SyncPhase p, std::optional<SyncFailure> f = std::nullopt) const {
        return {p, lastSync, f, unsyncable};
    }
    friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

class AppDatabase;
class SyncEngine;

class SyncController : public QObject, public std::enable_shared_from_this<SyncController> {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kPeriod{300};
    static constexpr std::chrono::seconds kDebounce{5};
    static constexpr std::chrono::milliseconds kWaitStep{100};

    // Made by syncControllerProvider; `container` outlives it.
    static std::shared_ptr<SyncController> create(state::ProviderContainer& container);
    ~SyncController() override;

    const SyncStatus& status() const { return status_; }

    // Starts a run, or queues one behind the running run and answers the running run's future.
    QFuture<void> syncNow(bool pull = true);
    // Deletes the account's documents, its feedback bookkeeping, the local sync bookkeeping and the
    // account itself; the local data stays. Fails with AuthFailure or the failed step's error.
    QFuture<void> deleteAccount();
    // Erases every synced table here; with a confirmed account signed in, loads its data again.
    QFuture<void> eraseDeviceData();
    // Erases this device's data and loads the signed-in account's (the remedy for otherAccount); waits
    // for a run in progress first.
    QFuture<void> forgetDeviceAndSync();
    // Runs `job` once no run is in progress, holding the run flag meanwhile (runs asked for meanwhile wait);
    // on release it counts as one local change.
    QFuture<void> exclusive(std::function<QFuture<void>()> job);
    // Inside an exclusive() job: pulls the confirmed account's documents (no push), so that the job
    // sees what the account holds. False without such an account, for another account's database or
    // when the account cannot be reached (logged).
    QFuture<bool> pullHeld();

    // The provider's end: no more builds, timers, listeners or status changes.
    void dispose();

signals:
    void statusChanged();

private:
    explicit SyncController(state::ProviderContainer& container);
    void attach();
    void build();
    void releaseBuild();
    void setStatus(const SyncStatus& status);
    QFuture<void> run(std::shared_ptr<SyncEngine> engine, QString uid, bool pull);
    QFuture<SyncResult> syncWithFreshToken(std::shared_ptr<SyncEngine> engine, QString uid, bool pull);
    QFuture<void> deleteCloudDataWithFreshToken(std::shared_ptr<SyncEngine> engine, QString uid);
    void changed(const QSet<QString>& tables);
    void pushPending();
    void cancelDebounce();
    // Takes the run flag (no run may be in progress); until release() syncNow answers the hold's future.
    void hold();
    // Gives the flag back. A run asked for meanwhile starts now, unless `release` drops it; with
    // asChange, when none was asked, what the hold wrote is pushed after the debounce like a local
    // change. Ends what syncNow answered during the hold with the run that follows it.
    enum class Release { dropRequests, runRequested, asChange };
    QFuture<void> release(Release how);
    // A push after the debounce, or a queued run when a run is in progress (only while built).
    void scheduleChangePush();
    // Erases the device's data holding the run flag once no run is in progress; signed in and confirmed,
    // then a full run. `onlySignedIn`: without a confirmed account it does nothing.
    QFuture<void> eraseHeld(bool onlySignedIn);

    state::ProviderContainer& container_;
    std::shared_ptr<TimerSource> timers_;
    Clock clock_;
    SyncStatus status_;
    bool disposed_ = false;

    // What the build watches: the pair of the current user (or of the last one while loading).
    struct UserKey {
        QString uid;
        bool confirmed = false;
        bool signedIn = false;
        friend bool operator==(const UserKey&, const UserKey&) = default;
    };
    std::optional<UserKey> builtFor_;
    UserKey lastUser_;
    state::Subscription userSubscription_;

    std::shared_ptr<SyncEngine> engine_;
    std::shared_ptr<AppDatabase> db_;
    std::optional<QString> uid_;
    bool running_ = false;
    bool holding_ = false;  // running_ is held by an erase or an exclusive job, not by a run
    std::shared_ptr<QPromise<void>> held_;
    bool rerun_ = false;
    bool rerunPull_ = false;
    QFuture<void> current_;
    std::unique_ptr<TimerHandle> debounce_;
    QSet<QString> syncedTables_;
    QMetaObject::Connection lateWrites_;  // SyncEngine::watchWrites, for the whole run

    // Released before every build.
    std::shared_ptr<bool> buildLive_;  // true until the build ends; a run and its engine's store hold it
    std::unique_ptr<TimerHandle> periodic_;
    state::Subscription lifecycle_;
    QMetaObject::Connection tableUpdates_;

    friend struct SyncControllerAccess;
};

// The one sync controller of the run; the root view listens to it for the whole run.
extern const state::Provider<std::shared_ptr<SyncController>> syncControllerProvider;
