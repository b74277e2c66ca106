/*
 * Runs the commands that change a lesson entry and checks the row they leave, the snack bar they
 * show and what the bar's action restores. A test puts entries into a week, awaits the command's
 * future, then triggers the undo, which is not awaited but polled for in the rows. Commands that
 * open a dialog need another order: start, click, and only then await, since the future finishes
 * with the answer. Steps within a test share one week and one bar and build on each other, so a
 * dialog has to be gone before the next one opens under the same object names. The last test
 * checks plain text helpers without a week.
 */
#include "week_fixture.h"

#include "ui/shared/entry_commands/entry_actions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class EntryActionsTest : public ::testing::Test {
protected:
    WeekFixture f;
    SnackBarController& bar() { return f.h().messenger(); }
    // Checks the label first, so that the action of an unrelated bar is not triggered by mistake.
    // It returns before the undo has written anything: callers poll the rows with
    // processEventsUntil. A failed ASSERT here leaves only this helper, not the calling test.
    void undo() {
        ASSERT_EQ(bar().actionLabel(), u"Rückgängig"_s);
        bar().triggerAction();
    }
};

}  // namespace

TEST_F(EntryActionsTest, EachCommandWritesShowsItsBarAndUndoes) {
    struct Case {
        // Held as UTF-8 bytes because SCOPED_TRACE takes it as it is; the comparison with the bar
        // converts it with fromUtf8.
        const char* text;
        std::function<QFuture<void>(const QString&)> run;
        // Serves both directions: it has to be true once the command has run and false again after
        // the undo.
        std::function<bool(const WochenplanItemRow&)> changed;
    };
    const std::vector<Case> cases{
        {"Stunde entfernt", [&](const QString& id) { return removeEntryWithUndo(f.page(), f.c(), id); },
         [](const WochenplanItemRow& r) { return r.deletedAt.has_value(); }},
        {"Zuordnung entfernt", [&](const QString& id) { return clearEntryWithUndo(f.page(), f.c(), id); },
         [](const WochenplanItemRow& r) { return !r.stundeId.has_value(); }},
        {"Als fertig markiert", [&](const QString& id) { return markFinishedWithUndo(f.page(), f.c(), id); },
         [](const WochenplanItemRow& r) { return !r.nichtFertig; }},
    };
    // Counts up so that the cases get Monday's places 0, 1 and 2; the entry of an earlier case is
    // live again after its undo and still holds its place.
    int position = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString id = f.add(1, position++, u"mathe"_s, u"k4a"_s, u"st1"_s);
        // Sets the mark beforehand, so that "Als fertig markiert" has something to take away and
        // the undo a true to bring back. It also shows that removing and clearing leave the mark
        // as it was.
        await(f.weeks().setNichtFertig(id, true));
        // Taken after the mark is set and before the command runs, as the state the undo has to
        // reach.
        const WochenplanItemRow before = f.entry(id);
        await(c.run(id));
        ASSERT_TRUE(f.snackShown(QString::fromUtf8(c.text)));
        EXPECT_EQ(bar().durationMs(), 5000);
        EXPECT_TRUE(c.changed(f.entry(id)));
        undo();
        // The undo writes later, on the event loop, so the row is read again until the change is
        // gone or five seconds have passed.
        ASSERT_TRUE(processEventsUntil([&] { return !c.changed(f.entry(id)); }, 5000));
        // Looks past the field the command changed: bringing back a removed entry must not lose
        // its lesson st1, and undoing the cleared assignment must restore that same lesson.
        EXPECT_EQ(f.entry(id).stundeId, before.stundeId);
        EXPECT_EQ(f.entry(id).nichtFertig, true);
    }
}

TEST_F(EntryActionsTest, TwoCommandsInARowLeaveOnlyTheSecondUndo) {
    const QString first = f.add(1, 0, u"mathe"_s, u"k4a"_s);
    const QString second = f.add(1, 1, u"mathe"_s, u"k4a"_s);
    await(removeEntryWithUndo(f.page(), f.c(), first));
    await(removeEntryWithUndo(f.page(), f.c(), second));
    // Both removals show the same text, so the bar alone can't tell whose undo it holds. Only the
    // row that comes back does.
    ASSERT_TRUE(f.snackShown(u"Stunde entfernt"_s));
    undo();
    ASSERT_TRUE(processEventsUntil([&] { return !f.entry(second).deletedAt; }, 5000));
    // Lets work that is still queued run first; otherwise the two checks below could pass merely
    // because a restore of the first entry or a further bar had not come up yet.
    drainEvents();
    EXPECT_TRUE(f.entry(first).deletedAt.has_value());
    EXPECT_FALSE(bar().showing());
}

