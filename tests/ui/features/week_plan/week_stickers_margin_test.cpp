#include "../../core/app_page_test.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/sticker_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QFont>
#include <QQuickWindow>
#include <cmath>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kWeek = u"wochenplan-2025-07"_s;

// The app on the week page of week 7 of 2025 (Wednesday 12 February, 9:00) over a temporary database;
// new stickers are tilted by 4 degrees.
class WeekDecor : public AppPageTest<> {
protected:
    void start(QSize window = {1280, 800}) {
        AppOptions options;
        options.window = window;
        options.reducedMotion = true;
        options.extra = {stickerRepositoryProvider.overrideWith([](state::Ref& ref) {
            return std::make_shared<StickerRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider),
                                                       [] { return 0.75; });
        })};
        startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
        if (!processEventsUntil([&] { return model() != nullptr; })) throw std::runtime_error("no week page");
    }
    WeekPlanRepository& weeks() { return *c().read(weekPlanRepositoryProvider); }
    WeekPlanPageModel* model() const {
        auto* page = app->find(u"weekPlanPage"_s);
        return page ? page->property("model").value<WeekPlanPageModel*>() : nullptr;
    }
    bool shows(const QString& name) {
        return processEventsUntil([&] { return AppHarness::shown(item(name)); });
    }
    void drag(QPoint from, QPoint to, const std::function<void()>& midway = {}) {
        QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 20; ++i) {
            QTest::mouseMove(app->window(), from + (to - from) * i / 20);
            QTest::qWait(10);
            if (i == 10 && midway) midway();
        }
        QTest::qWait(200);
        QTest::mouseRelease(app->window(), Qt::LeftButton, {}, to);
    }
    void type(const QString& text) {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, app->window(), Qt::Key(ch.toUpper().unicode()), QString(ch), {});
    }
    std::vector<StickerRow> stickers() {
        return job([this](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->sticker(), u"WHERE deleted_at IS NULL ORDER BY updated_at"_s);
        });
    }
    std::vector<WochenplanMerkpunktRow> reminders() {
        return job([this](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->wochenplanMerkpunkte(),
                                u"WHERE deleted_at IS NULL ORDER BY sort_index"_s);
        });
    }
    QString addEntry(int weekday, int position, QString fach = u"mathe"_s) {
        return await(weeks().addEntry({.position = position, .title = {}, .weekday = weekday, .wochenplanId = kWeek,
                                       .fachId = fach, .klasseId = u"k4a"_s}));
    }
    void seedWeek() {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .schuljahr = u"2024/2025"_s, .stufen = u"4"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935}));
        });
        await(weeks().createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
    }
    void openPicker() {
        WeekDecorating::set(c(), true);
        ASSERT_TRUE(shows(u"weekAddSticker"_s));
        ASSERT_TRUE(processEventsUntil([&] { return item(u"weekAddSticker"_s)->isEnabled(); }));
        QMetaObject::invokeMethod(item(u"weekHeader"_s), "addStickerAsked");
        ASSERT_TRUE(shows(u"stickerPickerPanel"_s)) << messenger()->text().toStdString() << " picker: "
                                                    << (item(u"stickerPickerPanel"_s) != nullptr);
        QTest::qWait(250);
    }
    void search(const QString& text) {
        item(u"stickerSearch"_s)->setProperty("text", text);
        QTest::qWait(100);
    }
    bool pickerOpen() { return AppHarness::shown(item(u"stickerPickerPanel"_s)); }
};

}  // namespace

