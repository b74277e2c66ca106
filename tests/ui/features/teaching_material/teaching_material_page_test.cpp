/*
 * Runs the teaching material page in the whole app, from stored week plans and items to the piles
 * in the page's model and the pixels of the drawn sheet. The fixture starts the app at a fixed
 * time, opens the page and seeds one week; seeding needs the running app, so start comes first.
 * The tests then tick items, step weeks, hide the page or break a table, and wait until the model
 * shows the expected piles. Screenshots are checked for the sheet's holes, margin line and paper
 * colour in both themes.
 */
#include "../../core/app_page_test.h"
#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "temp_dir.h"
#include "ui/core/components/fly_out.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/features/teaching_material/view_models/teaching_material_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The material page over a temporary database on Wednesday 8 October 2025 (week 41).
class MaterialPage : public AppPageTest<> {
protected:
    // The fixed clock makes "heute" and week 41 come out the same on every run. A page that never
    // appears throws, because a failed ASSERT would only leave this helper and let the test go on
    // with a null model.
    void start(QSize window = {1280, 800}, QString themeMode = u"light"_s) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        startApp(options, fixedClock(DateTime::local(2025, 10, 8, 9)));
        c().read(routerProvider)->go(u"/material"_s);
        if (!processEventsUntil([&] { return model() != nullptr; })) throw std::runtime_error("no material page");
    }
    TeachingMaterialModel* model() const {
        auto* p = app->find(u"teachingMaterialPage"_s);
        return p ? p->property("model").value<TeachingMaterialModel*>() : nullptr;
    }
    MaterialRepository& materials() { return *c().read(materialRepositoryProvider); }
    // Flattens the model's nested maps to one string per pile, such as "Besorgen: Pizzakarton", so
    // that label, members and order are compared at once.
    QStringList piles() {
        QStringList out;
        for (const auto& p : model()->piles()) {
            QStringList items;
            for (const auto& i : p.toMap().value(u"items"_s).toList()) items << i.toMap().value(u"text"_s).toString();
            out << p.toMap().value(u"label"_s).toString() + u": "_s + items.join(u", "_s);
        }
        return out;
    }
    // Also waits for loading to end, so a list that matches while a read is still running does not
    // count. It returns false when the wait runs out, so callers must assert the result.
    bool shows(const QStringList& want) {
        return processEventsUntil([&] { return model()->loading() == false && piles() == want; });
    }
    // Checks the picture of the sheet: punched holes (the page's colour through the paper at the first hole)
    // where the sheet is wide enough, the margin line at the margin's width from the right, and the paper
    // dark or light as the theme.
    void expectSheet(const QImage& shot, bool holes, bool dark) {
        // The shot must have been taken at the present layout: positions come from the live sheet
        // and are used directly as pixel positions in the picture, which assumes one pixel per
        // scene unit.
        QQuickItem* sheet = app->find(u"materialSheet"_s);
        ASSERT_TRUE(sheet);
        const ThemeData theme = themeOf(sheet);
        const QRectF r = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        // Colours count as equal when red, green and blue each differ by less than 12.
        const auto near = [](QRgb a, QColor b) {
            return std::abs(qRed(a) - b.red()) < 12 && std::abs(qGreen(a) - b.green()) < 12 && std::abs(qBlue(a) - b.blue()) < 12;
        };
        const double margin = sheet->property("margin").toDouble();
        // One hole per full 160 of height, but at least one and at most three. A sheet 700 high
        // gives 4, cut to 3, so the first hole's centre lies 700 / 3 / 2, about 117, below the
        // top.
        const int count = std::max(1, std::min(3, int(r.height() / 160)));
        const QPoint hole = (r.topLeft() + QPointF(margin / 2.4, r.height() / count / 2)).toPoint();
        // An equality, not a plain truth check: on a narrow sheet the same spot must not have the
        // page's colour.
        EXPECT_EQ(near(shot.pixel(hole), theme.planner.page()), holes) << std::hex << shot.pixel(hole);
        const QPoint paper = (r.topLeft() + QPointF(r.width() / 2, r.height() - 30)).toPoint();
        EXPECT_TRUE(near(shot.pixel(paper), theme.planner.card())) << std::hex << shot.pixel(paper);
        EXPECT_EQ(qGray(shot.pixel(paper)) < 100, dark);
        // With the sheet's right edge at 1000 and a right margin of 136 this is 863, and the pixel
        // sampled below is 864.
        const double line = r.right() - sheet->property("rightMargin").toDouble() - 1;
        EXPECT_TRUE(near(shot.pixel(int(line) + 1, int(r.center().y())), theme.notebook.marginLine))
            << std::hex << shot.pixel(int(line) + 1, int(r.center().y()));
    }
    // Sizes the window so that the page (the window less the navigation rail) is `width` wide.
    void pageWidth(int width) {
        // The 100 is only a first guess at the rail's width. The rail is then measured near the
        // wanted size and the window set again: for 600 the window is first 700, and if the page
        // is then 620 the rail is 80 and the window becomes 680.
        app->resize({width + 100, 800});
        QTest::qWait(250);
        const double rail = app->window()->width() - app->find(u"teachingMaterialPage"_s)->width();
        app->resize({width + int(rail), 800});
        QTest::qWait(250);
        EXPECT_EQ(app->find(u"teachingMaterialPage"_s)->width(), width);
    }
    // Returns an empty string when no pile holds the text, so tests also use it to wait until the
    // seeded list has arrived.
    QString idOf(const QString& text) {
        for (const auto& p : model()->piles())
            for (const auto& i : p.toMap().value(u"items"_s).toList())
                if (i.toMap().value(u"text"_s).toString() == text) return i.toMap().value(u"id"_s).toString();
        return {};
    }

    // Week 41 with a Wednesday and a Thursday entry of 4a; five items, two of them done.
    void seed() {
        // The order is fixed by the ids: entries need the class, the subject and the week, and
        // items need their entry.
        auto& content = *c().read(contentRepositoryProvider);
        const QString klasse = await(content.add(ContentLevel::klasse, u"4a"_s, {.schuljahr = u"2025/2026"_s, .stufen = {4}}));
        const QString fach = await(content.add(ContentLevel::fach, u"Mathematik"_s, {.color = 0xFF1E88E5, .stufe = 4}));
        auto& weeks = *c().read(weekPlanRepositoryProvider);
        await(weeks.createWeek({.fromTimetable = false, .week = 41, .year = 2025}));
        // Written out by hand, so it must equal the id that createWeek gives week 41 of 2025;
        // otherwise the entries would not belong to that week.
        const QString wochenplan = u"wochenplan-2025-41"_s;
        const QString wed = await(weeks.addEntry({.position = 0, .title = u"Brüche"_s, .weekday = 3, .wochenplanId = wochenplan,
                                                  .fachId = fach, .klasseId = klasse}));
        const QString thu = await(weeks.addEntry({.position = 1, .title = u"Messen"_s, .weekday = 4, .wochenplanId = wochenplan,
                                                  .fachId = fach, .klasseId = klasse}));
        // Adds the item plain and then sets kind and state in separate writes. Without a kind
        // setArt is not called, and the open item lands in "Einpacken".
        const auto item = [&](const QString& text, const QString& entry, std::optional<MaterialArt> art, bool done) {
            const QString id = await(materials().add(text, ContentOwner{entry, false}));
            if (art) await(materials().setArt(art, id));
            if (done) await(materials().setDone(true, id));
            return id;
        };
        item(u"Bruchstreifen"_s, wed, MaterialArt::erstellen, false);
        item(u"Arbeitsblatt"_s, wed, MaterialArt::kopieren, true);
        item(u"Pizzakarton"_s, thu, MaterialArt::besorgen, false);
        item(u"Maßband"_s, thu, std::nullopt, false);
        item(u"Lineal"_s, thu, std::nullopt, true);
    }
};

}  // namespace

