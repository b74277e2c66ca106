#include "sync_fakes.h"

#include "await.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/services/backup/held_restore.h"
#include "data/services/database/database_provider.h"
#include "data/services/database/table_codecs.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "platform/sql/sql_error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <map>

using namespace Qt::StringLiterals;

namespace {

QStringList g_lines;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_lines << message; }

AppUser confirmed(const QString& uid = u"u1"_s) { return AppUser{uid, u"a@example.org"_s, std::nullopt, true}; }

class SyncControllerTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
    std::shared_ptr<FakeFeedback> feedback = std::make_shared<FakeFeedback>();
    std::unique_ptr<state::ProviderContainer> container;
    std::shared_ptr<SyncController> controller;
    QList<SyncStatus> statuses;
    DateTime now = DateTime::local(2025, 3, 10, 14, 5);
    QtMessageHandler previous = nullptr;

    void SetUp() override {
        g_lines.clear();
        previous = qInstallMessageHandler(collect);
    }
    void TearDown() override {
        controller.reset();
        container.reset();
        qInstallMessageHandler(previous);
    }

    // A case of its own: a new database file, an empty store and a confirmed user, the controller started.
    void startCase(const char* name) {
        controller.reset();
        container.reset();
        store = std::make_shared<FakeStore>();
        auth->user = confirmed();
        start(true, QString::fromLatin1(name) + u".sqlite"_s);
    }
    void start(bool available = true, const QString& file = u"c.sqlite"_s) {
        container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            firebaseAvailableProvider.overrideWithValue(available),
            databaseProviderOverride(dir.file(file)),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(lifecycle)),
            feedbackRepositoryProvider.overrideWithValue(std::static_pointer_cast<FeedbackRepository>(feedback)),
            clockProvider.overrideWithValue([this] { return now; }),
        });
        controller = container->read(syncControllerProvider);
        QObject::connect(controller.get(), &SyncController::statusChanged, [this] { statuses << controller->status(); });
    }
    SyncPhase phase() const { return controller->status().phase; }
    // Lets the runs under way finish.
    void settle() {
        timers->runMicrotasks();
        processEventsUntil([&] { return phase() != SyncPhase::syncing && timers->microtasks.empty(); }, 20'000);
        drainEvents();
    }
    int count(const QString& call) const { return int(store->calls.count(call)); }
    void localChange() {
        await(container->read(databaseProvider)->run([](sql::Session& s) {
            s.exec(u"INSERT INTO klassen (id, updated_at, title, stufen, jahresplan_ohne_faecher, sort_index) VALUES (?, ?, 'x', '', '', 0)"_s,
                   {QUuid::createUuid().toString(QUuid::WithoutBraces), u"2025-03-10T23:00:00.000Z"_s});
        }));
    }
};

}  // namespace