TEST_F(WeekDecor, PickerTapDragOffTheGridAndEscape) {
    start();
    seedWeek();
    addEntry(3, 0);
    ASSERT_TRUE(processEventsUntil([&] { return model()->area() == WeekPlanPageModel::Grid; }));

    openPicker();
    app->shot(u"sticker-picker-wide"_s);
    search(u"hallo"_s);
    ASSERT_TRUE(shows(u"stickerMatch:pumpkin"_s));
    EXPECT_FALSE(AppHarness::shown(item(u"stickerTab:0"_s)));
    app->shot(u"sticker-picker-search"_s);

    // A tap stores the sticker in the middle of the week and selects it.
    click(u"stickerMatch:pumpkin"_s);
    ASSERT_TRUE(processEventsUntil([&] { return stickers().size() == 1; }));
    auto rows = stickers();
    EXPECT_EQ(rows[0].x, 0.5);
    EXPECT_EQ(rows[0].y, 0.5);
    EXPECT_EQ(rows[0].scale, 2.5);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(selectedStickerProvider) == rows[0].id; }));
    EXPECT_TRUE(c().read(decoratingProvider));
    ASSERT_TRUE(shows(u"stickerHandle:"_s + rows[0].id));
    EXPECT_FALSE(pickerOpen());
    app->shot(u"sticker-selected"_s);

    // Dragged onto the grid: stored where it was let go, with the tilt it was carried with.
    openPicker();
    search(u"stern"_s);
    ASSERT_TRUE(shows(u"stickerMatch:star"_s));
    auto* columns = item(u"weekGridColumns"_s);
    const QPoint target = columns->mapToScene(QPointF(columns->width() * 0.25, columns->height() * 0.4)).toPoint();
    drag(centreOf(item(u"stickerMatch:star"_s)), target, [&] {
        EXPECT_TRUE(shows(u"carriedSticker"_s));
        app->shot(u"sticker-carried-over-week"_s);
    });
    ASSERT_TRUE(processEventsUntil([&] { return stickers().size() == 2; }));
    rows = stickers();
    EXPECT_NEAR(rows[1].x, 0.25, 0.01);
    EXPECT_NEAR(rows[1].y, 0.4, 0.01);
    EXPECT_DOUBLE_EQ(rows[1].rotation, 4);

    // Let go off the grid (over the header): nothing chosen, the panel comes back.
    openPicker();
    search(u"pause"_s);
    ASSERT_TRUE(shows(u"stickerMatch:coffee"_s));
    const QPoint offGrid = item(u"weekHeader"_s)->mapToScene(QPointF(20, 10)).toPoint();
    drag(centreOf(item(u"stickerMatch:coffee"_s)), offGrid, [&] {
        EXPECT_TRUE(shows(u"carriedSticker"_s));
        app->shot(u"sticker-carried-off-week"_s);
    });
    QTest::qWait(300);
    EXPECT_TRUE(pickerOpen());
    EXPECT_EQ(stickers().size(), 2);

    // Escape while carrying ends the carry; the panel stays. A second Escape closes it.
    const QPoint from = centreOf(item(u"stickerMatch:coffee"_s));
    QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(app->window(), from + (target - from) * i / 10);
        QTest::qWait(10);
    }
    ASSERT_TRUE(shows(u"carriedSticker"_s));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, target);
    QTest::qWait(300);
    EXPECT_TRUE(pickerOpen());
    EXPECT_EQ(stickers().size(), 2);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !pickerOpen(); }));
    EXPECT_EQ(stickers().size(), 2);

    // Below 600 the compact sheet with the section chips.
    app->resize({590, 800});
    openPicker();
    ASSERT_TRUE(shows(u"stickerChip:0"_s));
    app->shot(u"sticker-picker-compact-light"_s);
}

TEST_F(WeekDecor, PickerCompactAndDark) {
    start({560, 800});
    seedWeek();
    await(weeks().setTheme(kWeek, u"classic-dark"_s));
    ASSERT_TRUE(processEventsUntil([&] { return model()->area() == WeekPlanPageModel::Grid; }));
    openPicker();
    ASSERT_TRUE(shows(u"stickerChip:0"_s));
    app->shot(u"sticker-picker-compact-dark"_s);
    click(u"stickerChip:2"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"stickerChip:2"_s)->property("selected").toBool(); }));
    QTest::qWait(400);
    app->shot(u"sticker-picker-compact-dark-jumped"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !pickerOpen(); }));

    // From 600 the panel with its tabs.
    app->resize({600, 800});
    openPicker();
    ASSERT_TRUE(shows(u"stickerTab:0"_s));
    app->shot(u"sticker-picker-600-dark"_s);
}

