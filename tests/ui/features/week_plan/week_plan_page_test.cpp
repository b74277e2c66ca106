#include "../../core/app_harness.h"
#include "await.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/sticker_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "temp_dir.h"
#include "ui/core/app/mirvo_app_model.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"
#include "ui/features/week_plan/view_models/week_plan_providers.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kWeek = u"wochenplan-2025-07"_s;

// The app on the week page over a temporary database, on Wednesday 12 February 2025 (week 7).
class WeekPage : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<AppHarness> app;

    void start(QSize window = {1280, 800}, QString themeMode = u"light"_s) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        options.extra = {databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                         clockProvider.overrideWithValue([] { return DateTime::local(2025, 2, 12, 9); })};
        app = std::make_unique<AppHarness>(options);
        if (!app->ok()) throw std::runtime_error("the app did not load");
        if (!processEventsUntil([&] { return model() != nullptr; })) throw std::runtime_error("no week page");
    }
    state::ProviderContainer& c() { return app->container(); }
    WeekPlanRepository& weeks() { return *c().read(weekPlanRepositoryProvider); }
    WeekPlanPageModel* model() const {
        auto* page = app->find(u"weekPlanPage"_s);
        return page ? page->property("model").value<WeekPlanPageModel*>() : nullptr;
    }
    QQuickItem* item(const QString& name) { return app->find(name); }
    bool showsArea(WeekPlanPageModel::Area area) {
        return processEventsUntil([&] { return model()->area() == area; });
    }
    template <class F>
    auto job(F&& f) {
        return await(c().read(databaseProvider)->run(std::forward<F>(f)));
    }
    std::vector<WochenplanItemRow> liveEntries() {
        return job([this](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE deleted_at IS NULL ORDER BY id"_s);
        });
    }

    // Classes, subjects and lessons, and week 7 of 2025 with a double period across the break after
    // period 2, duties, split lanes, continuation and extras lines, a note and stickers.
    void seed() {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .stufen = u"4"_s}));
            s.insert(KlassenCompanion::insert(u"k34"_s, t, {.title = u"3/4"_s, .stufen = u"3,4"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935}));
            s.insert(FaecherCompanion::insert(u"sach"_s, t, {.title = u"Sachunterricht"_s, .color = 0xFF43A047}));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
            s.insert(StundenCompanion::insert(u"st1"_s, t,
                                              {.title = u"Brüche erkunden"_s, .sequenzId = u"seq"_s,
                                               .inhaltText = u"Pizza teilen, Anteile benennen und vergleichen."_s}));
            s.insert(StundenCompanion::insert(u"st2"_s, t, {.title = u"Brüche ordnen"_s, .sequenzId = u"seq"_s}));
        });
        await(weeks().createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
        const auto add = [&](int weekday, int position, QString fach, QString klasse, std::optional<QString> lesson = {},
                             bool dbl = false, std::optional<int> stufe = {}) {
            return await(weeks().addEntry({.position = position, .title = {}, .weekday = weekday, .wochenplanId = kWeek,
                                           .fachId = fach, .klasseId = klasse, .stundeId = lesson,
                                           .isDoppelstunde = dbl, .stufe = stufe}));
        };
        monday1 = add(1, 0, u"mathe"_s, u"k4a"_s, u"st1"_s);
        add(1, 1, u"deutsch"_s, u"k4a"_s, {}, true);  // periods 2 and 3, across the break after 2
        tuesday1 = add(2, 0, u"mathe"_s, u"k4a"_s);
        add(3, 2, u"sach"_s, u"k34"_s, {}, false, 3);  // a grade-3 card beside the empty part "Klasse 4"
        await(weeks().setNichtFertig(monday1, true));
        await(weeks().continueLesson(monday1, false, u"ab Aufgabe 3"_s, tuesday1));
        const QString thursday = add(4, 3, u"deutsch"_s, u"k4a"_s);
        job([thursday](sql::Session& s) {
            s.update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Diktat"_s, .hausaufgabeText = u"Wörter üben, AH S. 12"_s},
                     u"id = ?"_s, {thursday});
        });
        await(c().read(materialRepositoryProvider)->add(u"Wortkarten"_s, ContentOwner{thursday, false}));
        await(c().read(settingsRepositoryProvider)->updateForDevice({.wocheZeigeMaterial = true}));
        await(weeks().setDuty({2, 1, kWeek}, u"Halle"_s));
        await(weeks().setDuty({4, 2, kWeek}, u"Pausenhof"_s));
        await(weeks().setNote({DateTime::utcMidnight(2025, 2, 13), u"Elternabend 19 Uhr"_s, 4, kWeek}));
        auto stickers = c().read(stickerRepositoryProvider);
        await(stickers->add({.rotation = 8, .stickerKey = u"star"_s, .wochenplanId = kWeek, .x = 0.93, .y = 0.05}));
        await(stickers->add({.rotation = -6, .stickerKey = u"coffee"_s, .wochenplanId = kWeek, .x = 0.45, .y = 0.9}));
    }
    QString monday1, tuesday1;
};

}  // namespace

