#include "../../core/app_page_test.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "platform/desktop/app_lifecycle.h"
#include "sync_fakes.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/today/view_models/today_day_model.h"
#include "ui/features/today/view_models/today_page_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The app on "/heute" over a temporary database at a fixed local time.
class TodayPage : public AppPageTest<> {
protected:
    void start(DateTime now, QSize window = {1280, 800}) {
        AppOptions options;
        options.window = window;
        startApp(options, fixedClock(now));
        c().read(routerProvider)->go(appRoutePath(AppRoute::today));
        if (!processEventsUntil([&] { return model() && model()->status() == u"ready"_s; })) throw std::runtime_error("no today page");
    }
    // Opens today on a clock the test moves (`*now = …`) and a lifecycle it sends events through, as when the
    // window is left open overnight or the machine wakes from suspend; whether the page got ready.
    bool startResumable(DateTime at) {
        now = std::make_shared<DateTime>(at);
        lifecycle = std::make_shared<FakeLifecycle>();
        AppOptions options;
        options.extra.push_back(appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(lifecycle)));
        startApp(options, [clock = now] { return *clock; });
        c().read(routerProvider)->go(appRoutePath(AppRoute::today));
        return processEventsUntil([&] { return model() && model()->status() == u"ready"_s; });
    }
    std::shared_ptr<DateTime> now;
    std::shared_ptr<FakeLifecycle> lifecycle;
    TodayPageModel* model() const {
        auto* page = app->find(u"todayPage"_s);
        return page ? page->property("model").value<TodayPageModel*>() : nullptr;
    }
    void key(Qt::Key k) { QTest::keyClick(app->window(), k); }
    bool shows(const QString& isoDate) {
        return processEventsUntil([&] { return model()->shownDate() == isoDate; });
    }
    QVariantMap tab(const QString& key) const {
        for (const auto& t : model()->tabs())
            if (t.toMap().value(u"key"_s) == key) return t.toMap();
        return {};
    }
    TodayDayModel* dayModel(const QString& pageKey) {
        auto* list = item(u"page-"_s + pageKey);
        return list ? list->property("model").value<TodayDayModel*>() : nullptr;
    }
    WeekPlanRepository& weeks() { return *c().read(weekPlanRepositoryProvider); }

    // Class 5a, Mathe with a library lesson, and a plan of week 3 of 2025 (13 to 19 January).
    QString seedWeek() {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k5a"_s, t, {.title = u"5a"_s, .stufen = u"5"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5}));
        });
        await(weeks().createWeek({.fromTimetable = false, .week = 3, .year = 2025}));
        return await(weeks().addEntry({.position = 2, .title = {}, .weekday = 1, .wochenplanId = u"wochenplan-2025-03"_s,
                                       .fachId = u"mathe"_s, .klasseId = u"k5a"_s}));
    }
    bool nichtFertig(const QString& id) {
        return job([id, this](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE id = ?"_s, {id}).at(0).nichtFertig;
        });
    }
};

TEST_F(TodayPage, OpenedOnASundayArrowsTabsAndTheTodayButton) {
    start(DateTime::local(2025, 1, 19, 10));  // Sunday
    EXPECT_EQ(model()->page(), 10000);
    EXPECT_EQ(model()->title(), u"Heute"_s);
    EXPECT_TRUE(model()->dateLine().startsWith(u"Sonntag, 19. Januar · KW 3"_s)) << model()->dateLine().toStdString();
    ASSERT_EQ(model()->tabs().size(), 5);
    for (const auto& t : model()->tabs()) {
        EXPECT_FALSE(t.toMap().value(u"selected"_s).toBool());
        EXPECT_FALSE(t.toMap().value(u"today"_s).toBool());
    }
    EXPECT_EQ(tab(u"day-2025-1-13"_s).value(u"label"_s), u"Mo"_s);
    EXPECT_FALSE(item(u"todayGoToday"_s)->isVisible());

    click(u"day-2025-1-17"_s);
    ASSERT_TRUE(shows(u"2025-01-17"_s));
    EXPECT_EQ(model()->page(), 9999);
    EXPECT_EQ(model()->title(), u"Freitag"_s);
    EXPECT_TRUE(tab(u"day-2025-1-17"_s).value(u"selected"_s).toBool());
    click(u"day-2025-1-13"_s);
    ASSERT_TRUE(shows(u"2025-01-13"_s));
    EXPECT_EQ(model()->page(), 9995);

    click(u"todayGoToday"_s);
    ASSERT_TRUE(shows(u"2025-01-19"_s));
    EXPECT_EQ(model()->page(), 10000);
    key(Qt::Key_Right);
    ASSERT_TRUE(shows(u"2025-01-20"_s));
    EXPECT_EQ(model()->title(), u"Morgen"_s);
    key(Qt::Key_Left);
    ASSERT_TRUE(processEventsUntil([&] { return model()->page() == 10000; }));  // a second press goes on from the reported page
    key(Qt::Key_Left);
    ASSERT_TRUE(shows(u"2025-01-17"_s));
    EXPECT_EQ(model()->page(), 9999);
}

