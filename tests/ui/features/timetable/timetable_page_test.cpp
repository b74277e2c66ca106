#include "../../core/app_page_test.h"
#include "../../core/components/qml_harness.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/timetable_repository.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/timetable/view_models/timetable_page_model.h"
#include "ui/shared/pickers/subject_picker.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The app on the timetable page over a temporary database, on Wednesday 8 October 2025 (Bayern).
class TimetablePageTest : public AppPageTest<> {
protected:
    void start(QSize window = {1280, 800}, QString themeMode = u"light"_s, AppRoute route = AppRoute::timetable) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        // Undo finds rows by their stamp.
        startApp(options, tickingClock(DateTime::local(2025, 10, 8, 9)));
        goTo(route);
    }
    // Opens the page; the timetable page once its grid shows.
    void goTo(AppRoute route) {
        c().read(routerProvider)->go(appRoutePath(route));
        if (route != AppRoute::timetable) return;
        if (!processEventsUntil([&] { return model() != nullptr && model()->area() == TimetablePageModel::Grid; }))
            throw std::runtime_error("no timetable");
        QTest::qWait(300);
    }
    TimetableRepository& timetable() { return *c().read(timetableRepositoryProvider); }
    TimetablePageModel* model() const {
        auto* page = app->find(u"timetablePage"_s);
        return page ? page->property("model").value<TimetablePageModel*>() : nullptr;
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        processEventsUntil([&] { return (found = app->find(name)) != nullptr; }, 3000);
        return found;
    }
    QList<StundenplanSlotRow> liveSlots() {
        auto db = c().read(databaseProvider);
        return job([db](sql::Session& s) {
            const auto rows = s.selectRows(db->stundenplanSlots(), u"WHERE deleted_at IS NULL ORDER BY weekday, position, id"_s);
            return QList<StundenplanSlotRow>(rows.begin(), rows.end());
        });
    }
    QList<StundenplanAufsichtRow> liveDuties() {
        auto db = c().read(databaseProvider);
        return job([db](sql::Session& s) {
            const auto rows = s.selectRows(db->stundenplanAufsichten(), u"WHERE deleted_at IS NULL ORDER BY weekday, nach_stunde"_s);
            return QList<StundenplanAufsichtRow>(rows.begin(), rows.end());
        });
    }
    QList<StundenplanSlotRow> slotsAt(int weekday, int position) {
        QList<StundenplanSlotRow> out;
        for (const auto& r : liveSlots())
            if (r.weekday == weekday && r.position == position) out << r;
        return out;
    }
    std::optional<StundenplanSlotRow> row(const QString& id) {
        for (const auto& r : liveSlots())
            if (r.id == id) return r;
        return std::nullopt;
    }
    // Waits until the page shows the slot list as the database has it.
    // Waits until the page shows the slots as the database has them (every row in its last version), so a
    // tap never meets a sheet or card of the state before the last write.
    void settle() {
        const auto versions = [](const auto& rows, auto row) {
            QStringList out;
            for (const auto& r : rows) out << row(r).id + u"@"_s + row(r).updatedAt.toIso8601();
            out.sort();
            return out;
        };
        EXPECT_TRUE(processEventsUntil([&] {
            return versions(model()->shownSlots(), [](const TimetableSlot& t) { return t.slot; }) ==
                   versions(liveSlots(), [](const StundenplanSlotRow& r) { return r; });
        }, 5000));
        QTest::qWait(250);
    }
    // Starts the app again with a window whose grid area is that wide (the shell's rail takes the rest).
    // A fresh window each time: resizing one whose other branches hold popups is not what is tested here.
    void startWithArea(int area, const QString& mode) {
        int width = area + 96;
        for (int i = 0; i < 3; ++i) {
            app.reset();
            start({width, 800}, mode);
            const double body = item(u"timetableBody"_s)->width();
            if (qFuzzyCompare(body, double(area))) return;
            width += int(area - body);
        }
        FAIL() << "no window gives an area of " << area;
    }
    QString add(TimetableRepository::NewSlot s) { return await(timetable().addSlot(std::move(s))); }

    // Classes, subjects, a special period and a filled A/B timetable.
    void seed() {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4"_s, t, {.title = u"Klasse 4"_s, .schuljahr = u"2025/2026"_s, .stufen = u"4"_s}));
            s.insert(KlassenCompanion::insert(u"k34"_s, t, {.title = u"3/4"_s, .schuljahr = u"2025/2026"_s, .stufen = u"3,4"_s}));
            s.insert(KlassenCompanion::insert(u"k2"_s, t, {.title = u"2b"_s, .schuljahr = u"2024/2025"_s, .stufen = u"2"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathematik"_s, .color = 0xFF1E88E5, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"sach"_s, t, {.title = u"Sachunterricht"_s, .color = 0xFF43A047, .klassenstufe = 3}));
            s.insert(FaecherCompanion::insert(u"lang"_s, t,
                                              {.title = u"Heimat- und Sachunterricht mit Werken und Gestalten"_s,
                                               .color = 0xFFFB8C00, .klassenstufe = 4}));
            s.insert(SonderstundenCompanion::insert(u"chor"_s, t, {.title = u"Chor"_s, .color = 0xFF8E24AA}));
        });
        mathe = add({.isDoppelstunde = true, .position = 1, .title = u"Mathematik"_s, .weekday = 1,
                     .fachId = u"mathe"_s, .klasseId = u"k4"_s});
        deutschA = add({.position = 3, .title = u"Deutsch"_s, .weekType = WeekType::a, .weekday = 3,
                        .fachId = u"deutsch"_s, .klasseId = u"k4"_s});
        every = add({.position = 3, .title = u"Mathematik"_s, .weekday = 3, .fachId = u"mathe"_s, .klasseId = u"k4"_s});
        sach3 = add({.position = 0, .title = u"Sachunterricht"_s, .weekday = 4, .fachId = u"sach"_s,
                     .klasseId = u"k34"_s, .stufe = 3});
        chor = add({.position = 0, .title = u"Chor"_s, .weekday = 5, .sonderstundeId = u"chor"_s});
        unnamed = add({.position = 2, .title = u"Förderstunde"_s, .weekday = 5});
        lang = add({.position = 4, .title = {}, .weekday = 2, .fachId = u"lang"_s, .klasseId = u"k4"_s});
        whole34 = add({.position = 5, .title = u"Deutsch"_s, .weekday = 2, .fachId = u"deutsch"_s, .klasseId = u"k34"_s});
        // Long titles in the grade lanes of an A half.
        add({.position = 2, .title = u"Sachunterricht"_s, .weekType = WeekType::a, .weekday = 4, .fachId = u"sach"_s,
             .klasseId = u"k34"_s, .stufe = 3});
        add({.position = 2, .title = {}, .weekType = WeekType::a, .weekday = 4, .fachId = u"lang"_s,
             .klasseId = u"k34"_s, .stufe = 4});
        await(timetable().setDuty({2, 1}, u"Halle"_s));
        await(timetable().setDuty({2, 2}, u"Pausenhof"_s));
        await(c().read(settingsRepositoryProvider)->update({.aWocheAb = DateTime::utcMidnight(2025, 9, 15)}));
    }
    QString mathe, deutschA, every, sach3, chor, unnamed, lang, whole34;

    // Drags the card by the mouse over the target; releases unless told not to.
    void drag(const QString& slotId, const QString& target, bool release = true, const QString& shot = {}) {
        auto* card = waitUntilClickable([&] { return item(u"slotCard:"_s + slotId); });
        auto* to = waitUntilClickable([&] { return item(target); });
        ASSERT_TRUE(card && to);
        const QPoint a = card->mapToScene({card->width() / 2, 12}).toPoint();
        const QPoint b = to->mapToScene({to->width() / 2, to->height() / 2}).toPoint();
        QTest::mousePress(app->window(), Qt::LeftButton, {}, a);
        for (int i = 1; i <= 20; ++i) {
            QTest::mouseMove(app->window(), a + (b - a) * i / 20);
            QTest::qWait(10);
        }
        QTest::qWait(100);
        EXPECT_TRUE(card->property("dragging").toBool());
        if (!shot.isEmpty()) app->shot(shot);
        if (release) QTest::mouseRelease(app->window(), Qt::LeftButton, {}, b);
    }
    void openSheet(const QString& slotId) {
        auto* card = waitUntilClickable([&] { return item(u"slotCard:"_s + slotId); });
        ASSERT_TRUE(card);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, card->mapToScene({card->width() / 2, 12}).toPoint());
        ASSERT_TRUE(item(u"slotSheet"_s));
        QTest::qWait(400);
    }
    // Taps the empty cell and waits for the subject picker to have grown out of it.
    void openPicker(const QString& cell, const QString& shot = {}) {
        click(cell);
        // Grown out of the cell and loaded.
        ASSERT_TRUE(processEventsUntil([&] {
            auto* route = app->find(u"subjectPickerRoute"_s);
            return route && route->property("settled").toBool() && picker() && !picker()->loading();
        }, 5000));
        QTest::qWait(200);
        if (!shot.isEmpty()) app->shot(shot);
    }
    SubjectPickerModel* picker() const {
        const auto all = app->window()->findChildren<SubjectPickerModel*>();
        return all.isEmpty() ? nullptr : all.last();
    }
    // Picks the class's subject in the open picker.
    void pickSubject(const QString& klasseId, const QString& fachId) {
        const auto& groups = picker()->classGroups();
        for (int g = 0; g < groups.size(); ++g)
            for (int f = 0; f < groups[g].subjects.size(); ++f)
                if (groups[g].klasse.id == klasseId && groups[g].subjects[f].id == fachId)
                    return click(u"subjectRow%1_%2"_s.arg(g).arg(f));
        FAIL() << "no " << fachId.toStdString() << " of " << klasseId.toStdString() << " in the picker";
    }
    // Types the place into the duty dialog of that break bar.
    void setDutyAt(const QString& bar, const QString& place) {
        auto* b = waitUntilClickable([&] { return item(bar); });
        ASSERT_TRUE(b) << bar.toStdString();
        // A bar over a double period takes taps only at its ticks.
        auto* tick = b->findChild<QQuickItem*>(u"breakTickLeft"_s);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(tick && tick->isVisible() ? tick : b));
        ASSERT_TRUE(item(u"breakDutyPlace"_s));
        QTest::qWait(300);
        typeText(app->window(), place);
        QTest::keyClick(app->window(), Qt::Key_Return);
    }
    // "Mehr", "Stundenplan löschen" and the confirmation, shot on the way when named.
    void deleteTimetable(const QString& shot = {}) {
        // "Mehr" exists while hidden: wait until the page shows a timetable.
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"timetableMore"_s)); }));
        click(u"timetableMore"_s);
        QObject* menu = item(u"timetableMore"_s)->findChild<QObject*>(u"timetableMenu"_s);
        ASSERT_TRUE(processEventsUntil([&] { return menu && menu->property("opened").toBool(); }, 5000)) << "no menu";
        click(u"timetableMenuDelete"_s);
        ASSERT_TRUE(item(u"confirmationConfirm"_s));
        QTest::qWait(300);
        if (!shot.isEmpty()) app->shot(shot);
        click(u"confirmationConfirm"_s);
    }
    void runAction(const QString& slotId, const QString& action) {
        openSheet(slotId);
        click(u"slotAction:"_s + action);
        QTest::qWait(400);
    }
};

}  // namespace

