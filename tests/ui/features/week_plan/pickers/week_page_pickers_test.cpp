/*
 * Drives the week page through clicks and keys on a running app and checks what ends up in the
 * database, on the cards and in the menus and dialogs. A test first calls start(), which opens the
 * window and seeds classes, subjects, lessons and an empty week; further entries come from clicks
 * or straight from the week plan repository. Writes and popups finish later than the click that
 * causes them, so steps wait on a condition, and live() reads the stored entries afresh. The theme
 * mode is the test parameter and ends the name of each screenshot, so light and dark runs don't
 * overwrite each other.
 */
#include "../../../core/app_page_test.h"
#include "data/repositories/sonderstunden_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Has to be the id of the week that start() creates (week 7 of 2025), because the tests pass it to
// addEntry as wochenplanId.
const QString kWeek = u"wochenplan-2025-07"_s;

// Every card has its own menu: the item of that name in the menu that is open, if any.
QQuickItem* openMenuItem(QQuickItem* under, const QString& name) {
    if (!under) return nullptr;
    // A hidden item of that name doesn't end the search: it goes on through children and siblings,
    // so the same item in another card's closed menu is passed over.
    if (under->objectName() == name && AppHarness::shown(under)) return under;
    for (QQuickItem* child : under->childItems())
        if (QQuickItem* found = openMenuItem(child, name)) return found;
    return nullptr;
}
// Reaches the menu through the item's "menu" property and closes it by method name; a null item or
// one without a menu does nothing. Callers then wait until the items are gone before they open the
// next menu.
void closeMenuOf(QQuickItem* item) {
    if (QObject* menu = item ? item->property("menu").value<QObject*>() : nullptr) QMetaObject::invokeMethod(menu, "close");
}

// The app on the week page of week 7 of 2025 (Wednesday 12 February), with two classes and their subjects.
class WeekPagePickers : public AppPageTest<::testing::TestWithParam<QString>> {
protected:
    // Returns only once the new week is on screen, so a test may click a slot straight away.
    void start(QSize window) {
        AppOptions options;
        options.window = window;
        options.themeMode = GetParam();
        // Ticking, so that an undo is written later than the change it takes back.
        startApp(options, tickingClock(DateTime::local(2025, 2, 12, 9)));
        // Earlier than the app's clock, so the seeded rows are older than anything a test writes.
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .schuljahr = u"2024/2025"_s, .stufen = u"4"_s}));
            // A class of two grades: an entry for grade 3 alone leaves the slot's other part free,
            // which is how emptyPart:3:2:4 comes about.
            s.insert(KlassenCompanion::insert(u"k34"_s, t,
                                              {.title = u"3/4"_s, .sortIndex = 1, .schuljahr = u"2024/2025"_s, .stufen = u"3,4"_s}));
            // The first test clicks subjectRow0_0 and expects Mathe of 4a, so Mathe has to stay
            // ahead of Deutsch, which has sort index 1.
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935, .sortIndex = 1, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"sach3"_s, t, {.title = u"Sachunterricht"_s, .color = 0xFF43A047, .klassenstufe = 3}));
            // Learning area, sequence and lessons form the chain that the lesson picker is clicked
            // through, one level at a time.
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s, {.title = u"Brüche"_s}));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s, {.title = u"Brüche kennenlernen"_s}));
            // Ids and sort indexes run from 1 but the picker's nodes from 0, so node2 is st3.
            for (int i = 1; i <= 4; ++i)
                s.insert(StundenCompanion::insert(u"st%1"_s.arg(i), t,
                                                  {.title = u"Brüche %1"_s.arg(i), .sortIndex = i, .sequenzId = u"seq"_s}));
        });
        await(c().read(specialPeriodRepositoryProvider)->add(0xFF77808A, u"Konferenz"_s));
        // Not filled from the timetable, so the tests can count entries from zero.
        await(c().read(weekPlanRepositoryProvider)->createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
        ASSERT_TRUE(processEventsUntil([&] { return app->find(u"emptySlot:1:0"_s) != nullptr; }));
    }
    // Deleted entries stay in the table with deleted_at set and are left out here. Each call
    // queries again, so it can be polled in a wait.
    QList<WochenplanItemRow> live() {
        return job([this](sql::Session& s) {
            const auto rows = s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE deleted_at IS NULL"_s);
            return QList<WochenplanItemRow>(rows.begin(), rows.end());
        });
    }
    // Existing is not enough, the item also has to be shown before a click can reach it. Null if
    // no item of that name turned up in time.
    QQuickItem* waitItem(const QString& name) {
        QQuickItem* item = nullptr;
        processEventsUntil([&] { return (item = app->find(name)) && AppHarness::shown(item); }, 5000);
        return item;
    }
};

}  // namespace