TEST_F(SyncControllerTest, PhasesFollowAvailabilityAndTheUser) {
    start(false);
    EXPECT_EQ(phase(), SyncPhase::unavailable);
    EXPECT_EQ(timers->active(), 0);
    controller.reset();
    container.reset();

    struct Case {
        std::optional<AppUser> user;
        SyncPhase phase;
    };
    const std::vector<Case> cases = {
        {std::nullopt, SyncPhase::signedOut},
        {AppUser{u"u1"_s, std::nullopt, std::nullopt, false}, SyncPhase::waitingForConfirmation},
    };
    for (const auto& c : cases) {
        auth->user = c.user;
        start();
        EXPECT_EQ(phase(), c.phase);
        await(controller->syncNow());
        EXPECT_TRUE(store->calls.isEmpty());
        controller.reset();
        container.reset();
    }

    // Confirmed: idle without time, then at once a full run; idle with the run's time afterwards.
    auth->user = confirmed();
    start();
    EXPECT_EQ(phase(), SyncPhase::idle);
    EXPECT_FALSE(controller->status().lastSync);
    settle();
    ASSERT_GE(statuses.size(), 2);
    EXPECT_EQ(statuses[statuses.size() - 2].phase, SyncPhase::syncing);
    EXPECT_EQ(controller->status(), (SyncStatus{SyncPhase::idle, DateTime::local(2025, 3, 10, 14, 5), std::nullopt}));
    EXPECT_EQ(count(u"read klassen"_s), 1);
    EXPECT_EQ(auth->freshTokens, 1);

    // A new display name is no new pair: no rebuild, the timers stay.
    const int active = timers->active();
    auth->set(AppUser{u"u1"_s, u"a@example.org"_s, u"Anna"_s, true});
    EXPECT_EQ(timers->active(), active);
    EXPECT_EQ(phase(), SyncPhase::idle);
    // Signing out ends the build's timers; syncNow does nothing; erasing stays local.
    auth->set(std::nullopt);
    EXPECT_EQ(phase(), SyncPhase::signedOut);
    EXPECT_EQ(timers->active(), 0);
    store->calls.clear();
    await(controller->syncNow());
    localChange();
    await(controller->eraseDeviceData());
    EXPECT_TRUE(store->calls.isEmpty());
}

