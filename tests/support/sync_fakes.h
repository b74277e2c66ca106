/*
 * Implements the interfaces around the sync in memory, so a test decides when things happen and
 * what fails. The store stamps each written row with a rising counter, which later reads compare
 * against. Timers fire only while the test advances the clock, and events and user changes reach
 * listeners synchronously. Counters and call lists record what the sync asked for. Tests set the
 * public fields directly, before the call they are meant to affect.
 */
#pragma once

// Stand-ins for the sync's neighbours, for tests that need no emulator: an account's documents in
// memory (server times from a counter; reads and writes can fail or wait for the test), timers on a clock the
// test moves, lifecycle events the test sends, an auth repository with one user and a feedback
// repository that records what it forgets.

#include "await.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/services/firebase/remote_store.h"
#include "platform/async/coroutine.h"
#include "platform/async/timer_source.h"
#include "platform/desktop/app_lifecycle.h"
#include "platform/firebase/firebase_error.h"

#include <QHash>
#include <QMap>
#include <QPromise>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

// Reads and writes follow the same order: log the call, wait for the gate if set, ask for a
// failure code, then touch the data. A test can therefore see a call in the list while it is still
// held, and a failed write changes nothing.
class FakeStore final : public RemoteStore {
public:
    struct Doc {
        Json data;
        qint64 server = 0;
    };
    QHash<QString, QMap<QString, Doc>> tables;  // table -> id -> document
    qint64 serverNow = 1'700'000'000'000'000;    // microseconds; each write takes the next one
    // When unset, reads answer with the current counter instead.
    std::optional<qint64> readTime;              // answered as the first page's read time
    QStringList calls;                           // "put klassen", "read klassen", "deleteAll"
    // Answers an operation's failure code (empty: none) before it runs.
    std::function<QString(const QString& call)> failure;
    // While set, reads wait for it (the test finishes it).
    std::shared_ptr<QPromise<void>> gate;
    // While set, writes wait for it before they are taken.
    std::shared_ptr<QPromise<void>> putGate;

    // A coroutine: a failure thrown in the body ends up in the returned future. The mode and
    // account arguments have no effect, so rows are merged in either case.
    QFuture<PutResult> put(const QString&, const QString& table, const QList<Json>& rows, PutMode) override {
        const QString call = QStringLiteral("put ") + table;
        calls << call;
        // Copied before the first suspension, because reference parameters may no longer be valid
        // once the coroutine resumes.
        const QString name = table;
        const QList<Json> written = rows;
        if (putGate) {
            // The future is taken before waiting, so the wait does not depend on the gate member
            // staying set.
            const QFuture<void> waiting = putGate->future();
            co_await waiting;
        }
        if (const QString code = failure ? failure(call) : QString(); !code.isEmpty())
            throw FirebaseError(code, QStringLiteral("eingespielt"));
        for (const Json& row : written) {
            // Creates the document on first write; the null check below then turns it into an
            // object.
            Doc& doc = tables[name][json::qstr(row["id"])];
            if (doc.data.is_null()) doc.data = Json::object();
            // Merges field by field: writing {id, b} over {id, a} leaves {id, a, b}.
            for (const auto& [k, v] : row.items()) doc.data[k] = v;
            // Rows of one call get separate times. The first write ever gets
            // 1'700'000'000'000'001, the second ends in 2.
            doc.server = ++serverNow;
        }
        co_return PutResult{int(written.size()), 0, {}};
    }