// Up to six pages away the way back animates; from seven or eight it jumps at once.
TEST_F(TodayPage, TheTodayButtonAnimatesNearAndJumpsFar) {
    start(DateTime::local(2025, 1, 15, 10));  // Wednesday
    for (const int away : {6, 7, 8}) {
        // Each press goes on from the page the pager reports, once the move has passed half-way.
        for (int i = 1; i <= away; ++i) {
            key(Qt::Key_Right);
            ASSERT_TRUE(processEventsUntil([&] { return model()->page() == 10000 + i; })) << i;
        }
        QQuickItem* button = waitUntilClickable([&] { return item(u"todayGoToday"_s); });
        ASSERT_TRUE(button);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(button));
        if (away < 7) EXPECT_NE(model()->page(), 10000) << "animates from " << away;
        else EXPECT_EQ(model()->page(), 10000) << "jumps from " << away;
        ASSERT_TRUE(processEventsUntil([&] { return model()->page() == 10000; })) << away;
        ASSERT_TRUE(processEventsUntil([&] { return !item(u"todayGoToday"_s)->isVisible(); }));
    }
}

TEST_F(TodayPage, EmptyDayLeadsToItsWeekInTheWeekPlan) {
    start(DateTime::local(2024, 12, 30, 8));  // Monday of ISO week 1 of 2025, no plan
    // The shown day's own: the days beside it have no plan either.
    QQuickItem* day = waitUntilClickable([&] { return item(u"page-2024-12-30"_s); });
    ASSERT_TRUE(day);
    auto* empty = day->findChild<QQuickItem*>(u"dayEmpty"_s);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->property("text").toString(), u"Für diese Woche gibt es noch keinen Wochenplan."_s);
    click(day->findChild<QQuickItem*>(u"dayOpenWeekPlan"_s));
    ASSERT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == u"/wochenplan"_s; }));
    EXPECT_EQ(c().read(selectedWeekProvider), (IsoWeek{1, 2025}));
}

TEST_F(TodayPage, ALessonLineOpensItsLessonAndAChipMarksItNotFinished) {
    const DateTime now = DateTime::local(2025, 1, 13, 7);
    AppOptions options;
    startApp(options, fixedClock(now));
    const QString id = seedWeek();
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    ASSERT_TRUE(processEventsUntil([&] { return dayModel(u"2025-1-13"_s) && dayModel(u"2025-1-13"_s)->chips().size() == 1; }));
    TodayDayModel* day = dayModel(u"2025-1-13"_s);
    EXPECT_EQ(day->lessons().at(0).toMap().value(u"label"_s), u"3"_s);

    // Two taps in one turn of the event loop make one write: the mark is set, not set and cleared.
    QQuickItem* chip = waitUntilClickable([&] { return item(u"unfinished-"_s + id); });
    ASSERT_TRUE(chip);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(chip));
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(chip));
    ASSERT_TRUE(processEventsUntil([&] { return day->chips().at(0).toMap().value(u"selected"_s).toBool() && day->pendingIds().isEmpty(); }));
    EXPECT_TRUE(nichtFertig(id));

    // A refused write says so and the chip shows the stored value.
    job([](sql::Session& s) { s.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON wochenplan_items BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"_s); });
    click(u"unfinished-"_s + id);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing(); }));
    EXPECT_TRUE(messenger()->text().startsWith(u"Nicht gespeichert: "_s)) << messenger()->text().toStdString();
    EXPECT_EQ(messenger()->text(), u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s);
    EXPECT_EQ(messenger()->durationMs(), 4000);
    ASSERT_TRUE(processEventsUntil([&] { return day->pendingIds().isEmpty(); }));
    EXPECT_TRUE(day->chips().at(0).toMap().value(u"selected"_s).toBool());
    EXPECT_TRUE(nichtFertig(id));

    click(id);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == DetailRoute::todayLesson(id); }));
}