TEST_F(WeekDecor, PlacedStickerMovesTurnsAndComesBackAfterDelete) {
    start();
    seedWeek();
    const QString id = await(c().read(stickerRepositoryProvider)
                                 ->add({.rotation = 0.0, .stickerKey = u"star"_s, .wochenplanId = kWeek, .x = 0.5, .y = 0.5}));
    ASSERT_TRUE(shows(u"stickerBody:"_s + id));
    WeekDecorating::set(c(), true);
    QTest::qWait(100);
    click(u"stickerBody:"_s + id);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(selectedStickerProvider) == id; }));
    ASSERT_TRUE(shows(u"stickerHandle:"_s + id));

    // The handle: towards the centre no smaller than 0.5, and past half a turn the stored angle is wrapped.
    auto* box = item(u"stickerBox:"_s + id);
    const QPoint centre = centreOf(box);
    drag(centreOf(item(u"stickerHandle:"_s + id)), centre + QPoint(2, 0));
    ASSERT_TRUE(processEventsUntil([&] { return stickers()[0].scale == 0.5; }));
    // From the right of the centre round through below to upper left: about +225 degrees.
    const QPoint handle = centreOf(item(u"stickerHandle:"_s + id));
    QTest::mousePress(app->window(), Qt::LeftButton, {}, handle);
    QTest::mouseMove(app->window(), centre + QPoint(60, 0));
    QTest::mouseMove(app->window(), centre + QPoint(60, 60));
    QTest::mouseMove(app->window(), centre + QPoint(0, 60));
    QTest::mouseMove(app->window(), centre + QPoint(-60, 60));
    QTest::mouseMove(app->window(), centre + QPoint(-60, 0));
    QTest::mouseMove(app->window(), centre + QPoint(-60, -60));
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, centre + QPoint(-60, -60));
    ASSERT_TRUE(processEventsUntil([&] { return stickers()[0].rotation != 0; }));
    const double angle = stickers()[0].rotation;
    EXPECT_GT(angle, -180);
    EXPECT_LE(angle, 180);
    const double grabbed = std::atan2(handle.y() - centre.y(), handle.x() - centre.x()) * 180 / M_PI;
    EXPECT_NEAR(angle, StickerRepository::_wrap(-135 - grabbed), 3);

    // Moving far past the edges stops at them.
    drag(centreOf(item(u"stickerMove:"_s + id)), QPoint(app->window()->width() - 2, centreOf(box).y()));
    ASSERT_TRUE(processEventsUntil([&] { return stickers()[0].x == 1.0; }));
    drag(centreOf(item(u"stickerMove:"_s + id)), QPoint(2, centreOf(box).y()));
    ASSERT_TRUE(processEventsUntil([&] { return stickers()[0].x == 0.0; }));

    // The live values go once the written row is back: a move from elsewhere shows.
    auto* stickerItem = item(u"placedSticker:"_s + id);
    await(c().read(stickerRepositoryProvider)->move(id, 0.2, 0.3));
    auto* columns = item(u"weekGridColumns"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        return std::abs(box->mapToItem(columns, QPointF(box->width() / 2, box->height() / 2)).x() - 0.2 * columns->width()) < 1;
    }));
    // A write that fails is shown and leaves the stored place on screen.
    auto* layer = stickerItem->property("placed").value<QObject*>();
    ASSERT_NE(layer, nullptr);
    QMetaObject::invokeMethod(layer, "move", Q_ARG(QString, id), Q_ARG(double, qQNaN()), Q_ARG(double, 0.5));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text().startsWith(u"Nicht gespeichert: "_s); }));
    EXPECT_EQ(stickers()[0].x, 0.2);
    const StickerRow before = stickers()[0];

    // Delete removes it; "Rückgängig" within 2.5 s brings it back unselected at the same place, size and angle.
    QTest::keyClick(app->window(), Qt::Key_Delete);
    ASSERT_TRUE(processEventsUntil([&] { return stickers().empty(); }));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Sticker entfernt"_s; }));
    EXPECT_EQ(messenger()->durationMs(), 2500);
    EXPECT_FALSE(c().read(selectedStickerProvider));
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return stickers().size() == 1; }));
    EXPECT_EQ(stickers()[0].x, before.x);
    EXPECT_EQ(stickers()[0].scale, before.scale);
    EXPECT_EQ(stickers()[0].rotation, before.rotation);
    EXPECT_FALSE(c().read(selectedStickerProvider));
}