TEST_F(TimetablePageTest, EmptyTimetableOnAFreshDatabase) {
    start();
    EXPECT_FALSE(model()->menuShown());
    EXPECT_FALSE(item(u"timetableMore"_s)->isVisible());
    EXPECT_NE(item(u"timetableEmptySlot:1:0"_s), nullptr);
    EXPECT_NE(item(u"timetableBreak:1:2"_s), nullptr);
    EXPECT_NE(item(u"timetableBreak:5:4"_s), nullptr);
    EXPECT_EQ(item(u"timetableEmptySlot:3:2"_s)->findChild<QQuickItem*>(u"emptyCellText"_s)->property("text").toString(), u"3"_s);
    app->shot(u"timetable-empty-light"_s);
}

TEST_F(TimetablePageTest, FilledTimetableInBothThemesAndWidths) {
    for (const QString& mode : {u"light"_s, u"dark"_s}) {
        start({1280, 800}, mode);
        if (mode == u"light"_s) seed();
        settle();
        ASSERT_NE(item(u"slotCard:"_s + mathe), nullptr);
        EXPECT_TRUE(model()->menuShown());
        EXPECT_TRUE(model()->alternates());
        EXPECT_NE(item(u"timetableInnerBreak:1:2"_s), nullptr);
        EXPECT_NE(item(u"timetableEmptySlot:3:3:B"_s), nullptr);
        EXPECT_NE(item(u"timetableEmptyPart:4:4:0"_s), nullptr);
        app->shot(u"timetable-filled-"_s + mode + u"-1280"_s);
        click(u"timetableMore"_s);
        QTest::qWait(300);
        EXPECT_TRUE(item(u"timetableMenuWeekTypes"_s)->isVisible());
        app->shot(u"timetable-menu-open-"_s + mode);
        QTest::keyClick(app->window(), Qt::Key_Escape);
        QTest::qWait(300);
        for (int area : {766, 765, 600}) {
            startWithArea(area, mode);
            EXPECT_DOUBLE_EQ(model()->columnWidth(), 150);
            EXPECT_EQ(model()->scrolls(), area < 766);
            app->shot(u"timetable-"_s + mode + u"-area-"_s + QString::number(area));
        }
        app.reset();
    }
}