TEST_P(WeekPagePickers, EmptySlotToSubjectToEntryAndLessonPickerOnTheCard) {
    const QString mode = GetParam();
    start({1280, 800});
    click(app->find(u"emptySlot:1:0"_s));
    // Short on purpose: the screenshot is to catch the picker while it is still opening. The
    // longer wait further down lets it settle for the second one.
    QTest::qWait(150);
    app->shot(u"pickers-subject-halfway-"_s + mode);
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(400);
    app->shot(u"pickers-subject-open-"_s + mode);
    click(waitItem(u"subjectRow0_0"_s));
    ASSERT_TRUE(processEventsUntil([&] { return live().size() == 1; }));
    const WochenplanItemRow row = live().at(0);
    // Title and colour are copied from the subject, the class comes from the chosen row and
    // position 0 from the slot emptySlot:1:0.
    EXPECT_EQ(row.klasseId, u"k4a"_s);
    EXPECT_EQ(row.fachId, u"mathe"_s);
    EXPECT_EQ(row.title, u"Mathe"_s);
    EXPECT_EQ(row.color, 0xFF1E88E5);
    EXPECT_EQ(row.position, 0);

    // The card without content: its lesson picker with the offers and the slot bar.
    QQuickItem* card = nullptr;
    // The card's name contains the entry's id, which is known only after reading the stored row.
    ASSERT_TRUE(processEventsUntil([&] { return (card = app->find(u"entryCard:"_s + row.id)) != nullptr; }));
    QTest::qWait(300);
    click(card);
    ASSERT_TRUE(waitItem(u"lessonPicker"_s));
    QTest::qWait(600);
    app->shot(u"pickers-lesson-offers-"_s + mode);
    click(waitItem(u"slotBarMore"_s));
    QTest::qWait(300);
    app->shot(u"pickers-lesson-more-"_s + mode);
    // Closes just the menu of the slot bar; the lesson picker has to stay open for the clicks that
    // follow.
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(200);
    click(waitItem(u"node0"_s));  // the learning area
    // Node names start at 0 again on each level. Without the pause the next click could still hit
    // the learning area instead of the sequence.
    QTest::qWait(400);
    click(waitItem(u"node0"_s));  // the sequence
    QTest::qWait(400);
    app->shot(u"pickers-lesson-sequence-"_s + mode);
    click(waitItem(u"node2"_s));
    // The lesson goes into the entry that is already there, so the same row is polled until its
    // stundeId is set.
    ASSERT_TRUE(processEventsUntil([&] { return live().at(0).stundeId == u"st3"_s; }));
}