// Sticker items are kept by place: paging reuses them for the other week's stickers, and a drag goes on
// moving its own sticker while other stickers come and go; once its item shows another sticker, the
// drag writes nothing.
TEST_F(WeekDecor, StickerItemsAreKeptByPlaceAndAGestureStaysWithItsSticker) {
    start();
    seedWeek();
    auto stickerRepo = c().read(stickerRepositoryProvider);
    const auto add = [&](const QString& week, double x) {
        return await(stickerRepo->add({.rotation = 0.0, .stickerKey = u"star"_s, .wochenplanId = week, .x = x, .y = 0.5}));
    };
    const auto stored = [&](const QString& id) {
        return job([this, id](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->sticker(), u"WHERE id = ?"_s, {id}).front();
        });
    };
    const QString a = add(kWeek, 0.3);
    const QString b = add(kWeek, 0.6);
    await(weeks().createWeek({.fromTimetable = false, .week = 8, .year = 2025}));
    const QString other = add(u"wochenplan-2025-08"_s, 0.5);
    ASSERT_TRUE(shows(u"stickerBody:"_s + a) && shows(u"stickerBody:"_s + b));
    QQuickItem* itemA = item(u"placedSticker:"_s + a);
    QQuickItem* itemB = item(u"placedSticker:"_s + b);

    click(u"weekNext"_s);
    ASSERT_TRUE(shows(u"stickerBody:"_s + other));
    QQuickItem* itemOther = item(u"placedSticker:"_s + other);
    EXPECT_TRUE(itemOther == itemA || itemOther == itemB);
    click(u"weekPrevious"_s);
    ASSERT_TRUE(shows(u"stickerBody:"_s + a) && shows(u"stickerBody:"_s + b));
    EXPECT_EQ(item(u"placedSticker:"_s + a), itemA);
    EXPECT_EQ(item(u"placedSticker:"_s + b), itemB);

    WeekDecorating::set(c(), true);
    QTest::qWait(100);
    auto* columns = item(u"weekGridColumns"_s);
    // While A is dragged, B goes and a new sticker takes its place.
    QString added;
    ASSERT_EQ(item(u"placedSticker:"_s + a), itemA);
    const QPoint from = centreOf(item(u"stickerBody:"_s + a));
    drag(from, from + QPoint(int(0.1 * columns->width()), 0), [&] {
        await(stickerRepo->remove(b));
        added = add(kWeek, 0.8);
        ASSERT_TRUE(shows(u"stickerBody:"_s + added));
    });
    EXPECT_EQ(item(u"placedSticker:"_s + added), itemB);
    ASSERT_TRUE(processEventsUntil([&] { return stored(a).x > 0.35; }));
    EXPECT_NEAR(stored(a).x, 0.4, 0.03);
    EXPECT_EQ(item(u"placedSticker:"_s + a), itemA);

    // Paging while A is dragged gives A's item the other week's sticker: the drag writes nothing to either.
    const double movedTo = stored(a).x;
    const QPoint again = centreOf(item(u"stickerBody:"_s + a));
    drag(again, again + QPoint(int(0.1 * columns->width()), 0), [&] {
        SelectedWeek::next(c());
        ASSERT_TRUE(shows(u"stickerBody:"_s + other));
    });
    EXPECT_EQ(item(u"placedSticker:"_s + other), itemA);
    QTest::qWait(300);
    EXPECT_EQ(stored(other).x, 0.5);
    EXPECT_EQ(stored(a).x, movedTo);
    EXPECT_FALSE(messenger()->text().startsWith(u"Nicht gespeichert"_s));
}