TEST_F(TodayPage, FromAFridayTheNextSchoolDayIsMondayTitledWithItsWeekday) {
    start(DateTime::local(2025, 1, 17, 10));
    key(Qt::Key_Right);
    ASSERT_TRUE(shows(u"2025-01-20"_s));
    EXPECT_EQ(model()->title(), u"Montag"_s);
    EXPECT_TRUE(waitUntilClickable([&] { return item(u"todayGoToday"_s); }));
}

// A swipe moves one school day on, however fast it is let go, and the pager comes to rest with the
// page in the middle.
TEST_F(TodayPage, ASwipeMovesOneSchoolDayAndRestsOnItsMiddle) {
    start(DateTime::local(2025, 1, 15, 10), {390, 844});
    auto* pager = qobject_cast<QQuickItem*>(item(u"todayPager"_s));
    ASSERT_TRUE(pager);
    const auto swipe = [&](double share) {
        const QPoint from = centreOf(pager);
        const int by = int(pager->width() * share);
        QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step) {
            QTest::qWait(16);
            QTest::mouseMove(app->window(), from - QPoint(by * step / 10, 0));
        }
        QTest::mouseRelease(app->window(), Qt::LeftButton, {}, from - QPoint(by, 0));
    };
    const auto restsOn = [&](int page) {
        return processEventsUntil([&] {
            auto* shown = item(u"page-"_s + model()->keyOf(page));
            if (model()->page() != page || !shown || pager->property("moving").toBool()) return false;
            const double middle = shown->mapToItem(pager, QPointF(shown->width() / 2, 0)).x();
            return std::abs(middle - pager->width() / 2) < 1.0;
        });
    };
    swipe(0.6);
    EXPECT_TRUE(restsOn(10001));
    EXPECT_EQ(model()->shownDate(), u"2025-01-16"_s);
    swipe(-0.8);
    EXPECT_TRUE(restsOn(10000));
}

// A day paged away from stays built and out of its week's stream: paged back to, the same page shows at once,
// never loading, and then with what was written while it was away.
TEST_F(TodayPage, ADayPagedAwayFromStaysBuiltAndShowsWritesMadeMeanwhile) {
    startApp({}, fixedClock(DateTime::local(2025, 1, 13, 7)));  // Monday of week 3
    const QString entry = seedWeek();  // Mathe on that Monday
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    ASSERT_TRUE(processEventsUntil([&] { return dayModel(u"2025-1-13"_s) && !dayModel(u"2025-1-13"_s)->chips().isEmpty(); }));
    QPointer<QQuickItem> page = item(u"page-2025-1-13"_s);
    QPointer<TodayDayModel> day = dayModel(u"2025-1-13"_s);
    const auto selected = [&] {
        for (const auto& chip : day->chips())
            if (chip.toMap().value(u"id"_s) == entry) return chip.toMap().value(u"selected"_s).toBool();
        return false;
    };
    ASSERT_FALSE(selected());
    bool loading = false;
    QObject::connect(day, &TodayDayModel::changed, [&] { loading = loading || day->status() != u"ready"_s; });

    for (const char* shown : {"2025-01-14", "2025-01-15", "2025-01-16"}) {
        key(Qt::Key_Right);
        ASSERT_TRUE(shows(QString::fromLatin1(shown)));
    }
    auto* pager = item(u"todayPager"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !pager->isAncestorOf(page); })) << "the Monday left the pager";
    await(weeks().setNichtFertig(entry, true));
    QTest::qWait(300);
    ASSERT_TRUE(page && day) << "the page was built again";
    EXPECT_FALSE(selected()) << "a day out of sight does not follow its week";

    click(u"todayGoToday"_s);
    ASSERT_TRUE(shows(u"2025-01-13"_s));
    EXPECT_TRUE(processEventsUntil([&] { return selected(); }));
    EXPECT_EQ(item(u"page-2025-1-13"_s), page.data());
    EXPECT_FALSE(loading);
}