    // Answers the rows written strictly after the given time, oldest first, or the whole table
    // when no time is given. With rows stamped 5, 6 and 7, asking since 6 returns only 7.
    QFuture<RemoteChanges> changedSince(const QString&, const QString& table, std::optional<qint64> since) override {
        const QString call = QStringLiteral("read ") + table;
        calls << call;
        if (gate) {
            const QFuture<void> waiting = gate->future();
            co_await waiting;
        }
        if (const QString code = failure ? failure(call) : QString(); !code.isEmpty())
            throw FirebaseError(code, QStringLiteral("eingespielt"));
        QList<RemoteRow> rows;
        for (const Doc& d : tables.value(table))
            if (!since || d.server > *since) rows << RemoteRow{d.data, d.server};
        std::sort(rows.begin(), rows.end(), [](const RemoteRow& a, const RemoteRow& b) { return a.serverMicros < b.serverMicros; });
        co_return RemoteChanges{rows, readTime ? readTime : std::optional<qint64>(serverNow)};
    }

    // Not a coroutine, so the failure is returned as a failed future rather than thrown. Neither
    // gate holds it. The counter is not reset, so documents written afterwards still get later
    // times than the deleted ones.
    QFuture<void> deleteAll(const QString&, const QStringList&) override {
        calls << QStringLiteral("deleteAll");
        if (const QString code = failure ? failure(QStringLiteral("deleteAll")) : QString(); !code.isEmpty())
            return async::failed<void>(std::make_exception_ptr(FirebaseError(code, QStringLiteral("eingespielt"))));
        tables.clear();
        return async::done();
    }
};

// Timers on a clock the test moves; microtasks run when the test drains them.
class FakeTimers final : public TimerSource {
public:
    // Shared by the timer list and the handle, so either side can see or change its state. The due
    // time is absolute on the fake clock, in milliseconds.
    struct Timer {
        qint64 due = 0;
        qint64 interval = 0;
        bool periodic = false;
        bool active = true;
        std::function<void()> fire;
    };
    class Handle final : public TimerHandle {
    public:
        explicit Handle(std::shared_ptr<Timer> t) : t_(std::move(t)) {}
        // Dropping the handle cancels the timer. The entry stays in the list but is skipped from
        // then on, so the owner must keep the handle for as long as the timer should run.
        ~Handle() override { t_->active = false; }
        bool isActive() const override { return t_->active; }

    private:
        std::shared_ptr<Timer> t_;
    };

    qint64 now = 0;
    std::vector<std::shared_ptr<Timer>> timers;
    std::vector<std::function<void()>> microtasks;

    std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool periodic, std::function<void()> fire) override {
        auto t = std::make_shared<Timer>(Timer{now + interval.count(), interval.count(), periodic, true, std::move(fire)});
        timers.push_back(t);
        return std::make_unique<Handle>(t);
    }
    void microtask(std::function<void()> task) override { microtasks.push_back(std::move(task)); }

    int active() const {
        return int(std::count_if(timers.begin(), timers.end(), [](const auto& t) { return t->active; }));
    }
    void runMicrotasks() {
        // Takes the queue away first: a task may queue another one while running, and that one
        // waits for the next call.
        auto tasks = std::move(microtasks);
        microtasks.clear();
        for (auto& t : tasks) t();
    }
    // Moves the clock, firing every timer due on the way, in order.
    void advance(qint64 ms) {
        // Worked example from time 0: with a periodic timer of 40 ms and a single one of 100 ms,
        // advancing by 100 fires at 40, 80 and 100, and leaves the periodic one due at 120. A
        // periodic interval must be above zero, or its due time would never pass the end.
        const qint64 end = now + ms;
        for (;;) {
            std::shared_ptr<Timer> next;
            // Searches afresh on each round, since a callback may start or cancel timers. On equal
            // due times the one started first wins.
            for (const auto& t : timers)
                if (t->active && t->due <= end && (!next || t->due < next->due)) next = t;
            if (!next) break;
            // The clock stands at the due time during the callback, so a timer started there
            // counts from that moment and can still fire within this advance.
            now = next->due;
            // Rescheduled or switched off before the callback runs, so a single timer already
            // reports itself inactive inside it.
            if (next->periodic)
                next->due += next->interval;
            else
                next->active = false;
            auto fire = next->fire;
            fire();
            // Lets posted continuations run before the next timer is chosen, because they may
            // start or cancel one. Queued microtasks are left for runMicrotasks().
            drainEvents();
        }
        now = end;
    }
};

