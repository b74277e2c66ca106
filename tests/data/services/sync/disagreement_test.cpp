#include "sync_fixture.h"
#include "sync_fakes.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/services/backup/backup_service.h"
#include "data/services/backup/held_restore.h"
#include "data/services/database/database_provider.h"
#include "data/services/database/tables.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"

using namespace Qt::StringLiterals;

namespace {

// Two devices of one account whose clocks the test sets, as a teacher's may be set wrong and corrected.
class Disagreement : public BackendTest {
protected:
    std::shared_ptr<HookedStore> hookA, hookB;
    std::unique_ptr<Device> a, b;

    void SetUp() override {
        BackendTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        freshAccount();
    }
    // A new account with two new devices (for each case of a table).
    void freshAccount() {
        a.reset();
        b.reset();
        account = EmulatorAccount::create(endpoints);
        store = makeStore(account);
        hookA = std::make_shared<HookedStore>(makeStore(account));
        hookB = std::make_shared<HookedStore>(makeStore(account));
        a = std::make_unique<Device>(hookA, at(8, 0));
        b = std::make_unique<Device>(hookB, at(8, 0));
    }
    static DateTime at(int hour, int minute, int second = 0) { return DateTime::local(2025, 3, 10, hour, minute, second, 0); }

    static void addClass(Device& d, const QString& id, const QString& title) {
        d.job([=, t = *d.now](sql::Session& s) { s.insert(KlassenCompanion::insert(id, t, {.title = title})); });
    }
    static void setTitle(Device& d, const QString& id, const QString& title) {
        d.exec(u"UPDATE klassen SET title = ?, updated_at = ? WHERE id = ?"_s, {title, *d.now->toSqlText(), id});
    }
    // A run that fails as the hook says; the failure is what the test expects.
    void failingRun(Device& d, HookedStore& hook, std::function<QFuture<void>(const QString&, const QString&)> how) {
        hook.before = std::move(how);
        EXPECT_THROW(d.sync(account->uid()), FirebaseError);
        hook.before = {};
    }
    void settle() {
        for (int i = 0; i < 2; ++i) {
            a->sync(account->uid());
            b->sync(account->uid());
        }
    }
    // The account's document of a class: "title" or "deleted" for a removed one; empty without one.
    QString onAccount(const QString& id) {
        for (const RemoteRow& r : await(store->changedSince(account->uid(), u"klassen"_s, std::nullopt), 30'000).rows)
            if (json::qstr(r.data["id"]) == id) return r.data["deletedAt"].is_null() ? json::qstr(r.data["title"]) : u"deleted"_s;
        return {};
    }
    static QString onDevice(Device& d, const QString& id) {
        const auto deleted = d.cell(u"klassen"_s, id, u"deleted_at"_s);
        if (!deleted) return {};
        return deleted->isEmpty() ? *d.cell(u"klassen"_s, id, u"title"_s) : u"deleted"_s;
    }
    void expectEverywhere(const QString& id, const QString& expected) {
        EXPECT_EQ(onDevice(*a, id), expected);
        EXPECT_EQ(onDevice(*b, id), expected);
        EXPECT_EQ(onAccount(id), expected);
        EXPECT_EQ(a->synced(), b->synced());
    }
};

}  // namespace

// A pushes an older version of a row than the account holds, after its pull mark had passed the newer
// one (it pulled it, and the store's time went on by more than the mark's margin): the push leaves the
// row out and A takes the account's version in the same run, whether A edited the row with its clock
// set back or restored a backup of before.
TEST_F(Disagreement, APushRefusedForANewerVersionTakesThatVersion) {
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "edit");
        if (restore) freshAccount();
        *a->now = at(7, 50);
        addClass(*a, u"k1"_s, u"v1"_s);
        a->sync(account->uid());
        const QByteArray backup = await(BackupService(a->db, a->clock()).exportText(), 30'000);

        *b->now = at(8, 10);
        b->sync(account->uid());
        setTitle(*b, u"k1"_s, u"vB"_s);
        b->sync(account->uid());

        *a->now = at(8, 15);
        a->sync(account->uid());
        hookA->readAheadMicros = 11'000'000;
        *a->now = at(8, 15, 11);
        a->sync(account->uid());
        EXPECT_EQ(onDevice(*a, u"k1"_s), u"vB"_s);

        *a->now = at(8, 2);
        if (restore)
            await(BackupService(a->db, a->clock()).restore(backup), 30'000);
        else
            setTitle(*a, u"k1"_s, u"vA"_s);
        a->sync(account->uid());
        EXPECT_EQ(onDevice(*a, u"k1"_s), u"vB"_s);  // in the same run
        settle();
        expectEverywhere(u"k1"_s, u"vB"_s);
    }
}

// A's clock ran ahead during a run (the "pushed" mark lies at 9:00), then was set back to 8:30, and A
// edited a row. Whatever comes between that edit and the next run that completes, with the clock past
// the mark again, that run pushes the edit.
TEST_F(Disagreement, AnEditStampedBeforeThePushMarkIsPushedByTheNextCompletedRun) {
    enum class Between { offlineRun, runFailedAtATable, clockCorrectedBeforeAnyRun, clockSetBackDuringARun };
    const std::vector<std::pair<Between, const char*>> cases = {
        {Between::offlineRun, "offline run"},
        {Between::runFailedAtATable, "run failed at a table"},
        {Between::clockCorrectedBeforeAnyRun, "clock corrected before any run"},
        {Between::clockSetBackDuringARun, "clock set back during a run"},
    };
    for (const auto& [between, name] : cases) {
        SCOPED_TRACE(name);
        freshAccount();
        addClass(*a, u"k1"_s, u"v1"_s);
        a->sync(account->uid());
        *a->now = at(9, 0);
        a->sync(account->uid());
        *b->now = at(8, 45);
        b->sync(account->uid());

        switch (between) {
        case Between::offlineRun:
            *a->now = at(8, 30);
            setTitle(*a, u"k1"_s, u"v2"_s);
            *a->now = at(8, 30, 5);
            failingRun(*a, *hookA, [](const QString&, const QString&) { return failWith(u"unavailable"_s); });
            break;
        case Between::runFailedAtATable:
            *a->now = at(8, 30);
            setTitle(*a, u"k1"_s, u"v2"_s);
            *a->now = at(8, 30, 5);
            failingRun(*a, *hookA, [](const QString& op, const QString& table) {
                return op == u"put"_s && table == u"klassen"_s ? failWith(u"deadline-exceeded"_s) : async::done();
            });
            break;
        case Between::clockCorrectedBeforeAnyRun:
            *a->now = at(8, 30);
            setTitle(*a, u"k1"_s, u"v2"_s);
            break;
        case Between::clockSetBackDuringARun: {
            // After the run has selected the classes to push (a new one), the clock goes back to 9:02,
            // before the run's start at 9:04, and the teacher edits.
            *a->now = at(9, 4);
            addClass(*a, u"k2"_s, u"neu"_s);
            Device* dev = a.get();
            hookA->before = [dev](const QString& op, const QString& table) -> QFuture<void> {
                if (op != u"put"_s || table != u"klassen"_s) return async::done();
                *dev->now = at(9, 2);
                const QString stamp = *dev->now->toSqlText();
                return dev->db->run([stamp](sql::Session& s) {
                    s.exec(u"UPDATE klassen SET title = 'v2', updated_at = ? WHERE id = 'k1'"_s, {stamp});
                });
            };
            a->sync(account->uid());
            hookA->before = {};
            break;
        }
        }
        *a->now = at(9, 5);
        a->sync(account->uid());
        settle();
        expectEverywhere(u"k1"_s, u"v2"_s);
    }
}

namespace {

// A device as the program runs it: a sync controller over the emulator's store, with the signed-in
// account confirmed, on timers and a clock the test moves.
struct ControlledDevice {
    TempDir dir;
    std::shared_ptr<DateTime> now;
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    std::unique_ptr<state::ProviderContainer> container;
    std::shared_ptr<SyncController> controller;