TEST_P(WeekPagePickers, NarrowWindowAndPartsAndTheMenu) {
    const QString mode = GetParam();
    start({600, 800});
    auto& weeks = *app->container().read(weekPlanRepositoryProvider);
    // Weekday 3, position 2, only grade 3 of the class 3/4: the part left over is named by
    // weekday, position and grade, 3:2:4.
    await(weeks.addEntry({.position = 2, .title = u"Sachunterricht"_s, .weekday = 3, .wochenplanId = kWeek,
                          .fachId = u"sach3"_s, .klasseId = u"k34"_s, .stufe = 3}));
    QQuickItem* part = waitItem(u"emptyPart:3:2:4"_s);
    ASSERT_TRUE(part);
    click(part);
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(500);
    app->shot(u"pickers-subject-part-narrow-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    // Gives the picker time to go away, or the next wait for subjectPicker could find the old one.
    QTest::qWait(400);
    click(waitItem(u"emptySlot:2:4"_s));
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(500);
    app->shot(u"pickers-subject-narrow-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(400);
}

// The card menu offers the other week type's lessons of the timetable when the entry has an A/B type, and
// choosing it swaps the period (no question while nothing is planned) with its undo.
TEST_P(WeekPagePickers, CardMenuSwapsTheWeekType) {
    const QString mode = GetParam();
    start({1280, 800});
    auto& c = app->container();
    auto& weeks = *c.read(weekPlanRepositoryProvider);
    const QString typed = await(weeks.addEntry({.position = 2, .title = u"Mathe"_s, .weekday = 3, .wochenplanId = kWeek,
                                                .fachId = u"mathe"_s, .klasseId = u"k4a"_s, .weekType = WeekType::a}));
    const QString every = await(weeks.addEntry({.position = 3, .title = u"Mathe"_s, .weekday = 3, .wochenplanId = kWeek,
                                                .fachId = u"mathe"_s, .klasseId = u"k4a"_s}));
    await(c.read(databaseProvider)->run([](sql::Session& s) {
        // Same weekday 3 and position 2 as the A-week entry, but type B: this is the lesson the
        // swap item offers.
        s.insert(StundenplanSlotsCompanion::insert(u"slotB"_s, DateTime::local(2024, 9, 1, 12), 3, 2,
                                                   {.title = u"Deutsch"_s, .color = 0xFFE53935, .fachId = u"deutsch"_s,
                                                    .klasseId = u"k4a"_s, .wochentyp = u"B"_s}));
    }));
    const auto rightClick = [&](const QString& id) {
        QQuickItem* card = waitItem(u"entryCard:"_s + id);
        ASSERT_TRUE(card);
        // The click needs window coordinates, so the card's centre is mapped to the scene first.
        QTest::mouseClick(app->window(), Qt::RightButton, {},
                          card->mapToScene({card->width() / 2, card->height() / 2}).toPoint());
    };

    const auto menuItem = [&](const QString& name) {
        QQuickItem* found = nullptr;
        processEventsUntil([&] { return (found = openMenuItem(app->window()->contentItem(), name)) != nullptr; }, 5000);
        return found;
    };

    // Every week: no swap item.
    rightClick(every);
    // Waiting for an item this menu does have proves that it is open; only then does the missing
    // swap item mean anything.
    QQuickItem* remove = menuItem(u"entryMenu:remove"_s);
    ASSERT_TRUE(remove);
    EXPECT_FALSE(openMenuItem(app->window()->contentItem(), u"entryMenu:swapWeek"_s));
    closeMenuOf(remove);
    // Both cards' menus use the same item names, so the first has to be gone before the second is
    // searched.
    ASSERT_TRUE(processEventsUntil([&] { return !openMenuItem(app->window()->contentItem(), u"entryMenu:remove"_s); }));

    // A-week entry: the swap item names the B week's lesson.
    rightClick(typed);
    QQuickItem* swap = menuItem(u"entryMenu:swapWeek"_s);
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->property("text").toString(), u"Stattdessen Deutsch (B-Woche)"_s);
    QTest::qWait(200);
    app->shot(u"pickers-card-menu-swap-"_s + mode);
    click(swap);

    auto* messenger = app->window()->findChild<MirvoAppModel*>()->messenger();
    ASSERT_TRUE(processEventsUntil([&] { return messenger->text() == u"Diese Woche hier Deutsch (B-Woche)."_s; }));
    EXPECT_EQ(messenger->durationMs(), 6000);
    // Subject and week type of the entries at a position, on whatever weekday. Position 2 holds
    // only the swapped entry here; the other one sits at 3.
    const auto fachIn = [&](int position) {
        QStringList out;
        for (const auto& row : live())
            if (row.position == position) out << row.fachId.value_or(QString()) + u"/"_s + row.wochentyp.value_or(QString());
        return out;
    };
    // The list must match as a whole, so the B lesson has replaced the A entry and not joined it:
    // one row, "deutsch/B".
    EXPECT_EQ(fachIn(2), QStringList{u"deutsch/B"_s});
    // The message's action is the undo, which brings back both subject and week type.
    messenger->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return fachIn(2) == QStringList{u"mathe/A"_s}; }))
        << fachIn(2).join(u", "_s).toStdString() << " / " << messenger->text().toStdString();
}