// Passes events straight to the listeners. The unsubscribe callback uses this object, so it must
// outlive the subscriptions.
class FakeLifecycle final : public AppLifecycle {
public:
    std::map<int, std::function<void(LifecycleEvent)>> listeners;
    int next = 0;
    state::Subscription listen(std::function<void(LifecycleEvent)> l) override {
        const int id = next++;
        listeners[id] = std::move(l);
        return state::Subscription([this, id] { listeners.erase(id); });
    }
    void send(LifecycleEvent e) {
        // Iterates over a copy, so a listener may subscribe or unsubscribe while being called. One
        // removed during the round is still called in it.
        auto copy = listeners;
        for (auto& [id, l] : copy) l(e);
    }
};

// Holds one user that the test changes through set(). Sign-in, registration and mail calls succeed
// without effect; token, sign-out and deletion calls are counted.
class FakeAuth final : public AuthRepository {
public:
    std::optional<AppUser> user;
    std::map<int, UserListener> listeners;
    int next = 0;
    // Forced token requests count in both token counters.
    int freshTokens = 0, forcedTokens = 0, deleted = 0, signedOut = 0;
    bool recent = true;
    bool failDelete = false;

    void set(std::optional<AppUser> u) {
        // Stored before the listeners run, so one that reads the user sees the new value.
        user = std::move(u);
        auto copy = listeners;
        for (auto& [id, l] : copy) l(user);
    }
    state::Subscription watchUser(UserListener onUser, ErrorListener) override {
        const int id = next++;
        listeners[id] = onUser;
        // Reports the current user at once, even when there is none, before the caller has
        // received its subscription.
        onUser(user);
        return state::Subscription([this, id] { listeners.erase(id); });
    }
    QList<SignInMethod> methods() const override { return {SignInMethod::email}; }
    QFuture<void> signInWithEmail(const QString&, const QString&) override { return async::done(); }
    QFuture<void> registerWithEmail(const QString&, const QString&) override { return async::done(); }
    QFuture<void> sendPasswordReset(const QString&) override { return async::done(); }
    QFuture<void> sendEmailVerification() override { return async::done(); }
    QFuture<void> refreshUser() override { return async::done(); }
    QFuture<void> signInWith(SignInMethod) override { return async::done(); }
    // Only counts: the user stays set and no listener is told. A test that needs the change calls
    // set() itself.
    QFuture<void> signOut() override {
        ++signedOut;
        return async::done();
    }
    QFuture<void> ensureRecentSignIn() override {
        if (recent) return async::done();
        return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::requiresRecentLogin)));
    }
    // A deleted account is signed out, as the account service reports it.
    QFuture<void> deleteAccount() override {
        // Counts attempts, including those that fail; a failed deletion leaves the user signed in.
        ++deleted;
        if (failDelete) return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::unknown)));
        set(std::nullopt);
        return async::done();
    }
    QFuture<void> ensureFreshToken(bool force) override {
        ++freshTokens;
        forcedTokens += force ? 1 : 0;
        return async::done();
    }
};

// Hands all calls but forget() to the offline repository, so its answers apply; forget() succeeds
// and notes the account's ID.
class FakeFeedback final : public FeedbackRepository {
public:
    QStringList forgotten;
    QFuture<bool> isEnabled() override { return OfflineFeedbackRepository::instance()->isEnabled(); }
    QFuture<FeedbackState> check(const QString& uid) override { return OfflineFeedbackRepository::instance()->check(uid); }
    QFuture<void> send(const QString& uid, const FeedbackMessage& m) override { return OfflineFeedbackRepository::instance()->send(uid, m); }
    QFuture<void> forget(const QString& uid) override {
        forgotten << uid;
        return async::done();
    }
};