TEST_F(EntryActionsTest, UndoThatCannotRestoreSaysSo) {
    // Day 2, place 3 in class k4a: the same spot is filled again below, after the removal has
    // freed it.
    const QString id = f.add(2, 3, u"mathe"_s, u"k4a"_s);
    await(removeEntryWithUndo(f.page(), f.c(), id));
    ASSERT_TRUE(f.snackShown(u"Stunde entfernt"_s));
    f.add(2, 3, u"deutsch"_s, u"k4a"_s);  // the lane is taken meanwhile
    undo();
    EXPECT_TRUE(f.snackShown(u"Nicht zurückgeholt: Der Platz der Stunde ist inzwischen belegt."_s));
    // The refused undo leaves the entry deleted instead of putting two lessons in one place.
    EXPECT_TRUE(f.entry(id).deletedAt.has_value());
}

TEST_F(EntryActionsTest, AFailedWriteShowsWhyAndNoSuccessBar) {
    // No entry has this id. The command's future still finishes, and the failure is told through
    // the bar rather than to the caller.
    await(markFinishedWithUndo(f.page(), f.c(), u"kein-eintrag"_s));
    ASSERT_TRUE(processEventsUntil([&] { return bar().showing(); }, 5000));
    // Only the start is fixed, since the cause follows it; the full text is printed when the check
    // fails.
    EXPECT_TRUE(bar().text().startsWith(u"Nicht gespeichert: "_s)) << bar().text().toStdString();
    EXPECT_EQ(bar().durationMs(), 4000);
    // Nothing was written, so the bar offers no undo.
    EXPECT_TRUE(bar().actionLabel().isEmpty());
}

TEST_F(EntryActionsTest, PasteAsksOnlyOverSomethingAndUndoes) {
    const QString source = f.add(1, 0, u"mathe"_s, u"k4a"_s, u"st2"_s);
    const QString empty = f.add(1, 1, u"mathe"_s, u"k4a"_s);
    const QString planned = f.add(1, 2, u"mathe"_s, u"k4a"_s, u"st3"_s);
    // The clip names its source by entry id. What gets pasted is that entry's lesson, st2, while
    // the second value is only a label.
    const WeekClip clip{source, u"Brüche 2 · Mathe 4a"_s};

    // Nothing there: no question.
    EXPECT_TRUE(await(pasteOverEntry(f.page(), f.c(), clip, empty, QString())));
    // The last argument above describes what the target holds. It is empty here, so the paste runs
    // through without a click; a question would have left the awaited future open.
    EXPECT_EQ(f.entry(empty).stundeId, u"st2"_s);
    EXPECT_TRUE(f.snackShown(u"Stunde eingefügt"_s));
    EXPECT_EQ(bar().durationMs(), 5000);

    // Something there: "Abbrechen" keeps it, "Ersetzen" replaces it and "Rückgängig" brings it back.
    for (const bool confirm : {false, true}) {
        // Not awaited at once, because the future stays open until the dialog is answered.
        // Cancelling comes first, so st3 is still there to be replaced in the second round.
        QFuture<bool> pasted = pasteOverEntry(f.page(), f.c(), clip, planned, u"Brüche 3"_s);
        ASSERT_TRUE(f.click(confirm ? u"confirmationConfirm"_s : u"confirmationCancel"_s));
        EXPECT_EQ(await(pasted), confirm);
        EXPECT_EQ(f.entry(planned).stundeId, confirm ? u"st2"_s : u"st3"_s);
        // Waits for the old dialog to go, or the second round's click could land on its buttons.
        ASSERT_TRUE(processEventsUntil([&] { return !f.h().findPopup(u"confirmationDialog"_s); }, 5000));
    }
    ASSERT_TRUE(f.snackShown(u"Stunde eingefügt"_s));
    undo();
    EXPECT_TRUE(processEventsUntil([&] { return f.entry(planned).stundeId == u"st3"_s; }, 5000));

    // Into an empty slot; undo removes the new entry, the source stays.
    const int before = int(f.liveEntries().size());
    // Day 4, place 3 has no entry, so this paste creates one instead of changing one; that is why
    // the checks count live entries, not lessons.
    await(pasteIntoSlot(f.page(), f.c(), clip, 4, 3, WeekFixture::kWeek));
    ASSERT_TRUE(f.snackShown(u"Stunde eingefügt"_s));
    EXPECT_EQ(f.liveEntries().size(), before + 1);
    undo();
    EXPECT_TRUE(processEventsUntil([&] { return f.liveEntries().size() == before; }, 5000));
    EXPECT_FALSE(f.entry(source).deletedAt.has_value());
}