TEST_F(TimetablePageTest, SaturdayColumnsAtTheirBreakpoint) {
    start();
    await(c().read(settingsRepositoryProvider)->update({.zeigeSamstag = true}));
    ASSERT_TRUE(processEventsUntil([&] { return model()->days() == 6; }));
    for (int area : {916, 915}) {
        startWithArea(area, u"light"_s);
        EXPECT_EQ(model()->scrolls(), area == 915);
        app->shot(u"timetable-saturday-area-"_s + QString::number(area));
    }
}

TEST_F(TimetablePageTest, MovingPeriodsByDragging) {
    start();
    seed();
    settle();
    // Onto an empty cell: the whole double period moves, the old cell is empty.
    drag(mathe, u"timetableTarget:5:4"_s, false, u"timetable-drag-accepted"_s);
    EXPECT_TRUE(item(u"timetableHighlight:5:4"_s)->isVisible());
    // What the pointer carries is raised: its shadow darkens the grid below its lower edge.
    QQuickItem* shadow = item(u"slotDragShadow"_s);
    ASSERT_TRUE(shadow && AppHarness::shown(shadow));
    const QRectF box = shadow->mapRectToScene(QRectF(0, 0, shadow->width(), shadow->height()));
    const QPoint below(int(box.center().x()), int(box.bottom() + 3));
    const QImage raised = app->window()->grabWindow();
    shadow->setVisible(false);
    const QImage flat = app->window()->grabWindow();
    shadow->setVisible(true);
    EXPECT_LT(qGray(raised.pixel(below)), qGray(flat.pixel(below)) - 6)
        << std::hex << raised.pixel(below) << " / " << flat.pixel(below);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, item(u"timetableTarget:5:4"_s)->mapToScene({20, 20}).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return row(mathe)->weekday == 5 && row(mathe)->position == 4; }));
    EXPECT_TRUE(row(mathe)->isDoppelstunde);
    settle();

    // Onto a filled cell: the periods swap with halves and flags.
    drag(sach3, u"timetableTarget:3:3"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(sach3)->weekday == 3; }));
    EXPECT_EQ(row(deutschA)->weekday, 4);
    EXPECT_EQ(row(deutschA)->wochentyp, u"A"_s);
    EXPECT_EQ(row(every)->weekday, 4);
    settle();

    // Onto its own block: nothing is written, not even updated_at.
    const DateTime stamp = row(chor)->updatedAt;
    drag(chor, u"timetableTarget:5:0"_s);
    QTest::qWait(300);
    EXPECT_EQ(row(chor)->updatedAt, stamp);

    // A double period where the next period is taken: no highlight, nothing written, the message.
    settle();
    drag(mathe, u"timetableTarget:2:4"_s, false, u"timetable-drag-refused"_s);
    EXPECT_FALSE(item(u"timetableHighlight:2:4"_s)->isVisible());
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, item(u"timetableTarget:2:4"_s)->mapToScene({20, 20}).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text().startsWith(u"Hier ist kein Platz"_s); }));
    EXPECT_EQ(row(mathe)->weekday, 5);

    // Outside every target: the card comes back to full opacity.
    auto* card = item(u"slotCard:"_s + chor);
    drag(chor, u"timetableHint"_s);
    QTest::qWait(200);
    EXPECT_FALSE(card->property("dragging").toBool());
    EXPECT_EQ(row(chor)->position, 0);

    // The dragged slot removed meanwhile: the drop writes nothing.
    drag(unnamed, u"timetableTarget:1:0"_s, false);
    await(timetable().removeSlot(unnamed));
    QTest::qWait(300);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, item(u"timetableTarget:1:0"_s)->mapToScene({20, 20}).toPoint());
    QTest::qWait(300);
    for (const auto& r : liveSlots()) EXPECT_FALSE(r.weekday == 1 && r.position == 0) << r.id.toStdString();
}