TEST_F(MaterialPage, AnEmptyWeekAndTheFivePiles) {
    start();
    ASSERT_TRUE(processEventsUntil([&] { return model()->empty(); }));
    EXPECT_EQ(model()->weekLabel(), u"KW 41"_s);
    EXPECT_EQ(model()->monday(), u"6. Oktober 2025"_s);
    QTest::qWait(200);
    app->shot(u"material-empty"_s);

    // The page is already open and showing the empty week, so the list below appears only if the
    // page follows changes in the database.
    seed();
    ASSERT_TRUE(shows({u"Erstellen: Bruchstreifen"_s, u"Besorgen: Pizzakarton"_s, u"Einpacken: Maßband"_s,
                       u"Erledigt: Arbeitsblatt, Lineal"_s}));
    EXPECT_EQ(model()->countLine(), u"2 von 5 erledigt"_s);
    // Pile 0 is "Erstellen", whose only item hangs on the Wednesday entry, the day of the fixed
    // clock. Pile 1 holds "Pizzakarton" from Thursday.
    const auto first = model()->piles()[0].toMap().value(u"items"_s).toList()[0].toMap();
    EXPECT_EQ(first.value(u"day"_s).toString(), u"heute"_s);
    const auto thursday = model()->piles()[1].toMap().value(u"items"_s).toList()[0].toMap();
    EXPECT_EQ(thursday.value(u"day"_s).toString(), u"Do"_s);
    QTest::qWait(300);
    expectSheet(app->shot(u"material-piles"_s), true, false);
    // Below 600 for the page the sheet has no holes and the narrow margin.
    pageWidth(600);
    expectSheet(app->shot(u"material-600"_s), true, false);
    EXPECT_EQ(app->find(u"materialSheet"_s)->property("rightMargin").toDouble(), 112 + 24);
    pageWidth(599);
    expectSheet(app->shot(u"material-599"_s), false, false);
    EXPECT_EQ(app->find(u"materialSheet"_s)->property("rightMargin").toDouble(), 84 + 8);
}