// Left open overnight: from today the page goes on to the new today; another shown day keeps its date.
TEST_F(TodayPage, ANewDayMovesTodayOnAndKeepsAnotherShownDay) {
    ASSERT_TRUE(startResumable(DateTime::local(2025, 1, 15, 22)));
    ASSERT_TRUE(shows(u"2025-01-15"_s));

    *now = DateTime::local(2025, 1, 16, 7);
    lifecycle->send(LifecycleEvent::resumed);
    ASSERT_TRUE(shows(u"2025-01-16"_s));
    EXPECT_EQ(model()->page(), 10000);
    EXPECT_EQ(model()->title(), u"Heute"_s);

    key(Qt::Key_Right);
    ASSERT_TRUE(shows(u"2025-01-17"_s));
    *now = DateTime::local(2025, 1, 20, 7);  // a weekend in suspend
    lifecycle->send(LifecycleEvent::resumed);
    ASSERT_TRUE(processEventsUntil([&] { return model()->page() == 9999; }));
    EXPECT_EQ(model()->shownDate(), u"2025-01-17"_s);
    EXPECT_EQ(model()->title(), u"Freitag"_s);
    EXPECT_TRUE(tab(u"day-2025-1-17"_s).value(u"selected"_s).toBool());
}

// A lesson continued in a later one is marked finished: the continuation goes, "Rückgängig" brings it
// back, and each restored row carries the undo's time, so that the sync carries the undo too.
TEST_F(TodayPage, AContinuedLessonIsMarkedFinishedAndTheUndoCarriesItsTime) {
    const Clock clock = tickingClock(DateTime::local(2025, 1, 13, 7));
    startApp({}, clock);
    const QString monday = seedWeek();
    const QString tuesday = await(weeks().addEntry({.position = 2, .title = {}, .weekday = 2, .wochenplanId = u"wochenplan-2025-03"_s,
                                                    .fachId = u"mathe"_s, .klasseId = u"k5a"_s}));
    await(weeks().continueLesson(monday, false, u"ab Aufgabe 3"_s, tuesday));
    const auto row = [&](const QString& id) {
        return job([id, this](sql::Session& s) { return s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE id = ?"_s, {id}).at(0); });
    };
    ASSERT_EQ(row(tuesday).fortsetzungVon, std::optional(monday));
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    ASSERT_TRUE(processEventsUntil([&] {
        auto* day = dayModel(u"2025-1-13"_s);
        return day && !day->chips().isEmpty() && day->chips().at(0).toMap().value(u"selected"_s).toBool();
    }));

    click(u"unfinished-"_s + monday);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing() && messenger()->text() == u"Als fertig markiert"_s; }));
    EXPECT_EQ(messenger()->actionLabel(), u"Rückgängig"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !dayModel(u"2025-1-13"_s)->chips().at(0).toMap().value(u"selected"_s).toBool(); }));
    EXPECT_NE(row(tuesday).fortsetzungVon, std::optional(monday));

    const DateTime beforeUndo = clock();
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return dayModel(u"2025-1-13"_s)->chips().at(0).toMap().value(u"selected"_s).toBool(); }));
    const auto restored = row(tuesday);
    EXPECT_EQ(restored.fortsetzungVon, std::optional(monday));
    EXPECT_GT(restored.updatedAt, beforeUndo);
}

