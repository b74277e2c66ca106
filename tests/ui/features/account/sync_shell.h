/*
 * Wires the fakes into AppHarness as provider overrides and wraps the steps sync tests repeat. A
 * test builds a SyncShell, calls settle() so that a first run can end, and then starts runs
 * through controller() or keeps one open between holdRun() and releaseRun(). The test and the app
 * share the fakes, so a change made to them later reaches the running app.
 */
#pragma once

// The app's shell over a sync controller driven by fakes (sync_fakes.h): an in-memory store, one account,
// timers the test moves, a fixed clock.

#include "../../core/app_harness.h"
#include "sync_fakes.h"

#include "data/services/database/database_provider.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "temp_dir.h"

#include <QTest>

#include <optional>

// A signed-in account with a confirmed address: the sync runs for it.
inline AppUser confirmedUser() { return AppUser{QStringLiteral("u1"), QStringLiteral("a@example.org"), std::nullopt, true}; }

// The order of the members matters: app comes last and is destroyed first, while the fakes and the
// database directory still exist.
struct SyncShell {
    TempDir dir;
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    std::unique_ptr<AppHarness> app;

    SyncShell(QSize window, QSizeF display, bool available, std::optional<AppUser> user,
              const QString& theme = QStringLiteral("light")) {
        // Must come before the AppHarness is made, which may read the user during its start.
        auth->user = std::move(user);
        AppOptions options;
        options.window = window;
        options.display = display;
        options.themeMode = theme;
        options.extra = {
            firebaseAvailableProvider.overrideWithValue(available),
            databaseProviderOverride(dir.file(QStringLiteral("ui.sqlite"))),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
            clockProvider.overrideWithValue([] { return DateTime::local(2025, 3, 10, 14, 5); }),
        };
        app = std::make_unique<AppHarness>(options);
    }
    // The wide window on a desktop display, the backend available.
    explicit SyncShell(std::optional<AppUser> user) : SyncShell({1200, 800}, {1920, 1080}, true, std::move(user)) {}

    SyncController& controller() { return *app->container().read(syncControllerProvider); }
    SyncPhase phase() { return controller().status().phase; }
    // Returns as soon as the phase is not syncing, also when no run has begun, and does not tell
    // whether the ten seconds ran out. Check phase() where the outcome matters.
    void settle() {
        timers->runMicrotasks();
        processEventsUntil([&] { return phase() != SyncPhase::syncing; }, 10'000);
        QTest::qWait(50);
    }
    // Starts a run that waits for the test.
    void holdRun() {
        // In place before syncNow(), so that the run finds it and waits.
        store->gate = std::make_shared<QPromise<void>>();
        store->gate->start();
        controller().syncNow(true);
        processEventsUntil([&] { return phase() == SyncPhase::syncing; });
    }
    void releaseRun() {
        // Only valid after holdRun(). Emptying the store's gate before finishing it keeps the rest
        // of the run from waiting on it again.
        std::exchange(store->gate, nullptr)->finish();
        settle();
    }
    void hover(QQuickItem* item) {
        QTest::mouseMove(app->window(), item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QTest::qWait(300);
    }
    void pull(QQuickItem* item, int dy) { pullDown(item, dy); }
};