    ControlledDevice(std::shared_ptr<RemoteStore> store, const QString& uid, DateTime start) : now(std::make_shared<DateTime>(start)) {
        auth->user = AppUser{uid, u"a@example.org"_s, std::nullopt, true};
        container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            firebaseAvailableProvider.overrideWithValue(true),
            databaseProviderOverride(dir.file(u"controlled.sqlite"_s)),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            remoteStoreProvider.overrideWithValue(std::move(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
            feedbackRepositoryProvider.overrideWithValue(std::static_pointer_cast<FeedbackRepository>(std::make_shared<FakeFeedback>())),
            clockProvider.overrideWithValue([now = now] { return *now; }),
        });
        controller = container->read(syncControllerProvider);
    }
    ~ControlledDevice() {
        controller.reset();
        container.reset();
    }
    std::shared_ptr<AppDatabase> db() const { return container->read(databaseProvider); }
    // The runs asked for so far, the change push after its pause included, to their end.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            timers->runMicrotasks();
            processEventsUntil([&] { return controller->status().phase != SyncPhase::syncing; }, 60'000);
            drainEvents();
            timers->advance(SyncController::kDebounce.count() * 1000);
        }
        processEventsUntil([&] { return controller->status().phase != SyncPhase::syncing; }, 60'000);
        drainEvents();
    }
    QString klasse(const QString& id) const {
        return await(db()->run([id](sql::Session& s) -> QString {
                         const auto r = s.selectFirst(u"SELECT title, deleted_at FROM klassen WHERE id = ?"_s, {id});
                         if (!r) return {};
                         return r->at(1).isNull() ? r->text(u"title") : u"deleted"_s;
                     }),
                     30'000);
    }
};

}  // namespace

// A restores a backup without having pulled a class B had added and pushed meanwhile: the restore pulls
// first, so the class is removed on every device. A class B adds offline after the restore began keeps
// its newer stamp and stays. Without the account the restore goes on with what A holds.
TEST_F(Disagreement, ARestoreRemovesWhatTheAccountHeldAtItsTime) {
    ControlledDevice ca(makeStore(account), account->uid(), at(8, 0));
    ca.settle();
    await(ca.db()->run([](sql::Session& s) { s.insert(KlassenCompanion::insert(u"k1"_s, DateTime::local(2025, 3, 10, 8), {.title = u"5a"_s})); }));
    ca.settle();
    const auto backup = ca.container->read(backupServiceProvider);
    const QByteArray text = await(backup->exportText(), 30'000);

    *b->now = at(8, 10);
    b->sync(account->uid());
    addClass(*b, u"k9"_s, u"9c"_s);
    b->sync(account->uid());
    EXPECT_EQ(onAccount(u"k9"_s), u"9c"_s);

    *ca.now = at(8, 20);
    await(restoreHeld(ca.controller, backup, text), 60'000);
    *b->now = at(8, 25);
    addClass(*b, u"k8"_s, u"8b"_s);  // offline, after the restore
    ca.settle();
    for (int i = 0; i < 2; ++i) {
        await(ca.controller->syncNow(true), 60'000);
        b->sync(account->uid());
    }
    for (const auto& [id, expected] : std::vector<std::pair<QString, QString>>{{u"k1"_s, u"5a"_s}, {u"k9"_s, u"deleted"_s}, {u"k8"_s, u"8b"_s}}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(ca.klasse(id), expected);
        EXPECT_EQ(onDevice(*b, id), expected);
        EXPECT_EQ(onAccount(id), expected);
    }

    // Unreachable: the restore still replaces the data; a class it could not see stays.
    auto offline = std::make_shared<HookedStore>(makeStore(account));
    ControlledDevice cc(offline, account->uid(), at(8, 30));
    cc.settle();
    EXPECT_EQ(cc.klasse(u"k8"_s), u"8b"_s);
    const QByteArray before = await(cc.container->read(backupServiceProvider)->exportText(), 30'000);
    *b->now = at(8, 35);
    addClass(*b, u"k7"_s, u"7a"_s);
    b->sync(account->uid());
    offline->before = [](const QString&, const QString&) { return failWith(u"unavailable"_s); };
    *cc.now = at(8, 40);
    EXPECT_EQ(await(restoreHeld(cc.controller, cc.container->read(backupServiceProvider), before), 60'000).rows(),
              BackupService::inspect(before).rows());
    offline->before = {};
    cc.settle();
    await(cc.controller->syncNow(true), 60'000);
    EXPECT_EQ(cc.klasse(u"k7"_s), u"7a"_s);
    EXPECT_EQ(cc.klasse(u"k8"_s), u"8b"_s);
    EXPECT_EQ(onAccount(u"k7"_s), u"7a"_s);
}