// Settings writes rebuild every day: Saturdays switched on give six tabs, and neither that nor a theme
// switch shows a spinner on a page that had its day.
TEST_F(TodayPage, SettingsWritesKeepTheDaysShownAndSaturdaysAddATab) {
    AppOptions options;
    options.themeMode.reset();  // from the settings row
    startApp(options, fixedClock(DateTime::local(2025, 1, 13, 7)));
    seedWeek();
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    ASSERT_TRUE(processEventsUntil([&] { return dayModel(u"2025-1-13"_s) && !dayModel(u"2025-1-13"_s)->lessons().isEmpty(); }));
    TodayDayModel* day = dayModel(u"2025-1-13"_s);
    bool spun = false;
    QObject::connect(day, &TodayDayModel::changed, day, [&] { spun = spun || day->status() != u"ready"_s; });
    QObject::connect(model(), &TodayPageModel::statusChanged, model(), [&] { spun = spun || model()->status() != u"ready"_s; });

    await(c().read(settingsRepositoryProvider)->setThemeMode(u"dark"_s));
    await(c().read(settingsRepositoryProvider)->update({.zeigeSamstag = true}));
    ASSERT_TRUE(processEventsUntil([&] { return model()->tabs().size() == 6; }));
    EXPECT_EQ(tab(u"day-2025-1-18"_s).value(u"label"_s), u"Sa"_s);
    EXPECT_EQ(model()->page(), 10000);
    QTest::qWait(200);
    EXPECT_FALSE(spun);
    EXPECT_FALSE(dayModel(u"2025-1-13"_s)->lessons().isEmpty());
}