// The margin as a column from 1360: all groups, reminders added, ticked, struck and brought back, and
// seven free periods folded to five.
TEST_F(WeekDecor, MarginColumnWithItsGroups) {
    start({1360, 860});
    seedWeek();
    for (int p = 0; p < 4; ++p) addEntry(4, p);
    for (int p = 0; p < 3; ++p) addEntry(5, p, u"deutsch"_s);
    const QString unfinished = addEntry(2, 0);
    job([unfinished](sql::Session& s) {
        s.update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Brüche <kürzen> & mehr"_s}, u"id = ?"_s, {unfinished});
        s.update(WochenplanItemsCompanion{.nichtFertig = true}, u"id = ?"_s, {unfinished});
    });
    await(c().read(materialRepositoryProvider)->add(u"Wortkarten"_s, ContentOwner{unfinished, false}));
    await(weeks().setDuty({2, 1, kWeek}, u"Halle"_s));
    await(weeks().setDuty({4, 2, kWeek}, u"Pausenhof"_s));
    auto years = c().read(yearPlanRepositoryProvider);
    const DateTime monday = DateTime::utcMidnight(2025, 2, 10);
    await(years->addDate({.fachId = u"deutsch"_s, .kind = YearDateKind::probe, .klasseId = u"k4a"_s, .title = u"Diktat"_s, .week = monday}));
    await(years->addDate({.klasseId = u"k4a"_s, .title = u"Wandertag"_s, .week = monday}));

    ASSERT_TRUE(shows(u"weekMargin"_s));
    EXPECT_FALSE(AppHarness::shown(item(u"weekMarginButton"_s)));
    ASSERT_TRUE(shows(u"marginFreeMore"_s));
    ASSERT_TRUE(shows(u"marginTests"_s));

    // A reminder: stored, the field empties and keeps the focus.
    auto* field = item(u"reminderField"_s);
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(field));
    type(u"  Elternbriefe <einsammeln>  "_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return reminders().size() == 1; }));
    EXPECT_EQ(reminders()[0].inhalt, u"Elternbriefe <einsammeln>"_s);
    ASSERT_TRUE(processEventsUntil([&] { return field->property("text").toString().isEmpty(); }));
    EXPECT_TRUE(field->hasActiveFocus());
    type(u"Kopien"_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return reminders().size() == 2; }));
    // Once laid out, the grid leaves the margin its whole width: its view ends left of the margin, and
    // Friday does too once scrolled to (columns keep their least width, so at 1360 beside the extended
    // rail the grid scrolls sideways).
    auto* grid = item(u"weekGrid"_s);
    ASSERT_NE(grid, nullptr);
    const auto leftOfMargin = [&](QQuickItem* i) {
        auto* margin = item(u"weekMargin"_s);
        return i && margin && i->mapToScene(QPointF(i->width(), 0)).x() <= margin->mapToScene(QPointF(0, 0)).x() + 0.5;
    };
    EXPECT_TRUE(processEventsUntil([&] { return leftOfMargin(grid); }, 3000));
    QTest::qWait(300);
    app->shot(u"margin-column-1360"_s);
    EXPECT_TRUE(leftOfMargin(grid));
    EXPECT_TRUE(model()->scrollsHorizontally());
    grid->setProperty("contentX", grid->property("contentWidth").toDouble() - grid->width());
    EXPECT_TRUE(processEventsUntil([&] { return leftOfMargin(item(u"dayHeader:5"_s)); }, 3000));
    grid->setProperty("contentX", 0);
    app->resize({1700, 800});
    EXPECT_TRUE(processEventsUntil([&] { return !model()->scrollsHorizontally() && leftOfMargin(item(u"dayHeader:5"_s)); }, 3000));
    QTest::qWait(300);
    app->shot(u"margin-column-1700"_s);
    app->resize({1360, 800});
    ASSERT_TRUE(processEventsUntil([&] { return model()->scrollsHorizontally(); }));

    // Tick with the box: stored, and the line shows it done; a tap on the text unticks, another ticks again.
    const QString first = reminders()[0].id;
    const auto ticked = [&](bool done) {
        return processEventsUntil([&] {
            // Reading the row runs the event loop, which may make the lines anew: look for them after it.
            const bool stored = reminders()[0].erledigt == done;
            auto* box = item(u"reminderTick:"_s + first);
            auto* text = item(u"reminderText:"_s + first);
            return stored && box && box->property("checked").toBool() == done && text &&
                   text->property("font").value<QFont>().strikeOut() == done;
        });
    };
    ASSERT_TRUE(shows(u"reminderTick:"_s + first));
    click(u"reminderTick:"_s + first);
    ASSERT_TRUE(ticked(true));
    EXPECT_FALSE(reminders()[1].erledigt);
    QTest::qWait(300);
    app->shot(u"margin-reminder-ticked"_s);
    click(u"reminderText:"_s + first);
    ASSERT_TRUE(ticked(false));
    click(u"reminderText:"_s + first);
    ASSERT_TRUE(ticked(true));

    // Strike and undo: it comes back with its tick.
    QMetaObject::invokeMethod(item(u"reminderStrike:"_s + first), "clicked");
    ASSERT_TRUE(processEventsUntil([&] { return reminders().size() == 1; }));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"„Elternbriefe <einsammeln>“ gestrichen"_s; }));
    EXPECT_TRUE(messenger()->persistent());
    app->shot(u"margin-reminder-struck"_s);
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return reminders().size() == 2; }));
    EXPECT_EQ(reminders()[0].inhalt, u"Elternbriefe <einsammeln>"_s);
    ASSERT_TRUE(ticked(true));

    // Seven free periods: five and "2 weitere"; a tap shows all.
    click(u"marginFreeMore"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"marginFreeMore"_s)); }));
}

// Below 1360 the header offers the margin as a panel with the to-do count; a free period tapped in it
// closes the panel and opens that lesson.
TEST_F(WeekDecor, MarginPanelAt1359) {
    start({1359, 800});
    seedWeek();
    const QString free = addEntry(4, 1);
    ASSERT_TRUE(shows(u"weekMarginButton"_s));
    EXPECT_FALSE(AppHarness::shown(item(u"weekMargin"_s)));
    ASSERT_TRUE(shows(u"weekMarginBadge"_s));
    app->shot(u"margin-button-1359"_s);
    QMetaObject::invokeMethod(item(u"weekMarginButton"_s), "clicked");
    ASSERT_TRUE(shows(u"marginFree"_s));
    QTest::qWait(400);
    app->shot(u"margin-panel-1359"_s);

    auto* line = app->find(u"marginFree"_s);
    ASSERT_NE(line, nullptr);
    const QPoint at = line->mapToScene(QPointF(40, line->height() - 12)).toPoint();
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == DetailRoute::lesson(free); }));
    ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"marginFree"_s)); }));
}

// The margin in the dark planner theme with the all-done mark beside a duty.
TEST_F(WeekDecor, MarginAllDoneDark) {
    start({1400, 800});
    seedWeek();
    await(weeks().setTheme(kWeek, u"classic-dark"_s));
    await(weeks().setDuty({4, 2, kWeek}, u"Pausenhof"_s));
    ASSERT_TRUE(shows(u"marginAllDone"_s));
    ASSERT_TRUE(shows(u"marginDuties"_s));
    QTest::qWait(300);
    app->shot(u"margin-all-done-dark"_s);
}

// A reminder struck in the margin panel keeps its "Rückgängig" while the teacher presses elsewhere in the
// panel; a press on the page itself (the panel closed) hides it.
TEST_F(WeekDecor, PressesInTheMarginPanelKeepTheUndo) {
    start({1359, 800});
    seedWeek();
    ASSERT_TRUE(shows(u"weekMarginButton"_s));
    QMetaObject::invokeMethod(item(u"weekMarginButton"_s), "clicked");
    ASSERT_TRUE(shows(u"reminderField"_s));
    QTest::qWait(400);  // slid in
    click(u"reminderField"_s);
    type(u"Kopien"_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return reminders().size() == 1; }));
    const QString id = reminders()[0].id;
    ASSERT_TRUE(shows(u"reminderStrike:"_s + id));
    // (The button lies right of the test screen's 1280 pixels, where no press arrives.)
    QMetaObject::invokeMethod(item(u"reminderStrike:"_s + id), "clicked");
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"„Kopien“ gestrichen"_s; }));

    // Presses on the panel's heading and on its field, both over the page's area.
    auto* panel = item(u"weekMargin"_s);
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, panel->mapToScene(QPointF(panel->width() / 2, 24)).toPoint());
    click(u"reminderField"_s);
    QTest::qWait(200);
    EXPECT_TRUE(messenger()->showing());
    EXPECT_EQ(messenger()->actionLabel(), u"Rückgängig"_s);
    app->shot(u"margin-panel-undo-kept"_s);

    // Closed, a press on the page hides it.
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"weekMargin"_s)); }));
    auto* area = item(u"weekArea"_s);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, area->mapToScene(QPointF(20, area->height() - 20)).toPoint());
    EXPECT_TRUE(processEventsUntil([&] { return !messenger()->showing(); }));
}