TEST_F(TimetablePageTest, SlotSheetActions) {
    start();
    seed();
    settle();
    // The sheet of a whole-class slot of a 3/4 class, then splitting it by its subject's level.
    openSheet(whole34);
    app->shot(u"timetable-sheet-whole-class"_s);
    click(u"slotAction:split"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(whole34)->stufe == 4; }));
    settle();

    // Together on the only card of its row writes at once.
    runAction(whole34, u"together"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !row(whole34)->stufe; }));
    settle();

    // Double period on (next period free) and off again.
    runAction(chor, u"double"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(chor)->isDoppelstunde; }));
    settle();
    runAction(chor, u"double"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !row(chor)->isDoppelstunde; }));
    settle();

    // The last period: the switch explains itself.
    const QString last = add({.position = 5, .title = u"Musik"_s, .weekday = 4});
    settle();
    openSheet(last);
    EXPECT_FALSE(item(u"slotDoubleSwitch"_s)->isEnabled());
    app->shot(u"timetable-sheet-last-period"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return app->find(u"slotSheet"_s) == nullptr; }));
    // By keyboard: the card takes Tab, and Enter opens its sheet.
    auto* lastCard = item(u"slotCard:"_s + last);
    ASSERT_TRUE(lastCard && lastCard->activeFocusOnTab());
    lastCard->forceActiveFocus();
    QTest::qWait(100);
    app->shot(u"timetable-card-focused"_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app->find(u"slotSheet"_s)); }));
    QTest::qWait(400);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return app->find(u"slotSheet"_s) == nullptr; }));

    // Swap A and B, then back to every week with an empty other half: no question.
    runAction(deutschA, u"swapWeeks"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(deutschA)->wochentyp == u"B"_s; }));
    settle();
    // Every week from B removes the every-week slot of the A half: it asks first.
    runAction(deutschA, u"everyWeek"_s);
    ASSERT_TRUE(item(u"confirmationConfirm"_s));
    QTest::qWait(300);
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !row(every) && row(deutschA) && !row(deutschA)->wochentyp; }));
    settle();

    // Alternating with an anchor stored makes the slot "A" at once.
    runAction(deutschA, u"alternate"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(deutschA)->wochentyp == u"A"_s; }));
    settle();

    // Removing.
    runAction(unnamed, u"remove"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !row(unnamed); }));
}