// Pulled down at its top, a day page starts one sync run and spins until the run has ended; a short
// pull starts nothing.
TEST_F(TodayPage, PullingADayPageSyncsOnceAndSpinsUntilTheRunEnds) {
    auto store = std::make_shared<FakeStore>();
    auto auth = std::make_shared<FakeAuth>();
    auto timers = std::make_shared<FakeTimers>();
    auth->user = AppUser{u"u1"_s, u"a@example.org"_s, std::nullopt, true};
    AppOptions options;
    options.extra = {
        firebaseAvailableProvider.overrideWithValue(true),
        authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
        remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
        timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
        appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
    };
    startApp(options, fixedClock(DateTime::local(2025, 1, 15, 10)));
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    const auto phase = [&] { return c().read(syncControllerProvider)->status().phase; };
    const auto settle = [&] {
        timers->runMicrotasks();
        processEventsUntil([&] { return phase() != SyncPhase::syncing; }, 10'000);
        QTest::qWait(50);
    };
    settle();
    QQuickItem* list = waitUntilClickable([&] { return item(u"page-2025-1-15"_s); });
    ASSERT_TRUE(list);
    QQuickItem* area = list->parentItem();
    ASSERT_EQ(area->objectName(), u"syncRefresh"_s);
    const auto pull = [&](int dy) { pullDown(list, dy); };

    store->calls.clear();
    pull(30);
    settle();
    EXPECT_TRUE(store->calls.isEmpty()) << "a short pull starts nothing";
    EXPECT_FALSE(area->property("refreshing").toBool());

    store->gate = std::make_shared<QPromise<void>>();
    store->gate->start();
    pull(300);
    timers->runMicrotasks();
    ASSERT_TRUE(processEventsUntil([&] { return phase() == SyncPhase::syncing; }));
    EXPECT_TRUE(area->property("refreshing").toBool());
    EXPECT_TRUE(AppHarness::shown(area->findChild<QQuickItem*>(u"syncRefreshSpinner"_s)));
    EXPECT_EQ(model()->shownDate(), u"2025-01-15"_s) << "a pull does not move the pager";
    std::exchange(store->gate, nullptr)->finish();
    settle();
    EXPECT_TRUE(processEventsUntil([&] { return !area->property("refreshing").toBool(); }));
    EXPECT_EQ(store->calls.count(u"read klassen"_s), 1);
    EXPECT_EQ(phase(), SyncPhase::idle);
}

// "Morgen" and "Gestern" name the calendar's neighbours across the ends of January and February, in a
// leap year and in another; after a Friday the next school day goes by its weekday.
TEST_F(TodayPage, TomorrowAndYesterdayAcrossMonthEnds) {
    ASSERT_TRUE(startResumable(DateTime::local(2023, 2, 28, 7)));

    struct Case {
        int y, m, d;
        Qt::Key key;
        QString shown;
        QString title;
        QString dateLine;
    };
    const Case cases[] = {
        {2023, 2, 28, Qt::Key_Right, u"2023-03-01"_s, u"Morgen"_s, u"Mittwoch, 1. März · KW 9"_s},
        {2023, 3, 1, Qt::Key_Left, u"2023-02-28"_s, u"Gestern"_s, u"Dienstag, 28. Februar · KW 9"_s},
        {2024, 1, 31, Qt::Key_Right, u"2024-02-01"_s, u"Morgen"_s, u"Donnerstag, 1. Februar · KW 5"_s},
        {2024, 2, 1, Qt::Key_Left, u"2024-01-31"_s, u"Gestern"_s, u"Mittwoch, 31. Januar · KW 5"_s},
        {2024, 2, 29, Qt::Key_Right, u"2024-03-01"_s, u"Morgen"_s, u"Freitag, 1. März · KW 9"_s},
        {2024, 3, 1, Qt::Key_Left, u"2024-02-29"_s, u"Gestern"_s, u"Donnerstag, 29. Februar · KW 9"_s},
        {2025, 1, 31, Qt::Key_Right, u"2025-02-03"_s, u"Montag"_s, u"Montag, 3. Februar · KW 6"_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.shown.toStdString());
        *now = DateTime::local(k.y, k.m, k.d, 7);
        lifecycle->send(LifecycleEvent::resumed);
        const QString today = QDate(k.y, k.m, k.d).toString(Qt::ISODate);
        ASSERT_TRUE(processEventsUntil([&] { return model()->shownDate() == today && model()->page() == 10000; }));
        key(k.key);
        ASSERT_TRUE(shows(k.shown));
        EXPECT_EQ(model()->title(), k.title);
        EXPECT_TRUE(model()->dateLine().startsWith(k.dateLine)) << model()->dateLine().toStdString();
        key(k.key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right);  // back on today, which the next day replaces
        ASSERT_TRUE(processEventsUntil([&] { return model()->page() == 10000; }));
    }
}

// An entry id holding "/" stays one segment of the lesson's address, and the lesson page opens.
TEST_F(TodayPage, ALessonIdWithASlashOpensItsLesson) {
    startApp({}, fixedClock(DateTime::local(2025, 1, 13, 7)));
    const QString generated = seedWeek();
    const QString id = u"import/7"_s;
    job([&](sql::Session& s) { s.exec(u"UPDATE wochenplan_items SET id = ? WHERE id = ?"_s, {id, generated}); });
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    click(id);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == u"/heute/stunde/import%2F7"_s; }))
        << c().read(routerProvider)->location().toStdString();
    EXPECT_TRUE(waitUntilClickable([&] { return item(u"lessonDetailPage"_s); }));
}