// Requests during a run fold into one queued run, with a pull when any wanted one; the caller waits
// for the running run. Local changes during a run queue a push-only run.
TEST_F(SyncControllerTest, RequestsDuringARunFoldIntoOneRun) {
    auth->user = confirmed();
    start();
    settle();
    store->calls.clear();

    struct Case {
        const char* name;
        std::function<void(SyncController&)> during;
        int pulls;  // reads of klassen in the run and the queued run
        int runs;  // the running run and the one queued behind it (the last request below queues it)
    };
    const std::vector<Case> cases = {
        {"three requests, one with pull", [](SyncController& c) { c.syncNow(false); c.syncNow(true); c.syncNow(false); }, 2, 2},
        {"requests without pull", [](SyncController& c) { c.syncNow(false); c.syncNow(false); }, 1, 2},
        {"a local change", [this](SyncController&) { localChange(); }, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->calls.clear();
        const int tokensBefore = auth->freshTokens;
        store->gate = std::make_shared<QPromise<void>>();
        store->gate->start();
        const QFuture<void> first = controller->syncNow(true);
        processEventsUntil([&] { return count(u"read klassen"_s) == 1; });
        EXPECT_EQ(phase(), SyncPhase::syncing);
        c.during(*controller);
        drainEvents();
        const QFuture<void> queued = controller->syncNow(false);
        EXPECT_FALSE(queued.isFinished());
        auto gate = std::exchange(store->gate, nullptr);
        gate->finish();
        await(first, 20'000);
        settle();
        EXPECT_EQ(count(u"read klassen"_s), c.pulls);
        EXPECT_EQ(count(u"read profil"_s), c.pulls);
        EXPECT_EQ(auth->freshTokens - tokensBefore, c.runs);  // one fresh token per run
    }
}

// Changes start a push 5 s after the last one; hiding flushes a pending push; resume and the 300 s
// timer start full runs.
TEST_F(SyncControllerTest, DebounceHideResumeAndTimer) {
    auth->user = confirmed();
    start();
    settle();
    store->calls.clear();

    localChange();
    drainEvents();
    timers->advance(3000);
    localChange();
    drainEvents();
    timers->advance(4900);
    settle();
    EXPECT_TRUE(store->calls.isEmpty());
    timers->advance(100);
    settle();
    EXPECT_EQ(count(u"put klassen"_s), 1);
    EXPECT_EQ(count(u"read klassen"_s), 0);

    store->calls.clear();
    lifecycle->send(LifecycleEvent::hidden);
    settle();
    EXPECT_TRUE(store->calls.isEmpty());  // nothing pending
    localChange();
    drainEvents();
    lifecycle->send(LifecycleEvent::hidden);
    settle();
    EXPECT_EQ(count(u"put klassen"_s), 1);
    timers->advance(6000);
    settle();
    EXPECT_EQ(count(u"put klassen"_s), 1);  // the flushed push is not repeated

    store->calls.clear();
    lifecycle->send(LifecycleEvent::resumed);
    settle();
    EXPECT_EQ(count(u"read klassen"_s), 1);
    timers->advance(300'000);
    settle();
    EXPECT_EQ(count(u"read klassen"_s), 2);
}

// Failures become a phase with a reason and one log line; "permission-denied" is tried once more
// with a new token; lastSync survives.
TEST_F(SyncControllerTest, FailuresAndTheForcedTokenRetry) {
    auth->user = confirmed();
    start();
    settle();
    const auto lastSync = controller->status().lastSync;
    ASSERT_TRUE(lastSync);

    struct Case {
        QString code;  // empty: an error without code
        int refusals;  // how many runs of the engine fail
        SyncStatus expected;
        int forced;
    };
    const std::vector<Case> cases = {
        {u"unavailable"_s, 1, {SyncPhase::failed, lastSync, SyncFailure::offline}, 0},
        {u"deadline-exceeded"_s, 1, {SyncPhase::failed, lastSync, SyncFailure::offline}, 0},
        {u"unauthenticated"_s, 1, {SyncPhase::failed, lastSync, SyncFailure::denied}, 0},
        {u"permission-denied"_s, 2, {SyncPhase::failed, lastSync, SyncFailure::denied}, 1},
        {u"permission-denied"_s, 1, {SyncPhase::idle, DateTime::local(2025, 3, 10, 14, 5), std::nullopt}, 1},
        {u"internal"_s, 1, {SyncPhase::failed, lastSync, SyncFailure::unknown}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        int left = c.refusals;
        store->failure = [&](const QString& call) { return call == u"read klassen"_s && left-- > 0 ? c.code : QString(); };
        const int forcedBefore = auth->forcedTokens;
        g_lines.clear();
        await(controller->syncNow(), 20'000);
        settle();
        EXPECT_EQ(controller->status(), c.expected);
        EXPECT_EQ(auth->forcedTokens - forcedBefore, c.forced);
        EXPECT_EQ(g_lines.filter(u"Sync fehlgeschlagen: "_s).size(), c.expected.phase == SyncPhase::failed ? 1 : 0);
        if (c.expected.phase == SyncPhase::failed) {
            EXPECT_EQ(g_lines.filter(u"Sync fehlgeschlagen: "_s).first(), u"Sync fehlgeschlagen: "_s + c.code + u" eingespielt"_s);
        }
    }
    store->failure = {};

    // Another account's database: otherAccount, and forgetDeviceAndSync brings this account's data.
    await(container->read(databaseProvider)->run([](sql::Session& s) { s.exec(u"UPDATE sync_state SET value = 'other' WHERE key = 'owner'"_s); }));
    await(controller->syncNow());
    EXPECT_EQ(phase(), SyncPhase::otherAccount);
    // While it erases, no request starts a run into the half-erased database.
    const QFuture<void> forgotten = controller->forgetDeviceAndSync();
    controller->syncNow(false);
    EXPECT_EQ(phase(), SyncPhase::otherAccount);
    await(forgotten, 20'000);
    settle();
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// Deleting the account: refused without a recent sign-in before anything is deleted; otherwise the
// documents, the feedback bookkeeping, the local bookkeeping and the account go; a failed account
// deletion signs out. Erasing waits for a running run and ends with a full run.
TEST_F(SyncControllerTest, DeleteAccountAndEraseDeviceData) {
    auth->user = confirmed();
    start();
    settle();
    store->calls.clear();

    auth->recent = false;
    EXPECT_THROW(await(controller->deleteAccount()), AuthFailure);
    EXPECT_TRUE(store->calls.isEmpty());
    auth->recent = true;
    auth->failDelete = true;
    EXPECT_THROW(await(controller->deleteAccount()), AuthFailure);
    EXPECT_EQ(store->calls, QStringList{u"deleteAll"_s});
    EXPECT_EQ(feedback->forgotten, QStringList{u"u1"_s});
    EXPECT_EQ(auth->signedOut, 1);
    EXPECT_FALSE(await(container->read(databaseProvider)->run([](sql::Session& s) { return s.selectFirst(u"SELECT key FROM sync_state"_s).has_value(); })));

    // Erase during a run: waits in 100 ms steps, then erases and loads the account's data.
    localChange();
    settle();
    store->calls.clear();
    store->gate = std::make_shared<QPromise<void>>();
    store->gate->start();
    controller->syncNow(true);
    processEventsUntil([&] { return count(u"read klassen"_s) == 1; });
    const QFuture<void> erased = controller->eraseDeviceData();
    timers->advance(300);
    EXPECT_FALSE(erased.isFinished());
    std::exchange(store->gate, nullptr)->finish();
    processEventsUntil([&] { return phase() != SyncPhase::syncing; });
    for (int i = 0; i < 50 && !erased.isFinished(); ++i) {
        timers->advance(100);
        timers->runMicrotasks();
        drainEvents();
    }
    await(erased, 20'000);
    EXPECT_EQ(count(u"read klassen"_s), 2);
    EXPECT_EQ(await(container->read(databaseProvider)->run([](sql::Session& s) {
                  return s.selectFirst(u"SELECT count(*) AS n FROM klassen"_s)->integer(u"n");
              })),
              int(store->tables.value(u"klassen"_s).size()));
}

// A run held at its pull or at its push while the teacher signs out, switches to another account or
// deletes the account: the status is the new user's at once and stays so once the held run ends. A run
// whose user is gone writes nothing more into the database, and the run queued behind it for that user
// is dropped; the deletion waits for the run (and the run queued behind it), then signs out.
TEST_F(SyncControllerTest, ARunThatOutlivesItsUserChangesNoStatus) {
    enum class Held { pull, push };
    enum class Change { signOut, otherAccount, deleteAccount };
    struct Case {
        const char* name;
        Held held;
        Change change;
        QStringList atOnce;  // the phases the change sets while the run is held
        QStringList after;   // the phases after the held run ended
    };
    const std::vector<Case> cases = {
        {"sign-out at the pull", Held::pull, Change::signOut, {u"signedOut"_s}, {}},
        {"sign-out at the push", Held::push, Change::signOut, {u"signedOut"_s}, {}},
        // The other account's first run waits for the held one; this device's data is the first account's.
        {"other account at the pull", Held::pull, Change::otherAccount, {u"idle"_s}, {u"syncing"_s, u"otherAccount"_s}},
        {"other account at the push", Held::push, Change::otherAccount, {u"idle"_s}, {u"syncing"_s, u"otherAccount"_s}},
        {"deletion at the pull", Held::pull, Change::deleteAccount, {}, {u"signedOut"_s}},
        {"deletion at the push", Held::push, Change::deleteAccount, {}, {u"signedOut"_s}},
    };
    const auto phases = [](const QList<SyncStatus>& list) {
        static const QMap<SyncPhase, QString> names = {
            {SyncPhase::unavailable, u"unavailable"_s}, {SyncPhase::signedOut, u"signedOut"_s},
            {SyncPhase::waitingForConfirmation, u"waitingForConfirmation"_s}, {SyncPhase::idle, u"idle"_s},
            {SyncPhase::syncing, u"syncing"_s}, {SyncPhase::failed, u"failed"_s}, {SyncPhase::otherAccount, u"otherAccount"_s}};
        QStringList out;
        for (const SyncStatus& s : list) out << names.value(s.phase);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        now = DateTime::local(2025, 3, 10, 14, 5);
        startCase(c.name);
        settle();
        now = now.addSeconds(60);  // the held run would mark another start
        const auto db = container->read(databaseProvider);
        const auto local = [&db] {
            return await(db->run([](sql::Session& s) {
                QStringList out;
                for (const auto& r : s.select(u"SELECT key, value FROM sync_state ORDER BY key"_s))
                    out << r.text(u"key"_s) + u'=' + r.text(u"value"_s);
                for (const auto& r : s.select(u"SELECT id FROM klassen ORDER BY id"_s)) out << r.text(u"id"_s);
                return out;
            }));
        };

        // A class another device wrote, for the pull to bring; a local one, for the push to send.
        Json remote = Json::object();
        remote["id"] = "k-remote";
        remote["updatedAt"] = "2025-03-10T12:00:00.000Z";
        remote["deletedAt"] = nullptr;
        remote["title"] = "5b";
        remote["color"] = nullptr;
        remote["sortIndex"] = 0;
        remote["schuljahr"] = nullptr;
        remote["stufen"] = "";
        store->tables[u"klassen"_s][u"k-remote"_s] = FakeStore::Doc{remote, ++store->serverNow};
        localChange();
        drainEvents();
        store->calls.clear();
        auto& gate = c.held == Held::pull ? store->gate : store->putGate;
        gate = std::make_shared<QPromise<void>>();
        gate->start();
        // The held run's future ends with the run queued behind it.
        const QFuture<void> held = controller->syncNow(c.held == Held::pull);
        const QString heldCall = c.held == Held::pull ? u"read klassen"_s : u"put klassen"_s;
        ASSERT_TRUE(processEventsUntil([&] { return count(heldCall) == 1; }));
        EXPECT_EQ(phase(), SyncPhase::syncing);
        controller->syncNow(true);  // queued behind the held run
        const QStringList before = local();
        const int deletedBefore = auth->deleted;
        statuses.clear();

        QFuture<void> deleted;
        switch (c.change) {
        case Change::signOut: auth->set(std::nullopt); break;
        case Change::otherAccount: auth->set(confirmed(u"u2"_s)); break;
        case Change::deleteAccount: deleted = controller->deleteAccount(); break;
        }
        timers->runMicrotasks();
        timers->advance(300);
        drainEvents();
        EXPECT_EQ(phases(statuses), c.atOnce);
        EXPECT_FALSE(store->calls.contains(u"deleteAll"_s));
        statuses.clear();
        const int calls = int(store->calls.size());

        std::exchange(gate, nullptr)->finish();
        await(held, 20'000);
        if (c.change == Change::deleteAccount) {
            for (int i = 0; i < 50 && !deleted.isFinished(); ++i) {
                timers->advance(100);
                processEventsUntil([&] { return deleted.isFinished(); }, 100);
            }
            await(deleted, 20'000);
        }
        settle();
        if (c.change == Change::deleteAccount) {
            // The held run and the one queued behind it ended for the account, then it was deleted.
            EXPECT_EQ(phases(statuses).filter(u"failed"_s), QStringList());
            EXPECT_EQ(phases(statuses).mid(statuses.size() - 1), c.after) << phases(statuses).join(u", "_s).toStdString();
            EXPECT_EQ(auth->deleted - deletedBefore, 1);
            EXPECT_EQ(store->calls.last(), u"deleteAll"_s);
            continue;
        }
        EXPECT_EQ(phases(statuses), c.after);
        // Nothing more was written here for the first account, and nothing more was sent or read for it.
        EXPECT_EQ(local(), before);
        EXPECT_EQ(store->calls.size(), calls) << store->calls.join(u", "_s).toStdString();
    }
}

// A job run through exclusive() starts only after the run in progress; while it holds the flag no run
// starts and local changes schedule nothing. On release a run asked for meanwhile starts at once (its
// callers wait for it); otherwise the job's writes count as one change: a push 5 s later. A failing job
// fails the call and still releases the flag.
TEST_F(SyncControllerTest, ExclusiveJobsHoldTheRunFlag) {
    auth->user = confirmed();
    start();
    settle();

    struct Case {
        const char* name;
        bool askDuringHold;  // a syncNow() while the job holds the flag
        bool jobFails;
    };
    const std::vector<Case> cases = {
        {"nothing asked meanwhile", false, false},
        {"a run asked meanwhile", true, false},
        {"the job fails", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store->calls.clear();
        // A run in progress, held at its first read.
        store->gate = std::make_shared<QPromise<void>>();
        store->gate->start();
        controller->syncNow(true);
        processEventsUntil([&] { return count(u"read klassen"_s) == 1; });

        QPromise<void> jobGate;
        jobGate.start();
        bool started = false;
        const QFuture<void> done = controller->exclusive([&]() -> QFuture<void> {
            started = true;
            localChange();
            if (c.jobFails) return async::failed<void>(std::make_exception_ptr(std::runtime_error("eingespielt")));
            return jobGate.future();
        });
        timers->advance(300);
        drainEvents();
        EXPECT_FALSE(started);  // waits for the run
        std::exchange(store->gate, nullptr)->finish();
        ASSERT_TRUE(processEventsUntil([&] { return phase() != SyncPhase::syncing; }, 20'000));
        for (int i = 0; i < 20 && !started; ++i) {
            timers->advance(100);
            processEventsUntil([&] { return started; }, 100);
        }
        ASSERT_TRUE(started);
        EXPECT_EQ(phase(), SyncPhase::idle);
        store->calls.clear();

        QFuture<void> asked;
        if (!c.jobFails) {
            if (c.askDuringHold) asked = controller->syncNow(true);
            localChange();
            drainEvents();
            timers->advance(6000);
            settle();
            EXPECT_TRUE(store->calls.isEmpty());  // no run while held
            EXPECT_FALSE(done.isFinished());
            if (c.askDuringHold) {
                EXPECT_FALSE(asked.isFinished());
            }
            jobGate.finish();
        }
        processEventsUntil([&] { return done.isFinished(); });
        if (c.jobFails)
            EXPECT_THROW(await(done), std::runtime_error);
        else
            await(done);
        processEventsUntil([&] { return phase() != SyncPhase::syncing; });
        if (c.askDuringHold) {
            // The asked run follows at once, with its pull; its callers waited for it.
            EXPECT_EQ(count(u"read klassen"_s), 1);
            EXPECT_EQ(count(u"put klassen"_s), 1);
            await(asked, 20'000);
            settle();
        } else {
            // One change: nothing at once, a push-only run 5 s after the release.
            EXPECT_TRUE(store->calls.isEmpty());
            timers->advance(4900);
            settle();
            EXPECT_EQ(count(u"put klassen"_s), 0);
            timers->advance(100);
            settle();
            EXPECT_EQ(count(u"put klassen"_s), 1);
            EXPECT_EQ(count(u"read klassen"_s), 0);
        }
        // The flag is free again.
        store->calls.clear();
        await(controller->syncNow(true), 20'000);
        EXPECT_EQ(count(u"read klassen"_s), 1);
    }
}

// Erasing is all or nothing: a failed transaction deletes nothing and fails the call; a failed compaction
// afterwards is logged only, the erase is done and, signed in, the account's data comes back. Without an
// account the erase holds the run flag too: an account confirmed meanwhile runs after it.
TEST_F(SyncControllerTest, EraseIsAllOrNothingAndACompactionFailureIsNoFailure) {
    struct Case {
        const char* name;
        bool signedIn;
        bool transactionFails;  // else the compaction fails
    };
    const std::vector<Case> cases = {
        {"transaction fails, signed in", true, true},
        {"transaction fails, signed out", false, true},
        {"compaction fails, signed in", true, false},
        {"compaction fails, signed out", false, false},
    };
    const auto klassen = [this] {
        return await(container->read(databaseProvider)->run([](sql::Session& s) {
            return s.selectFirst(u"SELECT count(*) AS n FROM klassen"_s)->integer(u"n");
        }));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(c.name);
        settle();
        localChange();
        localChange();
        drainEvents();
        timers->advance(5000);
        settle();
        ASSERT_EQ(store->tables.value(u"klassen"_s).size(), 2);
        if (!c.signedIn) auth->set(std::nullopt);

        // Real failures of the connection: a trigger that refuses the last delete of the transaction, or
        // every attachment slot taken, which VACUUM needs for its copy.
        const auto db = container->read(databaseProvider);
        await(db->run([&c](sql::Session& s) {
            if (c.transactionFails)
                s.exec(u"CREATE TEMP TRIGGER erase_refused BEFORE DELETE ON main.sync_state BEGIN SELECT RAISE(ABORT, 'eingespielt'); END"_s);
            else
                for (int i = 0; i < 10; ++i) s.exec(u"ATTACH ':memory:' AS slot%1"_s.arg(i));
        }));
        g_lines.clear();
        const QFuture<void> erased = controller->eraseDeviceData();
        if (c.transactionFails) {
            EXPECT_THROW(await(erased, 20'000), sql::SqlException);
            EXPECT_EQ(klassen(), 2);
            EXPECT_TRUE(await(db->run([](sql::Session& s) { return s.selectFirst(u"SELECT 1 FROM sync_state WHERE key = 'owner'"_s).has_value(); })));
        } else {
            await(erased, 20'000);
            settle();
            EXPECT_EQ(g_lines.filter(u"Löschen: die Datenbank wurde nicht verkleinert: "_s).size(), 1) << g_lines.join(u'\n').toStdString();
            EXPECT_EQ(klassen(), c.signedIn ? 2 : 0);  // signed in, loaded again from the account
        }
        await(db->run([&c](sql::Session& s) {
            if (c.transactionFails)
                s.exec(u"DROP TRIGGER temp.erase_refused"_s);
            else
                for (int i = 0; i < 10; ++i) s.exec(u"DETACH slot%1"_s.arg(i));
        }));
        EXPECT_NE(phase(), SyncPhase::syncing);
    }

    // Without a confirmed account: the account confirmed during the erase runs only after it.
    auth->set(AppUser{u"u1"_s, u"a@example.org"_s, std::nullopt, false});
    settle();
    store->calls.clear();
    const QFuture<void> erased = controller->eraseDeviceData();
    auth->set(confirmed());
    timers->runMicrotasks();
    EXPECT_NE(phase(), SyncPhase::syncing);
    EXPECT_TRUE(store->calls.isEmpty());
    await(erased, 20'000);
    settle();
    EXPECT_EQ(count(u"read klassen"_s), 1);
    EXPECT_EQ(klassen(), 2);
}

// A restore asked for during a run waits for it and holds the flag while it writes: afterwards "pushed"
// is gone (the run's end did not write it back over the restore), nothing runs at once, and the push
// 5 s later sends every row as the restore left it.
TEST_F(SyncControllerTest, ARestoreWaitsForTheRunningSyncAndItsPushSendsEveryRow) {
    auth->user = confirmed();
    start();
    settle();
    localChange();
    localChange();
    drainEvents();
    timers->advance(5000);
    settle();
    const auto db = container->read(databaseProvider);
    const auto backup = container->read(backupServiceProvider);
    const QByteArray text = await(backup->exportText());
    localChange();  // after the backup: the restore keeps it as a deleted row
    drainEvents();
    timers->advance(5000);
    settle();
    const auto rows = [&db](const QString& where) {
        return await(db->run([where](sql::Session& s) {
            return s.selectFirst(u"SELECT count(*) AS n FROM klassen WHERE "_s + where)->integer(u"n");
        }));
    };

    store->gate = std::make_shared<QPromise<void>>();
    store->gate->start();
    controller->syncNow(true);
    processEventsUntil([&] { return count(u"read klassen"_s) >= 1 && phase() == SyncPhase::syncing; });
    const QFuture<BackupSummary> restored = restoreHeld(controller, backup, text);
    for (int i = 0; i < 5; ++i) {
        timers->advance(100);
        drainEvents();
    }
    EXPECT_FALSE(restored.isFinished());
    EXPECT_EQ(rows(u"deleted_at IS NULL"_s), 3);  // nothing restored yet
    std::exchange(store->gate, nullptr)->finish();
    ASSERT_TRUE(processEventsUntil([&] { return phase() != SyncPhase::syncing; }, 20'000));
    for (int i = 0; i < 20 && !restored.isFinished(); ++i) {
        timers->advance(100);
        processEventsUntil([&] { return restored.isFinished(); }, 1000);
    }
    EXPECT_EQ(await(restored, 20'000).rows(), 2);
    EXPECT_EQ(rows(u"deleted_at IS NULL"_s), 2);
    EXPECT_FALSE(await(db->run([](sql::Session& s) { return s.selectFirst(u"SELECT 1 FROM sync_state WHERE key = 'pushed'"_s).has_value(); })));

    store->calls.clear();
    timers->advance(4900);
    settle();
    EXPECT_TRUE(store->calls.isEmpty());
    timers->advance(100);
    settle();
    EXPECT_EQ(count(u"put klassen"_s), 1);
    EXPECT_EQ(count(u"read klassen"_s), 0);
    // Every row of every table, as the restore stamped it, is on the account.
    const auto local = await(db->run([db = db.get()](sql::Session& s) {
        QHash<QString, QString> out;  // table/id -> updatedAt
        for (const auto& codec : tableCodecs(*db))
            for (const auto& r : s.select(u"SELECT * FROM \""_s + codec->name() + u"\""_s)) {
                const Json json = codec->encodeResult(r);
                out.insert(codec->name() + u'/' + json::qstr(json["id"]), json::qstr(json["updatedAt"]));
            }
        return out;
    }));
    EXPECT_EQ(local.size(), 3);
    for (auto it = local.cbegin(); it != local.cend(); ++it) {
        const FakeStore::Doc doc = store->tables.value(it.key().section(u'/', 0, 0)).value(it.key().section(u'/', 1));
        EXPECT_EQ(doc.data.is_object() ? json::qstr(doc.data["updatedAt"]) : QString(), it.value()) << it.key().toStdString();
    }
}

// The controller follows every write of a synced table, signed in or not: one made while the clock reads
// earlier than the "pushed" mark (14:05 here) removes the mark, so that the next run pushes every row
// even when the clock has been corrected by then; one made later leaves it.
TEST_F(SyncControllerTest, AWriteWhileTheClockIsBehindThePushMarkMakesTheNextRunPushEverything) {
    start();
    EXPECT_EQ(phase(), SyncPhase::signedOut);
    const auto db = container->read(databaseProvider);
    const auto pushed = [&db] {
        return await(db->run([](sql::Session& s) -> std::optional<QString> {
            const auto r = s.selectFirst(u"SELECT value FROM sync_state WHERE key = 'pushed'"_s);
            return r ? std::optional(r->text(u"value")) : std::nullopt;
        }));
    };
    for (const auto& [mark, kept] : {std::pair{u"2025-03-10T13:05:00.000Z"_s, true}, std::pair{u"2025-03-10T13:05:00.001Z"_s, false}}) {
        SCOPED_TRACE(mark.toStdString());
        await(db->run([mark](sql::Session& s) {
            s.exec(u"INSERT OR REPLACE INTO sync_state (key, value) VALUES ('pushed', ?)"_s, {mark});
        }));
        localChange();
        drainEvents();
        await(db->run([](sql::Session&) {}));  // after the controller's look at the mark
        EXPECT_EQ(pushed().has_value(), kept);
    }
}