TEST_F(EntryActionsTest, ContinuingCountsTheLessonsMovedOnAndUndoesThemAll) {
    // Monday's lesson goes on on Tuesday; Tuesday to Thursday are planned, Friday is free.
    const QString monday = f.add(1, 0, u"mathe"_s, u"k4a"_s, u"st1"_s);
    QStringList later;
    // Gives each day the lesson of its own number: Tuesday st2, Wednesday st3, Thursday st4.
    for (int day = 2; day <= 4; ++day) later << f.add(day, 0, u"mathe"_s, u"k4a"_s, u"st%1"_s.arg(day));
    f.add(5, 0, u"mathe"_s, u"k4a"_s);
    // Continuing Monday's lesson on Tuesday pushes st2 to Wednesday, st3 to Thursday and st4 to
    // the free Friday, which makes the three lessons the bar counts. later[0] is Tuesday's entry.
    await(continueLessonInto(f.page(), f.c(), monday, later[0], true, u"  bis Aufgabe 3 "_s));
    ASSERT_TRUE(processEventsUntil([&] { return bar().showing(); }, 5000));
    EXPECT_TRUE(bar().text().startsWith(u"Geht weiter in "_s));
    // Start and end are checked apart, leaving open how the target between them is worded.
    EXPECT_TRUE(bar().text().endsWith(u", 3 Stunden rücken nach"_s)) << bar().text().toStdString();
    EXPECT_EQ(bar().durationMs(), 6000);
    // The link points to the entry that is continued, not to its lesson.
    EXPECT_EQ(f.entry(later[0]).fortsetzungVon, monday);
    undo();
    ASSERT_TRUE(processEventsUntil([&] { return f.entry(later[0]).stundeId == u"st2"_s; }, 5000));
    // later[i] belongs to day i + 2, so the three entries must read st2, st3 and st4 again: one
    // undo takes back the whole chain, not just the target.
    for (int i = 0; i < later.size(); ++i) EXPECT_EQ(f.entry(later[i]).stundeId, u"st%1"_s.arg(i + 2));

    // Into a free target: no count.
    const QString free = f.add(5, 2, u"mathe"_s, u"k4a"_s);
    await(continueLessonInto(f.page(), f.c(), monday, free));
    ASSERT_TRUE(processEventsUntil([&] { return bar().text().startsWith(u"Geht weiter in "_s); }, 5000));
    // The shorter stem catches "rücken" as well as "rückt", so a count of one would be noticed
    // too.
    EXPECT_FALSE(bar().text().contains(u"rück"_s));
}

TEST_F(EntryActionsTest, ContinueDialogMarksOrContinuesAndKeepsItsNote) {
    // No later entry: only the explanation and the mark button, which toggles the mark.
    const QString friday = f.add(5, 5, u"deutsch"_s, u"k4a"_s);
    // The rounds build on each other: the first sets the mark, the second starts from it and takes
    // it away. The state is passed in by the caller, so it has to match what the row holds by
    // then.
    for (const bool marked : {false, true}) {
        QFuture<bool> confirmed = continueLessonLater(f.page(), f.c(), friday, marked);
        ASSERT_TRUE(waitFor(f.h(), u"continueNoTargets"_s));
        EXPECT_EQ(f.h().find(u"continueMark"_s)->property("text").toString(),
                  marked ? u"Doch fertig"_s : u"Als nicht abgeschlossen markieren"_s);
        ASSERT_TRUE(f.click(u"continueMark"_s));
        EXPECT_TRUE(await(confirmed));
        EXPECT_EQ(f.entry(friday).nichtFertig, !marked);
        // A closed dialog lingers until its exit transition ends and it is deleted: the next round must not
        // read the old one's buttons.
        ASSERT_TRUE(waitForGone(f.h(), u"continueMark"_s, 5000));
    }

    // An occupied target: cancelling the second question keeps the dialog with the note; a free one continues.
    const QString monday = f.add(1, 0, u"mathe"_s, u"k4a"_s, u"st1"_s);
    const QString tuesday = f.add(2, 0, u"mathe"_s, u"k4a"_s, u"st2"_s);
    const QString wednesday = f.add(3, 0, u"mathe"_s, u"k4a"_s);
    // The later entries become targets in order of their day: continueTarget0 is Tuesday, which
    // holds st2, and continueTarget1 is Wednesday, which is free.
    QFuture<bool> confirmed = continueLessonLater(f.page(), f.c(), monday, false);
    ASSERT_TRUE(waitFor(f.h(), u"continueNote"_s));
    // Gives the dialog time to open fully before the field is focused and typed into.
    QTest::qWait(350);
    f.h().find(u"continueNote"_s)->forceActiveFocus();
    typeText(f.h().window(), u"bis Aufgabe 3"_s);
    ASSERT_TRUE(f.click(u"continueTarget0"_s));
    ASSERT_TRUE(f.click(u"moveOnCancel"_s));
    // The second question must be gone before the next target is clicked, as it lies over the
    // first dialog.
    ASSERT_TRUE(processEventsUntil([&] { return !f.h().findPopup(u"moveOnDialog"_s); }, 5000));
    // Cancelling the second question answers only that one: the command is still waiting for a
    // target.
    EXPECT_FALSE(confirmed.isFinished());
    EXPECT_EQ(f.h().find(u"continueNote"_s)->property("text").toString(), u"bis Aufgabe 3"_s);
    ASSERT_TRUE(f.click(u"continueTarget1"_s));
    EXPECT_TRUE(await(confirmed));
    EXPECT_EQ(f.entry(wednesday).fortsetzungVon, monday);
    EXPECT_EQ(f.entry(wednesday).fortsetzungNotiz, u"bis Aufgabe 3"_s);
    // Tuesday was clicked but not confirmed, so its lesson has not moved.
    EXPECT_EQ(f.entry(tuesday).stundeId, u"st2"_s);
}