// The checklist of a day whose lesson is placed in two periods lists each item once; ticking an item
// to be copied marks it done and moves it last, unticking brings it back, and the badge counts along.
// The "Nach dem Unterricht" section is only for today and the days before; a repository write shows
// on the visited pages.
TEST_F(TodayPage, TicksTheSectionsOfTodayAndAFutureDayAndWritesOnVisitedPages) {
    startApp({}, fixedClock(DateTime::local(2025, 1, 15, 7)));  // Wednesday of week 3
    seedWeek();
    const DateTime t = DateTime::local(2024, 9, 1, 12);
    job([t](sql::Session& s) {
        s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
        s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
        s.insert(StundenCompanion::insert(u"st1"_s, t, {.title = u"Brüche"_s, .sequenzId = u"seq"_s}));
    });
    const auto add = [&](int weekday, int position, std::optional<QString> lesson) {
        return await(weeks().addEntry({.position = position, .title = {}, .weekday = weekday, .wochenplanId = u"wochenplan-2025-03"_s,
                                       .fachId = u"mathe"_s, .klasseId = u"k5a"_s, .stundeId = lesson}));
    };
    const QString first = add(3, 0, u"st1"_s);
    add(3, 3, u"st1"_s);
    const QString thursday = add(4, 1, {});
    auto material = c().read(materialRepositoryProvider);
    const auto itemOf = [&](const QString& text, MaterialArt art) {
        const QString id = await(material->add(text, ContentOwner{u"st1"_s, true}));
        await(material->setArt(art, id));
        return id;
    };
    const QString sheet = itemOf(u"Arbeitsblatt"_s, MaterialArt::kopieren);
    const QString clay = itemOf(u"Knete"_s, MaterialArt::besorgen);
    c().read(routerProvider)->go(appRoutePath(AppRoute::today));
    ASSERT_TRUE(processEventsUntil([&] { return dayModel(u"2025-1-15"_s) && !dayModel(u"2025-1-15"_s)->material().isEmpty(); }));
    TodayDayModel* day = dayModel(u"2025-1-15"_s);
    const auto ids = [&] {
        QStringList out;
        for (const auto& m : day->material()) out << m.toMap().value(u"id"_s).toString();
        return out;
    };
    const auto doneOf = [&](const QString& id) {
        for (const auto& m : day->material())
            if (m.toMap().value(u"id"_s) == id) return m.toMap().value(u"done"_s).toBool();
        return false;
    };
    ASSERT_EQ(ids().size(), 2) << ids().join(u' ').toStdString();
    EXPECT_EQ(day->openCount(), 2);
    EXPECT_TRUE(day->showUnfinished());
    EXPECT_TRUE(AppHarness::shown(item(u"dayUnfinished"_s)));

    const auto tick = [&](const QString& id) {
        QQuickItem* row = waitUntilClickable([&] { return item(id); });
        ASSERT_TRUE(row);
        click(row, Qt::LeftButton, QPointF(-row->width() / 2 + 20, 0));
    };
    tick(sheet);
    ASSERT_TRUE(processEventsUntil([&] { return doneOf(sheet) && day->pendingIds().isEmpty(); }));
    EXPECT_EQ(ids(), (QStringList{clay, sheet})) << "done items go last";
    EXPECT_EQ(day->openCount(), 1);
    EXPECT_FALSE(messenger()->showing()) << messenger()->text().toStdString();
    tick(sheet);
    ASSERT_TRUE(processEventsUntil([&] { return !doneOf(sheet) && day->pendingIds().isEmpty(); }));
    EXPECT_EQ(day->openCount(), 2);

    // The next day is still ahead: no "Nach dem Unterricht", though it has a lesson to mark.
    key(Qt::Key_Right);
    ASSERT_TRUE(shows(u"2025-01-16"_s));
    TodayDayModel* next = dayModel(u"2025-1-16"_s);
    ASSERT_TRUE(processEventsUntil([&] { return next && !next->lessons().isEmpty(); }));
    EXPECT_FALSE(next->showUnfinished());
    QQuickItem* chip = item(u"unfinished-"_s + thursday);
    EXPECT_FALSE(chip && AppHarness::shown(chip));

    // Writes from elsewhere reach the shown page and the one visited before.
    await(weeks().setNote({DateTime::utcMidnight(2025, 1, 16), u"Wandertag"_s, 4, u"wochenplan-2025-03"_s}));
    await(weeks().setNichtFertig(first, true));
    EXPECT_TRUE(processEventsUntil([&] { return next->note() == u"Wandertag"_s; }));
    EXPECT_TRUE(processEventsUntil([&] {
        for (const auto& chip : day->chips())
            if (chip.toMap().value(u"id"_s) == first) return chip.toMap().value(u"selected"_s).toBool();
        return false;
    }));
}

}  // namespace