// The card menus of a planned entry, an empty entry and a special period; "Nicht fertig geworden …" opens
// the continue dialog, an occupied target the second question with the lesson that would drop out; at
// 600 wide the dialog still fits.
TEST_P(WeekPagePickers, CardMenusAndTheContinueDialogs) {
    const QString mode = GetParam();
    start({1280, 800});
    auto& c = app->container();
    auto& weeks = *c.read(weekPlanRepositoryProvider);
    const auto lesson = [&](int weekday, int position, std::optional<QString> stunde) {
        return await(weeks.addEntry({.position = position, .title = u"Mathe"_s, .weekday = weekday, .wochenplanId = kWeek,
                                     .fachId = u"mathe"_s, .klasseId = u"k4a"_s, .stundeId = stunde}));
    };
    // Monday to Wednesday hold st1 to st3 without a gap, so continuing Monday's lesson meets an
    // occupied target.
    const QString monday = lesson(1, 0, u"st1"_s);
    lesson(2, 0, u"st2"_s);
    lesson(3, 0, u"st3"_s);
    const QString empty = await(weeks.addEntry({.position = 1, .title = u"Deutsch"_s, .weekday = 4, .wochenplanId = kWeek,
                                                .fachId = u"deutsch"_s, .klasseId = u"k4a"_s}));
    const QString special = await(c.read(specialPeriodRepositoryProvider)->add(0xFF8E24AA, u"Schulversammlung"_s)).id;
    const QString meeting = await(weeks.addEntry({.color = 0xFF8E24AA, .position = 3, .title = u"Schulversammlung"_s,
                                                  .weekday = 5, .wochenplanId = kWeek, .sonderstundeId = special}));
    const auto open = [&](const QString& name) { return openMenuItem(app->window()->contentItem(), name); };
    // Opens the card's menu; its last item ("Eintrag entfernen" or "Zuordnung entfernen").
    const auto menuOf = [&](const QString& id) -> QQuickItem* {
        QQuickItem* card = waitItem(u"entryCard:"_s + id);
        if (!card) return nullptr;
        QTest::mouseClick(app->window(), Qt::RightButton, {},
                          card->mapToScene({card->width() / 2, card->height() / 2}).toPoint());
        QQuickItem* last = nullptr;
        // A menu ends in "clear" when the entry has a lesson and in "remove" when it has none, so
        // either one shows that it is open.
        processEventsUntil([&] { return (last = open(u"entryMenu:remove"_s)) || (last = open(u"entryMenu:clear"_s)); }, 5000);
        QTest::qWait(250);
        return last;
    };
    const auto closeMenu = [&](QQuickItem* last) {
        closeMenuOf(last);
        // Waits for both names, as the caller may have opened either kind of menu.
        processEventsUntil([&] { return !open(u"entryMenu:remove"_s) && !open(u"entryMenu:clear"_s); });
    };

    QQuickItem* last = menuOf(monday);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->objectName(), u"entryMenu:clear"_s);
    EXPECT_TRUE(open(u"entryMenu:continueLater"_s));
    EXPECT_TRUE(open(u"entryMenu:copy"_s));
    app->shot(u"pickers-card-menu-planned-"_s + mode);
    closeMenu(last);
    ASSERT_TRUE(last = menuOf(empty));
    EXPECT_EQ(last->objectName(), u"entryMenu:remove"_s);
    EXPECT_TRUE(open(u"entryMenu:assign"_s));
    EXPECT_FALSE(open(u"entryMenu:copy"_s));
    app->shot(u"pickers-card-menu-empty-"_s + mode);
    closeMenu(last);
    ASSERT_TRUE(last = menuOf(meeting));
    EXPECT_EQ(last->objectName(), u"entryMenu:remove"_s);
    // A special period has neither subject nor class, and its menu offers no lesson to assign and
    // nothing to copy.
    EXPECT_FALSE(open(u"entryMenu:assign"_s));
    EXPECT_FALSE(open(u"entryMenu:copy"_s));
    app->shot(u"pickers-card-menu-special-"_s + mode);
    closeMenu(last);

    // Continue later: every later lesson holds something, so moving on would push one out of the plan.
    ASSERT_TRUE(menuOf(monday));
    // No wait needed: menuOf returns after the menu's last item is shown.
    click(open(u"entryMenu:continueLater"_s));
    ASSERT_TRUE(waitItem(u"continueTarget0"_s));
    QTest::qWait(400);
    app->shot(u"continue-dialog-"_s + mode);
    click(waitItem(u"continueTarget0"_s));
    QQuickItem* question = waitItem(u"moveOnText"_s);
    ASSERT_TRUE(question);
    // Only the fixed start of the sentence is compared; the name of the lesson that drops out
    // follows the opening quote.
    EXPECT_TRUE(question->property("text").toString().contains(u"Beim Nachrücken fällt „"_s))
        << question->property("text").toString().toStdString();
    QTest::qWait(400);
    app->shot(u"continue-moved-off-"_s + mode);
    click(waitItem(u"moveOnCancel"_s));
    QTest::qWait(300);
    ASSERT_TRUE(waitItem(u"continueTarget0"_s));  // the first dialog stays

    // Resized while the dialog is open, so it has to adapt to the narrow window and not just open
    // in it.
    app->resize({600, 800});
    QTest::qWait(400);
    app->shot(u"continue-dialog-600-"_s + mode);
    click(waitItem(u"continueCancel"_s));
    ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(app->find(u"continueTarget0"_s)); }));
    // Three lessons, the empty entry and the special period: both dialogs were cancelled, so no
    // entry was added or lost.
    EXPECT_EQ(live().size(), 5);
}

// The mode also becomes the test's name suffix, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, WeekPagePickers, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });
