/*
 * Drives the lesson picker as a user does, by clicks and keys, and reads the model behind the
 * panel to check what it shows. A test opens the picker, waits until its level is loaded and the
 * panel takes input, acts, and then awaits the future, which holds the chosen lesson or nothing
 * when the picker was closed. The place of the last choice is remembered per class and subject, so
 * within a test an earlier pick decides where the next picker opens. Between two pickers the old
 * route has to be gone, since both use the same object names.
 */
#include "week_fixture.h"

#include "ui/core/routing/app_routes.h"
#include "ui/shared/pickers/lesson_picker.h"
#include "ui/shared/pickers/subject_picker.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A Monday within the school year 2024/2025 that the tests ask for.
const DateTime kMonday = DateTime::utcMidnight(2025, 2, 10);

class LessonPickerTest : public ::testing::Test {
protected:
    WeekFixture f;

    // Returns while the picker is still open. Awaiting the future before something has been
    // clicked would wait for an answer nobody gives.
    QFuture<std::optional<LessonChoice>> open(LessonPickerOptions options = {}) {
        options.offerSubjectOnly = options.offerSubjectOnly;
        return showLessonPicker(f.page(), u"2024/2025"_s, u"mathe"_s, u"k4a"_s, kMonday, options);
    }
    // The open picker's model once its level is read.
    LessonPickerModel* picker() {
        // Null when no panel appears in time, so callers check the result before using it. The
        // model belongs to the picker that is open now: after reopening, it has to be fetched
        // anew.
        QQuickItem* panel = waitFor(f.h(), u"lessonPicker"_s, 5000);
        if (!panel) return nullptr;
        auto* model = panel->property("model").value<LessonPickerModel*>();
        processEventsUntil([&] { return !model->opening() && !model->loading(); }, 5000);
        QTest::qWait(400);  // fully open: it takes input
        return model;
    }
    QStringList crumbs(LessonPickerModel* m) {
        QStringList out;
        for (const auto& c : m->breadcrumb()) out << c.toString();
        return out;
    }
    // Waits for the route, not just for the result: the future can finish while the panel is still
    // on its way out, and a lookup by name would then find the old one.
    void closed() {
        processEventsUntil([&] { return !f.h().find(u"lessonPickerRoute"_s); }, 3000);
    }
};

}  // namespace

// Follows the remembered place through three openings: none yet, the sequence of the picked
// lesson, and the subject once there is nothing left to plan below it.
TEST_F(LessonPickerTest, OpensWhereTheLastLessonWasPickedAndClimbsOverFullyPlannedNodes) {
    // First use: the subject's learning areas.
    auto first = open();
    auto* m = picker();
    ASSERT_TRUE(m);
    EXPECT_EQ(crumbs(m), (QStringList{u"4a"_s, u"Mathe"_s}));
    ASSERT_TRUE(f.click(u"node0"_s));  // the learning area
    processEventsUntil([&] { return !m->loading() && m->rows().size() == 1; }, 3000);
    ASSERT_TRUE(f.click(u"node0"_s));  // the sequence
    // Waiting for four rows tells the lessons from the single sequence shown before. The loading
    // flag alone could still be false because the click has not started the load yet.
    processEventsUntil([&] { return !m->loading() && m->rows().size() == 4; }, 3000);
    f.h().shot(u"lesson_picker_sequence"_s);
    // Rows count from 0, so node1 is the sequence's second lesson, st2.
    ASSERT_TRUE(f.click(u"node1"_s));
    const auto choice = await(first);
    ASSERT_TRUE(choice && choice->stunde);
    EXPECT_EQ(choice->stunde->id, u"st2"_s);
    EXPECT_EQ(choice->klasse.id, u"k4a"_s);
    closed();

    // Reopened: in the sequence.
    auto second = open();
    m = picker();
    // Class, subject, learning area and sequence: the picker starts at the level the lesson was
    // picked from, two levels further down than at first use.
    EXPECT_EQ(crumbs(m).size(), 4);
    ASSERT_TRUE(f.click(u"lessonPickerClose"_s));
    EXPECT_EQ(await(second), std::nullopt);
    closed();

    // Every lesson of the sequence planned: it climbs over the sequence and the learning area.
    for (int i = 1; i <= 4; ++i) f.add(4, i - 1, u"mathe"_s, u"k4a"_s, u"st%1"_s.arg(i));  // Thursday: planned
    auto third = open();
    m = picker();
    // The remembered sequence has st1 to st4 planned, and so has the learning area around it. Both
    // are skipped, and the crumbs end at the subject as they did at first use.
    EXPECT_EQ(crumbs(m), (QStringList{u"4a"_s, u"Mathe"_s}));
    // A fully planned node is still listed and marked, so it can be opened on purpose.
    const QVariantMap area = m->rows().at(0).toMap();
    EXPECT_EQ(area.value(u"trailing"_s).toString(), u"check"_s);
    EXPECT_EQ(area.value(u"tooltip"_s).toString(), u"Alle Stunden im Schuljahr geplant"_s);
    EXPECT_TRUE(area.value(u"dimmed"_s).toBool());
    ASSERT_TRUE(f.click(u"lessonPickerClose"_s));
    await(third);
}

TEST_F(LessonPickerTest, RowsShowPlacementsCountsAndTheCurrentLesson) {
    f.add(2, 1, u"mathe"_s, u"k4a"_s, u"st2"_s);  // Tuesday, before today: taught
    const QString entry = f.add(5, 2, u"mathe"_s, u"k4a"_s, u"st3"_s);
    // Makes the picker open right in the sequence; without a remembered place it would start at
    // the learning areas.
    f.container->read(pickerMemoryProvider)->remember(u"mathe"_s, {u"seq"_s, ContentLevel::sequenz}, u"k4a"_s);
    LessonPickerOptions options;
    options.currentStundeId = u"st3"_s;
    // Names the entry being edited, so that its own placement doesn't make st3 look planned. This
    // is what lets the row read "aktuell gewählt" undimmed.
    options.forEntryId = entry;
    options.offerSubjectOnly = false;
    auto opened = open(options);
    auto* m = picker();
    ASSERT_TRUE(m);
    const QVariantList rows = m->rows();
    ASSERT_EQ(rows.size(), 4);
    // The rows follow the sequence: index 0 is st1 without an entry, 1 is st2 on Tuesday, 2 is
    // st3, the lesson of the edited entry.
    const QVariantMap taught = rows[1].toMap(), current = rows[2].toMap(), free = rows[0].toMap();
    // The day follows the prefix, so only the start is compared.
    EXPECT_TRUE(taught.value(u"status"_s).toString().startsWith(u"gehalten: "_s)) << taught.value(u"status"_s).toString().toStdString();
    EXPECT_EQ(taught.value(u"trailing"_s).toString(), u"checkCircle"_s);
    EXPECT_TRUE(taught.value(u"dimmed"_s).toBool());
    EXPECT_EQ(current.value(u"status"_s).toString(), u"aktuell gewählt"_s);  // the entry itself is left out
    EXPECT_FALSE(current.value(u"dimmed"_s).toBool());
    EXPECT_TRUE(current.value(u"trailing"_s).toString().isEmpty());
    EXPECT_TRUE(free.value(u"status"_s).toString().isEmpty());
    EXPECT_FALSE(m->subjectOnlyRow());
    f.h().shot(u"lesson_picker_marks"_s);
    // Crumbs count from 0: class, subject, then the learning area.
    ASSERT_TRUE(f.click(u"crumb2"_s));  // the learning area: its sequence with the count
    processEventsUntil([&] { return !m->loading() && m->rows().size() == 1; }, 3000);
    const QVariantMap seq = m->rows().at(0).toMap();
    EXPECT_EQ(seq.value(u"trailingText"_s).toString(), u"4 Stunden"_s);
    // Two entries hold lessons of this sequence, but st3's only one is the entry being edited.
    // That leaves st2, hence 1 of 4.
    EXPECT_EQ(seq.value(u"tooltip"_s).toString(), u"1 von 4 Stunden im Schuljahr geplant"_s);
    ASSERT_TRUE(f.click(u"lessonPickerClose"_s));
    await(opened);
}

TEST_F(LessonPickerTest, TitleActionRunsTitleAndOpenAsChosen) {
    struct Case {
        QString typed;
        bool andOpen;
        QStringList calls;
    };
    // The fourth combination, title only with nothing typed, can't be clicked: its button is
    // disabled, which is checked below.
    for (const auto& c : std::vector<Case>{{QString(), true, {u"open"_s}},
                                           {u"Diktat"_s, true, {u"title:Diktat"_s, u"open"_s}},
                                           {u"Diktat"_s, false, {u"title:Diktat"_s}}}) {
        // Shared with both handlers, so they write into the same list whichever copy of the action
        // the picker runs. The order in it shows that the title is written before the entry is
        // opened.
        auto calls = std::make_shared<QStringList>();
        PickerAction title;
        title.icon = u"\ue3c9"_s;
        title.label = u"Titel, z. B. Diktat"_s;
        title.onTitle = [calls](const QString& t) {
            *calls << u"title:"_s + t;
            return QFuture<void>(QtFuture::makeReadyFuture());
        };
        title.onSelected = [calls] {
            *calls << u"open"_s;
            return QFuture<void>(QtFuture::makeReadyFuture());
        };
        LessonPickerOptions options;
        options.actions = {title};
        options.offerSubjectOnly = false;
        auto opened = open(options);
        ASSERT_TRUE(picker());
        if (!c.typed.isEmpty()) {
            f.h().find(u"titleField"_s)->forceActiveFocus();
            typeText(f.h().window(), c.typed);
        }
        // Saving only a title needs a title; opening works without one.
        EXPECT_EQ(f.h().find(u"titleOnly"_s)->isEnabled(), !c.typed.isEmpty());
        // A tap beside the panel keeps it while the field holds text.
        QTest::mouseClick(f.h().window(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::qWait(100);
        // With an empty field the tap ends the picker, with "Diktat" in it the future stays open,
        // so a stray tap doesn't lose typed text.
        EXPECT_EQ(opened.isFinished(), c.typed.isEmpty());
        // The tap has closed the picker in this case, so a new one is opened for the button under
        // test. The old future is done and can be replaced.
        if (c.typed.isEmpty()) {
            closed();
            opened = open(options);
            ASSERT_TRUE(picker());
        }
        ASSERT_TRUE(f.click(c.andOpen ? u"titleAndOpen"_s : u"titleOnly"_s));
        // Running an action is not choosing a lesson: the handlers have done the work and the
        // caller gets nothing further to apply.
        EXPECT_EQ(await(opened), std::nullopt);
        EXPECT_EQ(*calls, c.calls);
        closed();
    }
}

TEST_F(LessonPickerTest, SearchFindsLessonsAndRemembersTheirPlace) {
    auto opened = open();
    auto* m = picker();
    ASSERT_TRUE(m);
    f.h().find(u"lessonPickerSearch"_s)->forceActiveFocus();
    // Idle flags are not enough, because they can also hold before a new search has started. Only
    // resultsFor() tells that the hits belong to this text.
    const auto searched = [&](const QString& text) {
        return processEventsUntil(
            [&] { return !m->resultsLoading() && !m->resultsPending() && m->resultsFor() == text; }, 5000);
    };
    typeText(f.h().window(), u"brüche 3"_s);
    ASSERT_TRUE(searched(u"brüche 3"_s));
    ASSERT_EQ(m->results().size(), 1);
    // A keystroke while the search of the one before still runs: only the newest text's hits show.
    m->setSearchText(u"brüche"_s);
    // Set straight after "brüche" with no events run in between, so the earlier search can't have
    // delivered yet.
    m->setSearchText(u"brüche 2"_s);
    EXPECT_EQ(m->results().size(), 1);  // the last results stand meanwhile
    ASSERT_TRUE(searched(u"brüche 2"_s));
    ASSERT_EQ(m->results().size(), 1);
    EXPECT_EQ(m->results().at(0).toMap().value(u"title"_s), u"Brüche 2"_s);
    m->setSearchText(u"brüche 3"_s);
    ASSERT_TRUE(searched(u"brüche 3"_s));
    ASSERT_EQ(m->results().size(), 1);
    EXPECT_TRUE(m->showScopeChips());
    // The hits are pairs of start and end, the end not included: 0 to 6 covers "Brüche" and 7 to 8
    // the "3" of "Brüche 3".
    EXPECT_EQ(m->results().at(0).toMap().value(u"titleHits"_s).value<QList<int>>(), (QList<int>{0, 6, 7, 8}));
    f.h().shot(u"lesson_picker_search"_s);
    ASSERT_TRUE(f.click(u"result0"_s));
    const auto choice = await(opened);
    ASSERT_TRUE(choice && choice->stunde);
    EXPECT_EQ(choice->stunde->id, u"st3"_s);
    // Stored is the sequence around the lesson, not the lesson itself. A pick from the search thus
    // sets the next opening place just as climbing down to it does.
    EXPECT_EQ(f.container->read(pickerMemoryProvider)->placeFor(u"k4a"_s, u"mathe"_s),
              (RememberedPlace{u"seq"_s, ContentLevel::sequenz}));
}

TEST_F(LessonPickerTest, StundeWaehlenThenWithoutLessonGivesTheSubject) {
    for (const bool takeSubject : {true, false}) {
        auto picked = showSubjectPicker(f.page(), FlyOutOrigin::emptySlot(f.page()), u"2024/2025"_s, u"Mo"_s,
                                        {.offerLessons = true, .week = kMonday});
        // The second click is tried only when the first finds no such row, so the test works with
        // either of the first class's first two subjects.
        ASSERT_TRUE(f.click(u"chooseLesson0_1"_s) || f.click(u"chooseLesson0_0"_s));
        ASSERT_TRUE(picker());
        ASSERT_TRUE(f.click(takeSubject ? u"lessonPickerSubjectOnly"_s : u"lessonPickerClose"_s));
        const auto choice = await(picked);
        // "Subject only" ends both pickers with a choice; closing the lesson picker leaves the
        // whole selection without one.
        EXPECT_EQ(choice.has_value(), takeSubject);
        if (choice) {
            const auto* s = std::get_if<SubjectChoice>(&*choice);
            ASSERT_TRUE(s);
            // The subject comes back without a lesson, which is how the caller sees that none was
            // picked.
            EXPECT_FALSE(s->choice.stunde);
        }
        closed();
    }
}

// An empty level says what is missing and offers it: no class in the school year, "Klasse anlegen" (filled,
// with its icon) opens the classes dialog; a class without subjects, "Zum Unterricht" (outlined, with the
// book) closes the picker and goes to the library.
TEST_F(LessonPickerTest, EmptyLevelsOfferTheClassesDialogAndTheLibrary) {
    // A null item gives false: the loop is skipped and the last line decides. Buttons can
    // therefore be passed in straight from a lookup.
    const auto shown = [](const QQuickItem* item) {
        for (const QQuickItem* i = item; i; i = i->parentItem())
            if (!i->isVisible()) return false;
        return item != nullptr;
    };
    const auto glyphShown = [shown](QQuickItem* button) {
        auto* glyph = button->findChild<QQuickItem*>(u"buttonGlyph"_s);
        return glyph && shown(glyph) && !glyph->property("text").toString().isEmpty();
    };
    // Without a class of its own the school year lists every class: the level is empty only with none at all.
    f.job([](sql::Session& s) { s.exec(u"UPDATE klassen SET deleted_at = updated_at"_s); });
    // Neither subject nor class is given, so the picker starts at the level of the classes.
    auto noClasses = showLessonPicker(f.page(), u"2030/2031"_s, std::nullopt, std::nullopt, kMonday, {});
    auto* m = picker();
    ASSERT_TRUE(m);
    // The kind tells which way out is offered: 0 for no classes, 1, further down, for a class
    // without subjects.
    EXPECT_EQ(m->emptyKind(), 0);
    f.h().shot(u"lesson_picker_no_classes"_s);
    QQuickItem* add = f.h().find(u"lessonPickerAddClass"_s);
    ASSERT_TRUE(add && shown(add));
    EXPECT_TRUE(add->property("highlighted").toBool());
    EXPECT_TRUE(glyphShown(add));
    EXPECT_FALSE(shown(f.h().find(u"lessonPickerToLibrary"_s)));
    ASSERT_TRUE(f.click(u"lessonPickerAddClass"_s));
    EXPECT_NE(waitForOpened(f.h(), u"classesDialog"_s, 5000), nullptr);
    // The form may lie on top of the dialog, so Escape is pressed until both are gone, three times
    // at most. The pause lets a closing popup finish before the next key, which might otherwise go
    // to it.
    for (int i = 0; i < 3 && (f.h().findPopup(u"classForm"_s) || f.h().findPopup(u"classesDialog"_s)); ++i) {
        QTest::keyClick(f.h().window(), Qt::Key_Escape);
        QTest::qWait(400);
    }
    // The picker has stayed open underneath the dialog and still has to be ended.
    ASSERT_TRUE(f.click(u"lessonPickerClose"_s));
    await(noClasses);
    closed();

    // The classes from before stay deleted, so the new one is the only row and node0 must be it.
    f.job([](sql::Session& s) {
        s.exec(u"UPDATE faecher SET deleted_at = updated_at"_s);
        s.insert(KlassenCompanion::insert(u"k9"_s, DateTime::local(2024, 9, 1, 12),
                                          {.title = u"9b"_s, .schuljahr = u"2024/2025"_s, .stufen = u"9"_s}));
    });
    // The only class, 9b, and no subjects.
    auto noSubjects = showLessonPicker(f.page(), u"2024/2025"_s, std::nullopt, std::nullopt, kMonday, {});
    m = picker();
    ASSERT_TRUE(m);
    ASSERT_TRUE(f.click(u"node0"_s));
    // Waits for the kind as well, because the level of the classes had finished loading too before
    // the click.
    ASSERT_TRUE(processEventsUntil([&] { return !m->loading() && m->emptyKind() == 1; }, 3000));
    QTest::qWait(200);
    f.h().shot(u"lesson_picker_no_subjects"_s);
    QQuickItem* library = f.h().find(u"lessonPickerToLibrary"_s);
    ASSERT_TRUE(library && shown(library));
    EXPECT_TRUE(library->property("outlined").toBool());
    EXPECT_TRUE(glyphShown(library));
    ASSERT_TRUE(f.click(u"lessonPickerToLibrary"_s));
    // Leaving for the library ends the picker without a choice, so the caller doesn't hang on its
    // future.
    EXPECT_FALSE(await(noSubjects).has_value());
    EXPECT_TRUE(processEventsUntil([&] { return f.c().read(routerProvider)->location() == u"/stunden"_s; }));
    closed();
}