TEST_F(TimetablePageTest, AlternatingWithoutAnchorAsksTheWeekFirst) {
    start();
    const QString id = add({.position = 0, .title = u"Musik"_s, .weekday = 1});
    settle();
    runAction(id, u"alternate"_s);
    ASSERT_TRUE(item(u"weekTypeCancel"_s));
    QTest::qWait(300);
    app->shot(u"timetable-week-type-dialog"_s);
    click(u"weekTypeCancel"_s);
    QTest::qWait(400);
    EXPECT_FALSE(row(id)->wochentyp);
    runAction(id, u"alternate"_s);
    ASSERT_TRUE(item(u"weekTypeA"_s));
    QTest::qWait(300);
    click(u"weekTypeA"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(id)->wochentyp == u"A"_s; }));
    EXPECT_EQ(await(c().read(settingsRepositoryProvider)->loadOnce()).aWocheAb, DateTime::utcMidnight(2025, 10, 6));
}

TEST_F(TimetablePageTest, DeletingTheTimetableWithUndo) {
    start();
    seed();
    settle();
    const QString earlier = add({.position = 5, .title = u"Weg"_s, .weekday = 5});
    await(timetable().removeSlot(earlier));
    settle();
    const auto shown = liveSlots().size();
    deleteTimetable(u"timetable-delete-question"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Stundenplan gelöscht"_s; }));
    ASSERT_TRUE(processEventsUntil([&] { return !model()->menuShown(); }));
    EXPECT_TRUE(liveSlots().isEmpty());
    EXPECT_TRUE(liveDuties().isEmpty());
    app->shot(u"timetable-deleted-snack"_s);
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return liveSlots().size() == shown; }));
    EXPECT_EQ(liveDuties().size(), 2);
    EXPECT_FALSE(row(earlier));

    // Refilled before the undo: the undo says so.
    deleteTimetable();
    ASSERT_TRUE(processEventsUntil([&] { return liveSlots().isEmpty(); }));
    add({.position = 0, .title = u"Neu"_s, .weekday = 1});
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text().startsWith(u"Nicht wiederhergestellt"_s); }));
}