TEST_F(WeekPage, EmptyWeekWithFirstStepsAndCreatingTheWeekOnce) {
    start();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Empty));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"gettingStarted"_s)); }));
    app->shot(u"week-empty-fresh"_s);

    // A double press creates the week once.
    auto* create = item(u"createEmptyWeek"_s);
    ASSERT_NE(create, nullptr);
    const QPoint centre = create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint();
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const auto rows = job([this](sql::Session& s) {
        return s.selectRows(c().read(databaseProvider)->wochenplaene(), u"WHERE deleted_at IS NULL"_s);
    });
    EXPECT_EQ(rows.size(), 1);
    EXPECT_TRUE(liveEntries().empty());
}

TEST_F(WeekPage, SeededWeekInEveryThemeAndWidth) {
    start();
    seed();
    WeekClipboard::set(c(), {monday1, u"Brüche erkunden · Mathe 4a"_s});
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    QTest::qWait(300);
    app->shot(u"week-classic-wide"_s);
    EXPECT_NE(item(u"emptyPart:3:2:4"_s), nullptr);
    EXPECT_NE(item(u"innerBreak:1:2"_s), nullptr);
    EXPECT_NE(item(u"breakBar:2:4"_s), nullptr);

    for (const auto* theme : PlannerTheme::all()) {
        await(weeks().setTheme(kWeek, theme->key));
        ASSERT_TRUE(processEventsUntil([&] { return model()->themeKey() == theme->key; }));
        QTest::qWait(300);
        app->shot(u"week-theme-"_s + theme->key);
    }
    await(weeks().setTheme(kWeek, u"classic"_s));
    app->resize({966 + 96, 800});  // the area is the window less the navigation rail
    QTest::qWait(300);
    app->shot(u"week-narrow-area"_s);
    app->resize({700, 800});
    QTest::qWait(300);
    app->shot(u"week-narrow-header"_s);
}

TEST_F(WeekPage, DraggingACardSwapsThePeriods) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    QTest::qWait(200);
    auto* card = item(u"entryCard:"_s + monday1);
    auto* target = item(u"slotTarget:5:0"_s);
    ASSERT_NE(target, nullptr);
    const QPoint from = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i) {
        QTest::mouseMove(app->window(), from + (to - from) * i / 20);
        QTest::qWait(10);
    }
    EXPECT_LT(card->opacity(), 0.5);
    app->shot(u"week-drag-hover"_s);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(processEventsUntil([&] {
        for (const auto& r : liveEntries())
            if (r.id == monday1) return r.tagId.endsWith(u"_tag5"_s) && r.position == 0;
        return false;
    }));
}

TEST_F(WeekPage, DeletingAndUndoingTheWeek) {
    start();
    seed();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const size_t before = liveEntries().size();
    model()->deleteWeek();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Empty));
    auto* app_ = app->window()->findChild<MirvoAppModel*>();
    ASSERT_TRUE(processEventsUntil([&] { return app_->messenger()->text() == u"Wochenplan gelöscht"_s; }));
    app->shot(u"week-deleted-undo"_s);
    app_->messenger()->triggerAction();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    EXPECT_EQ(liveEntries().size(), before);
}

TEST_F(WeekPage, DisplaySwitchWritesOnlyItsFieldWithoutStamp) {
    start();
    seed();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const auto settingsRow = [&] {
        return job([this](sql::Session& s) { return s.selectRows(c().read(databaseProvider)->einstellungen(), QString()); }).at(0);
    };
    const EinstellungenRow before = settingsRow();
    const double height = model()->gridHeight();
    model()->toggleDisplay(1);  // homework off
    ASSERT_TRUE(processEventsUntil([&] { return !settingsRow().wocheZeigeHausaufgabe; }));
    EinstellungenRow expected = before;
    expected.wocheZeigeHausaufgabe = false;
    EXPECT_EQ(settingsRow(), expected);
    ASSERT_TRUE(processEventsUntil([&] { return model()->gridHeight() < height; }));
}