TEST_F(MaterialPage, ThePilesInDark) {
    start({1280, 800}, u"dark"_s);
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return !model()->empty(); }));
    QTest::qWait(300);
    expectSheet(app->shot(u"material-piles-dark"_s), true, true);
    pageWidth(600);
    expectSheet(app->shot(u"material-600-dark"_s), true, true);
}

TEST_F(MaterialPage, TickingMovesThroughThePilesOneWriteAtATime) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return !idOf(u"Bruchstreifen"_s).isEmpty(); }));
    auto* pageItem = app->find(u"teachingMaterialPage"_s);
    // The id stays the same while the item changes piles, so it can be used for the later ticks.
    const QString id = idOf(u"Bruchstreifen"_s);
    // A double tap: the second finds the first still writing and does nothing.
    model()->tick(pageItem, id, true);
    model()->tick(pageItem, id, true);
    // If the second tap had counted, the item would already be in "Erledigt". Ticking an item to
    // be made does not finish it but turns it into one to be copied.
    ASSERT_TRUE(shows({u"Kopieren: Bruchstreifen"_s, u"Besorgen: Pizzakarton"_s, u"Einpacken: Maßband"_s,
                       u"Erledigt: Arbeitsblatt, Lineal"_s}));
    auto* messenger = SnackBarController::of(pageItem);
    ASSERT_NE(messenger, nullptr);
    EXPECT_EQ(messenger->text(), u"„Bruchstreifen“ ist erstellt – jetzt noch kopieren."_s);
    EXPECT_EQ(messenger->durationMs(), 4000);
    QTest::qWait(200);
    app->shot(u"material-snackbar"_s);

    model()->tick(pageItem, id, true);
    // Now the tick finishes the item. It stands first among the done ones because its Wednesday
    // entry comes before the Thursday one and it was added before "Arbeitsblatt".
    ASSERT_TRUE(shows({u"Besorgen: Pizzakarton"_s, u"Einpacken: Maßband"_s, u"Erledigt: Bruchstreifen, Arbeitsblatt, Lineal"_s}));
    model()->tick(pageItem, id, false);
    // Unticking reopens it under "Kopieren" and not "Erstellen", as the step from making to
    // copying is not taken back.
    ASSERT_TRUE(shows({u"Kopieren: Bruchstreifen"_s, u"Besorgen: Pizzakarton"_s, u"Einpacken: Maßband"_s,
                       u"Erledigt: Arbeitsblatt, Lineal"_s}));

    // Stepping the week moves the week plan's week too, and back returns to the same list.
    model()->next();
    // Checked without waiting, so next() must set the shared week before it returns; only the list
    // arrives later.
    EXPECT_EQ(c().read(selectedWeekProvider), (IsoWeek{42, 2025}));
    ASSERT_TRUE(processEventsUntil([&] { return model()->empty(); }));
    model()->previous();
    ASSERT_TRUE(shows({u"Kopieren: Bruchstreifen"_s, u"Besorgen: Pizzakarton"_s, u"Einpacken: Maßband"_s,
                       u"Erledigt: Arbeitsblatt, Lineal"_s}));

    // Hidden behind the week plan, the page notes another week and reads it once it shows again.
    c().read(routerProvider)->go(u"/wochenplan"_s);
    // The page must count as hidden before the week changes, or it would follow the change at once
    // and the checks below would fail.
    ASSERT_TRUE(processEventsUntil([&] { return !model()->active(); }));
    SelectedWeek::set(c(), {42, 2025});
    // Gives an unwanted read time to show up, since the expected result is that nothing changes.
    QTest::qWait(100);
    EXPECT_EQ(model()->weekLabel(), u"KW 41"_s);
    EXPECT_FALSE(piles().isEmpty());
    c().read(routerProvider)->go(u"/material"_s);
    // Both conditions are needed: the page may be active again while the old week's list is still
    // in place.
    ASSERT_TRUE(processEventsUntil([&] { return model()->active() && model()->empty(); }));
    EXPECT_EQ(model()->weekLabel(), u"KW 42"_s);
}

// A list that cannot be read says why under the header; the week can still be stepped.
TEST_F(MaterialPage, AReadErrorShowsUnderTheHeader) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return !idOf(u"Bruchstreifen"_s).isEmpty(); }));
    // The week's plan is read before its material, also for a week without one.
    const auto renameWeek = [&](const QString& from, const QString& to) {
        // Renaming the column makes queries that name it fail but keeps the data, so renaming it
        // back restores the table. The wait ensures that the table has changed before the test
        // goes on.
        await(c().read(databaseProvider)->run([=](sql::Session& s) {
            s.exec(u"ALTER TABLE wochenplaene RENAME COLUMN %1 TO %2"_s.arg(from, to));
        }));
    };
    renameWeek(u"week"_s, u"week_weg"_s);
    model()->next();  // a new read, of a table it cannot read
    ASSERT_TRUE(processEventsUntil([&] { return !model()->error().isEmpty(); }));
    EXPECT_TRUE(AppHarness::shown(app->find(u"materialError"_s)));
    // The header moves to the week that failed, so the user sees which one it is and can step away
    // from it.
    EXPECT_EQ(model()->weekLabel(), u"KW 42"_s);
    QTest::qWait(200);
    app->shot(u"material-read-error"_s);
    // Must come before previous(), whose read of week 41 needs the column again.
    renameWeek(u"week_weg"_s, u"week"_s);
    model()->previous();
    ASSERT_TRUE(shows({u"Erstellen: Bruchstreifen"_s, u"Besorgen: Pizzakarton"_s, u"Einpacken: Maßband"_s,
                       u"Erledigt: Arbeitsblatt, Lineal"_s}));
    EXPECT_FALSE(AppHarness::shown(app->find(u"materialError"_s)));

    // A later read of the shown week that fails shows the error in place of the list.
    renameWeek(u"week"_s, u"week_weg"_s);
    // This write goes to the items and succeeds. It makes the page read the week again, and that
    // read fails at the renamed column. The id is looked up first, while the list is still there.
    await(materials().setDone(true, idOf(u"Maßband"_s)));
    ASSERT_TRUE(processEventsUntil([&] { return !model()->error().isEmpty(); }));
    // The list from before the failure must not remain, as it would show a state that is no longer
    // current.
    EXPECT_TRUE(piles().isEmpty());
    EXPECT_TRUE(AppHarness::shown(app->find(u"materialError"_s)));
    EXPECT_FALSE(AppHarness::shown(app->find(u"materialScroll"_s)));
    renameWeek(u"week_weg"_s, u"week"_s);
}