TEST_F(EntryActionsTest, ContinuationNoteIsReturnedUntrimmedOrNone) {
    QFuture<std::optional<QString>> typed = askContinuationNote(f.page(), u"bis S. 4"_s);
    ASSERT_TRUE(waitFor(f.h(), u"continuationNoteField"_s));
    QTest::qWait(350);
    // Typed behind the given text, which has to stay unselected with the cursor at its end: "bis
    // S. 4" plus a space gives "bis S. 4 ". Trimming is therefore not the dialog's job.
    typeText(f.h().window(), u" "_s);
    ASSERT_TRUE(f.click(u"continuationNoteSave"_s));
    EXPECT_EQ(await(typed), std::optional(u"bis S. 4 "_s));
    ASSERT_TRUE(processEventsUntil([&] { return !f.h().findPopup(u"continuationNoteDialog"_s); }, 5000));
    QFuture<std::optional<QString>> cancelled = askContinuationNote(f.page(), u"x"_s);
    ASSERT_TRUE(f.click(u"continuationNoteCancel"_s));
    // Cancelling gives no value at all, which a caller can tell apart from a note that was emptied
    // and saved.
    EXPECT_EQ(await(cancelled), std::nullopt);
}

TEST(EntryActionTexts, ProbeTitlesSwapLabelsAndContent) {
    const auto& l10n = AppLocalizations::of();
    const std::vector<std::pair<QString, QString>> probes{
        {u"  Lernzielkontrolle Brüche "_s, u"Probe: Lernzielkontrolle Brüche"_s},
        {u"Mathe-PROBE 2"_s, u"Mathe-PROBE 2"_s},
        {u"Probe"_s, u"Probe"_s},
        {u"   "_s, u"Probe"_s},
        {QString(), u"Probe"_s},
    };
    // Titles are trimmed and get "Probe: " in front unless they contain the word already, in
    // whatever case: "Mathe-PROBE 2" stays as it is. A blank or null title becomes plain "Probe",
    // without a colon.
    for (const auto& [title, expected] : probes) EXPECT_EQ(probeTitle(l10n, title), expected) << title.toStdString();

    const WeekSwap swap{WeekType::b, {u"Mathe 4a"_s, u"Musik 4a"_s}, true};
    // The long label is the short one with "Stattdessen " in front; both join the titles with " /
    // " and name the week in brackets.
    EXPECT_EQ(periodSwapLabel(l10n, swap), u"Stattdessen Mathe 4a / Musik 4a (B-Woche)"_s);
    EXPECT_EQ(periodSwapShortLabel(l10n, swap), u"Mathe 4a / Musik 4a (B-Woche)"_s);

    // Notes are not trimmed here: a single space already counts as content. The three arguments
    // are independent, and one filled is enough.
    EXPECT_TRUE(entryHasContent(QString(), u" "_s, std::nullopt));
    EXPECT_TRUE(entryHasContent(u"x"_s, QString(), std::nullopt));
    EXPECT_TRUE(entryHasContent(QString(), QString(), u"st1"_s));
    EXPECT_FALSE(entryHasContent(QString(), QString(), std::nullopt));
}