TEST_F(TimetablePageTest, FillingEmptyCellsThroughTheSubjectPicker) {
    start();
    seed();
    settle();
    // A grade-4 subject of the 3/4 class in an empty period: its part, every week, no double period; the
    // period then shows the card and the empty part for grade 3.
    openPicker(u"timetableEmptySlot:1:0"_s, u"timetable-picker-empty-slot"_s);
    EXPECT_EQ(item(u"subjectPickerTitle"_s)->property("text").toString(), u"Fach eintragen"_s);
    pickSubject(u"k34"_s, u"deutsch"_s);
    ASSERT_TRUE(processEventsUntil([&] { return slotsAt(1, 0).size() == 1; }));
    StundenplanSlotRow added = slotsAt(1, 0)[0];
    EXPECT_EQ(added.fachId, u"deutsch"_s);
    EXPECT_EQ(added.klasseId, u"k34"_s);
    EXPECT_EQ(added.title, u"Deutsch"_s);
    EXPECT_EQ(added.color, 0xFFE53935);
    EXPECT_EQ(added.stufe, 4);
    EXPECT_FALSE(added.wochentyp);
    EXPECT_FALSE(added.isDoppelstunde);
    settle();
    EXPECT_NE(item(u"slotCard:"_s + added.id), nullptr);
    auto* part = item(u"timetableEmptyPart:3:1:0"_s);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->findChild<QQuickItem*>(u"emptyCellText"_s)->property("text").toString(), u"Klasse 3"_s);

    // The empty part offers that class's grade-3 subjects and stores its level.
    openPicker(u"timetableEmptyPart:3:1:0"_s, u"timetable-picker-empty-part"_s);
    EXPECT_EQ(picker()->classGroups().size(), 1);
    pickSubject(u"k34"_s, u"sach"_s);
    ASSERT_TRUE(processEventsUntil([&] { return slotsAt(1, 0).size() == 2; }));
    for (const auto& r : slotsAt(1, 0))
        if (r.id != added.id) { EXPECT_EQ(r.stufe, 3); }
    settle();

    // A special period in the empty B half: week type B.
    openPicker(u"timetableEmptySlot:3:3:B"_s, u"timetable-picker-b-half"_s);
    EXPECT_EQ(item(u"subjectPickerTitle"_s)->property("text").toString(), u"Fach für die B-Woche eintragen"_s);
    click(u"specialRow0"_s);
    ASSERT_TRUE(processEventsUntil([&] { return slotsAt(3, 3).size() == 3; }));
    const QList<StundenplanSlotRow> inB = slotsAt(3, 3);
    const auto chor = std::find_if(inB.begin(), inB.end(), [](const auto& r) { return r.sonderstundeId == u"chor"_s; });
    ASSERT_NE(chor, inB.end());
    EXPECT_EQ(chor->wochentyp, u"B"_s);
    EXPECT_EQ(chor->title, u"Chor"_s);
    EXPECT_FALSE(chor->klasseId);
    settle();
    EXPECT_EQ(app->find(u"timetableEmptySlot:3:3:B"_s), nullptr);

    // A dismissed picker writes nothing.
    const auto before = liveSlots().size();
    openPicker(u"timetableEmptySlot:2:0"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(600);
    EXPECT_EQ(liveSlots().size(), before);
}

// From the week page's first steps on a fresh database to weeks made from the timetable: the classes
// dialog, empty cells through the picker, the sheet, moving, a duty, A/B weeks, deleting with undo.
TEST_F(TimetablePageTest, EndToEndFromTheFirstStepsToTheWeeks) {
    start({1280, 800}, u"light"_s, AppRoute::weekPlan);
    // Step 1 opens the real classes dialog: "4a" gets grade 4 from its name.
    click(u"setupStep:1"_s);
    click(u"classesAdd"_s);
    ASSERT_TRUE(item(u"classFormName"_s));
    QTest::qWait(300);
    item(u"classFormName"_s)->forceActiveFocus();
    typeText(app->window(), u"4a"_s);
    click(u"classFormSubmit"_s);
    auto& content = *c().read(contentRepositoryProvider);
    QList<ContentNode> classes;
    ASSERT_TRUE(processEventsUntil([&] { return (classes = await(content.children(ContentLevel::klasse))).size() == 1; }));
    EXPECT_EQ(classes[0].title, u"4a"_s);
    EXPECT_EQ(classes[0].stufen, QList<int>{4});
    QTest::qWait(300);
    click(u"classesClose"_s);
    QTest::qWait(400);
    // Grade-4 subjects (the library's own dialog is tested with the library): steps 1 and 2 are done.
    const QString mathe = await(content.add(ContentLevel::fach, u"Mathematik"_s, {.color = 0xFF1E88E5, .stufe = 4}));
    const QString deutsch = await(content.add(ContentLevel::fach, u"Deutsch"_s, {.color = 0xFFE53935, .stufe = 4}));
    for (int step : {1, 2}) {
        auto* title = item(u"setupStep:%1"_s.arg(step));
        ASSERT_TRUE(title);
        EXPECT_TRUE(processEventsUntil([&] {
            auto* t = title->findChild<QQuickItem*>(u"stepTitle"_s);
            return t && t->property("font").value<QFont>().strikeOut();
        })) << step;
    }
    app->shot(u"timetable-e2e-first-steps"_s);

    // Step 3 lands on the timetable.
    click(u"setupStep:3"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model() && model()->area() == TimetablePageModel::Grid; }));
    QTest::qWait(300);
    // Monday 1: Mathematik, made a double period in its sheet.
    openPicker(u"timetableEmptySlot:1:0"_s);
    pickSubject(classes[0].id, mathe);
    ASSERT_TRUE(processEventsUntil([&] { return slotsAt(1, 0).size() == 1; }));
    const QString matheSlot = slotsAt(1, 0)[0].id;
    settle();
    runAction(matheSlot, u"double"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(matheSlot)->isDoppelstunde; }));
    settle();
    // Deutsch on Tuesday 1, then moved to Tuesday 3.
    openPicker(u"timetableEmptySlot:2:0"_s);
    pickSubject(classes[0].id, deutsch);
    ASSERT_TRUE(processEventsUntil([&] { return slotsAt(2, 0).size() == 1; }));
    const QString deutschSlot = slotsAt(2, 0)[0].id;
    settle();
    drag(deutschSlot, u"timetableTarget:2:2"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(deutschSlot)->position == 2; }));
    settle();
    // A duty after period 2 on Monday, below the double period.
    setDutyAt(u"timetableBreak:1:2"_s, u"Pausenhof"_s);
    ASSERT_TRUE(processEventsUntil([&] { return liveDuties().size() == 1; }));
    QTest::qWait(300);
    app->shot(u"timetable-e2e-filled"_s);

    // Back on the week page the guide is gone; the week is made with the entries and the duty.
    goTo(AppRoute::weekPlan);
    ASSERT_TRUE(item(u"createWeek"_s));
    QTest::qWait(300);
    EXPECT_FALSE(AppHarness::shown(app->find(u"gettingStarted"_s)));
    click(u"createWeek"_s);
    auto db = c().read(databaseProvider);
    const auto weekItems = [&](int week) {
        return job([db, week](sql::Session& s) {
            const auto rows = s.selectRows(db->wochenplanItems(),
                                           u"WHERE deleted_at IS NULL AND tag_id IN (SELECT t.id FROM wochenplan_tage t JOIN "
                                           u"wochenplaene w ON w.id = t.wochenplan_id WHERE w.year = 2025 AND w.week = ?) "
                                           u"ORDER BY (SELECT weekday FROM wochenplan_tage WHERE id = tag_id), position"_s,
                                           {week});
            return QList<WochenplanItemRow>(rows.begin(), rows.end());
        });
    };
    ASSERT_TRUE(processEventsUntil([&] { return weekItems(41).size() == 2; }));
    const auto made = weekItems(41);
    EXPECT_EQ(made[0].title, u"Mathematik"_s);
    EXPECT_TRUE(made[0].isDoppelstunde);
    EXPECT_EQ(made[1].title, u"Deutsch"_s);
    EXPECT_EQ(made[1].position, 2);
    const auto weekDuties = job([db](sql::Session& s) {
        const auto rows = s.selectRows(db->wochenplanAufsichten(), u"WHERE deleted_at IS NULL"_s);
        return QList<WochenplanAufsichtRow>(rows.begin(), rows.end());
    });
    ASSERT_EQ(weekDuties.size(), 1);
    EXPECT_EQ(weekDuties[0].ort, u"Pausenhof"_s);
    EXPECT_EQ(weekDuties[0].nachStunde, 2);

    // Deutsch alternates (the A/B question sets week 41 as A), and its B half gets Mathematik.
    goTo(AppRoute::timetable);
    settle();
    runAction(deutschSlot, u"alternate"_s);
    click(u"weekTypeA"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row(deutschSlot)->wochentyp == u"A"_s; }));
    settle();
    openPicker(u"timetableEmptySlot:2:2:B"_s);
    pickSubject(classes[0].id, mathe);
    ASSERT_TRUE(processEventsUntil([&] { return slotsAt(2, 2).size() == 2; }));
    settle();
    app->shot(u"timetable-e2e-alternating"_s);
    // Weeks 42 (B) and 43 (A) each get only their own half.
    goTo(AppRoute::weekPlan);
    for (int week : {42, 43}) {
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"weekNext"_s)); }));
        QTest::qWait(300);
        click(u"weekNext"_s);
        const bool empty = processEventsUntil([&] { return AppHarness::shown(item(u"createWeek"_s)); }, 5000);
        app->shot(u"timetable-e2e-week-"_s + QString::number(week));
        ASSERT_TRUE(empty) << week;
        QTest::qWait(400);
        click(u"createWeek"_s);
        ASSERT_TRUE(processEventsUntil([&] { return weekItems(week).size() == 2; })) << week;
        const auto items = weekItems(week);
        EXPECT_EQ(items[1].title, week == 42 ? u"Mathematik"_s : u"Deutsch"_s) << week;
    }

    // Deleting the timetable, and the undo from the snack bar.
    goTo(AppRoute::timetable);
    settle();
    deleteTimetable();
    ASSERT_TRUE(processEventsUntil([&] { return liveSlots().isEmpty() && liveDuties().isEmpty(); }));
    ASSERT_TRUE(processEventsUntil([&] { return !model()->menuShown(); }));
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return liveSlots().size() == 3 && liveDuties().size() == 1; }));
    ASSERT_TRUE(processEventsUntil([&] { return model()->menuShown(); }));
}

TEST_F(TimetablePageTest, BreakDuties) {
    start();
    setDutyAt(u"timetableBreak:1:2"_s, u"Pausenhof"_s);
    ASSERT_TRUE(processEventsUntil([&] { return liveDuties().size() == 1; }));
    EXPECT_EQ(liveDuties()[0].ort, u"Pausenhof"_s);
    const QString id = liveDuties()[0].id;
    QTest::qWait(300);

    // An edit changes that row; cancelling changes nothing; "Keine Aufsicht" removes it.
    click(u"timetableBreak:1:2"_s);
    ASSERT_TRUE(item(u"breakDutyPlace"_s));
    QTest::qWait(300);
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    typeText(app->window(), u"Pausenhof Nord"_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return liveDuties().size() == 1 && liveDuties()[0].ort == u"Pausenhof Nord"_s; }));
    EXPECT_EQ(liveDuties()[0].id, id);
    QTest::qWait(300);
    click(u"timetableBreak:1:2"_s);
    ASSERT_TRUE(item(u"breakDutyRemove"_s));
    QTest::qWait(300);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(300);
    EXPECT_EQ(liveDuties().size(), 1);
    click(u"timetableBreak:1:2"_s);
    QTest::qWait(400);
    click(u"breakDutyRemove"_s);
    ASSERT_TRUE(processEventsUntil([&] { return liveDuties().isEmpty(); }));
}
