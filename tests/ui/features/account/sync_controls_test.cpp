/*
 * Runs the app's shell and checks the two controls that start a sync and tell its state: the
 * button in the rail and the tile in the "Mehr" sheet. SyncShell hands its fakes to AppHarness as
 * provider overrides. A test sets store->failure or holds a run, lets the run end through settle()
 * or releaseRun(), and then reads the phase, the texts shown and the calls the store recorded. The
 * clock stands still at 14:05, the time the expected texts name.
 */
#include "../../core/app_harness.h"
#include "sync_fakes.h"

#include "data/services/database/database_provider.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "temp_dir.h"
#include "ui/features/account/view_models/sync_status_model.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The shell over a sync controller driven by fakes: a confirmed account, an in-memory store.
struct SyncShell {
    // Declared first and therefore destroyed last: the database file's directory is still there
    // while the app, declared last, shuts down.
    TempDir dir;
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    std::unique_ptr<AppHarness> app;

    SyncShell(QSize window, QSizeF display, bool available, std::optional<AppUser> user, const QString& theme = u"light"_s) {
        // The user has to be set before the app is built, as the app may ask for it while it
        // starts.
        auth->user = std::move(user);
        AppOptions options;
        options.window = window;
        options.display = display;
        options.themeMode = theme;
        options.extra = {
            firebaseAvailableProvider.overrideWithValue(available),
            databaseProviderOverride(dir.file(u"ui.sqlite"_s)),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
            clockProvider.overrideWithValue([] { return DateTime::local(2025, 3, 10, 14, 5); }),
        };
        app = std::make_unique<AppHarness>(options);
    }
    SyncController& controller() { return *app->container().read(syncControllerProvider); }
    SyncPhase phase() { return controller().status().phase; }
    // Runs what is queued on the fake timers, which do not move by themselves, then waits up to
    // ten seconds for the phase to leave syncing. It also returns when no run was started, so a
    // test that needs a certain outcome checks phase() afterwards.
    void settle() {
        timers->runMicrotasks();
        processEventsUntil([&] { return phase() != SyncPhase::syncing; }, 10'000);
        QTest::qWait(50);
    }
    // Starts a run that waits for the test.
    void holdRun() {
        // The gate must be in the store before syncNow(), or the run could pass through without
        // waiting.
        store->gate = std::make_shared<QPromise<void>>();
        store->gate->start();
        controller().syncNow(true);
        processEventsUntil([&] { return phase() == SyncPhase::syncing; });
    }
    void releaseRun() {
        // Needs a holdRun() before it. The gate is taken out of the store before it is finished,
        // so calls the run makes as it goes on find none and do not wait again.
        std::exchange(store->gate, nullptr)->finish();
        settle();
    }
    void hover(QQuickItem* item) {
        QTest::mouseMove(app->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QTest::qWait(300);
    }
};

// The last value marks the address as confirmed. The "unconfirmed" case at the end passes false
// there and gets no controls.
AppUser confirmedUser() { return AppUser{u"u1"_s, u"a@example.org"_s, std::nullopt, true}; }

}  // namespace

// The rail's footer: idle with the last-sync tooltip, syncing (disabled spinner), failed (problem
// icon); a press starts a run. Light and dark.
TEST(SyncControls, RailButtonShowsEveryUsablePhase) {
    for (const QString& theme : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(theme.toStdString());
        SyncShell shell({1200, 800}, {1920, 1080}, true, confirmedUser(), theme);
        ASSERT_TRUE(shell.app->ok());
        // Lets the first run end, which gives the tooltip its "Zuletzt abgeglichen" time.
        shell.settle();
        auto* button = shell.app->find(u"syncButton"_s);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(AppHarness::shown(button));
        EXPECT_TRUE(button->isEnabled());
        auto* model = shell.app->find(u"railSync"_s)->findChild<SyncStatusModel*>();
        ASSERT_NE(model, nullptr);
        shell.hover(button);
        shell.app->shot(u"sync-rail-idle-"_s + theme);
        EXPECT_EQ(model->tooltip(), u"Jetzt abgleichen\nZuletzt abgeglichen um 14:05 Uhr."_s);

        shell.holdRun();
        QTest::qWait(200);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(model->tooltip(), u"Wird abgeglichen …"_s);
        shell.app->shot(u"sync-rail-syncing-"_s + theme);
        // Set while the run is held, so this same run meets the error once it is released.
        shell.store->failure = [](const QString&) { return u"unavailable"_s; };
        shell.releaseRun();
        EXPECT_EQ(shell.phase(), SyncPhase::failed);
        // The pointer leaves the button first, so that hover() enters it anew.
        QTest::mouseMove(shell.app->window(), QPoint(600, 400));
        shell.hover(button);
        shell.app->shot(u"sync-rail-failed-"_s + theme);

        // A press starts a run.
        shell.store->failure = {};
        // Without this, the reads of the earlier runs would satisfy the check for "read klassen"
        // below.
        shell.store->calls.clear();
        QTest::mouseClick(shell.app->window(), Qt::LeftButton, {}, button->mapToScene(QPointF(20, 20)).toPoint());
        shell.settle();
        EXPECT_TRUE(shell.store->calls.contains(u"read klassen"_s));
        EXPECT_EQ(shell.phase(), SyncPhase::idle);
    }
}

// The "Mehr" sheet's tile: idle and failed/offline; a tap starts a run.
TEST(SyncControls, MoreSheetTileShowsTheSummary) {
    SyncShell shell({390, 800}, {390, 844}, true, confirmedUser());
    ASSERT_TRUE(shell.app->ok());
    shell.settle();
    auto* more = shell.app->find(u"destination:Mehr"_s);
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(shell.app->window(), Qt::LeftButton, {}, more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
    QTest::qWait(400);
    auto* tile = shell.app->find(u"syncTile"_s);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(AppHarness::shown(tile));
    EXPECT_EQ(shell.app->find(u"syncTileSummary"_s)->property("text").toString(), u"Zuletzt abgeglichen um 14:05 Uhr."_s);
    shell.app->shot(u"sync-more-idle"_s);

    // This error code has to reach the user as a missing connection, not as a general failure.
    shell.store->failure = [](const QString&) { return u"deadline-exceeded"_s; };
    shell.controller().syncNow(true);
    shell.settle();
    QTest::qWait(100);
    EXPECT_TRUE(shell.app->find(u"syncTileSummary"_s)->property("text").toString().startsWith(u"Keine Verbindung."_s));
    shell.app->shot(u"sync-more-offline"_s);

    shell.store->failure = {};
    shell.store->calls.clear();
    QTest::mouseClick(shell.app->window(), Qt::LeftButton, {}, tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint());
    shell.settle();
    EXPECT_TRUE(shell.store->calls.contains(u"read klassen"_s));

    // Rows that no document can hold stay on this device, and the summary says how many.
    await(shell.app->container().read(databaseProvider)->run([](sql::Session& s) {
        // Firestore allows no slash in a document id and reserves ids with two underscores at both
        // ends. One row breaks each rule, which makes the count of 2 in the summary.
        s.exec(u"INSERT INTO klassen (id, updated_at, title, stufen, jahresplan_ohne_faecher, sort_index) VALUES "
               "('5/a', '2025-03-10T13:00:00.000Z', '5a', '', '', 0), ('__5b__', '2025-03-10T13:00:00.000Z', '5b', '', '', 1)"_s);
    }));
    shell.controller().syncNow(true);
    shell.settle();
    QTest::qWait(100);
    EXPECT_EQ(shell.app->find(u"syncTileSummary"_s)->property("text").toString(),
              u"Zuletzt abgeglichen um 14:05 Uhr. 2 Einträge konnten nicht abgeglichen werden."_s);
    shell.app->shot(u"sync-more-unsyncable"_s);
    // The singular wording is checked on the function directly, which spares a second database
    // state with just one such row.
    EXPECT_EQ(SyncStatusModel::summaryOf({SyncPhase::idle, DateTime::local(2025, 3, 10, 14, 5), std::nullopt, 1}),
              u"Zuletzt abgeglichen um 14:05 Uhr. 1 Eintrag konnte nicht abgeglichen werden."_s);
}

// Without the backend, or signed out, neither control takes any room.
TEST(SyncControls, AbsentWhenUnavailableOrSignedOut) {
    struct Case {
        const char* name;
        bool available;
        std::optional<AppUser> user;
    };
    // Each case lacks one thing: the backend, the user, or the confirmed address.
    for (const Case& c : {Case{"unavailable", false, confirmedUser()}, Case{"signed-out", true, std::nullopt},
                          Case{"unconfirmed", true, AppUser{u"u1"_s, std::nullopt, std::nullopt, false}}}) {
        SCOPED_TRACE(c.name);
        SyncShell shell({1200, 800}, {1920, 1080}, c.available, c.user);
        ASSERT_TRUE(shell.app->ok());
        shell.settle();
        EXPECT_FALSE(AppHarness::shown(shell.app->find(u"syncButton"_s)));
        // Zero width shows that the footer gives its room back and is not merely invisible.
        EXPECT_EQ(shell.app->find(u"railSync"_s)->width(), 0);
        shell.app->shot(u"sync-rail-"_s + QString::fromLatin1(c.name));
    }
}
