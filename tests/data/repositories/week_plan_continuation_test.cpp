/*
 * Checks how the repository continues an unfinished lesson in a later entry and how it takes that
 * back. The central call moves the target's lesson and the planned ones after it one entry on, up
 * to the first free entry, then places the source in the target. It returns the old rows and new
 * ids that the undo takes. Whole rows are compared, so a change in an unexpected column fails too.
 * The clock advances one microsecond per reading, which makes the order and number of stamps
 * checkable. Further tests cover the queries for sources, targets and pushed-out lessons, and
 * calls that are refused or fail.
 */
#include "week_entries_fixture.h"

#include <QTest>

#include <gmock/gmock.h>

using namespace Qt::StringLiterals;
using ::testing::UnorderedElementsAre;

class ContinuationTest : public WeekEntriesFixture {};

// Source S (unfinished, own lesson with material and link), then target T, A, F (free) and B, all of 5a in Mathe.
TEST_F(ContinuationTest, MoveOnShiftsUpToTheFirstFreeEntryAndUndoTakesItAllBack) {
    // The arguments are weekday, period and title; the week defaults to week 3 of 2025. An entry
    // without a title or library lesson counts as free, so the run to move is T and A, F takes it
    // up, and B lies beyond it.
    const QString s = lesson(1, 0, u"Bruchrechnen"_s), t = lesson(1, 2, u"Brüche kürzen"_s),
                  a = lesson(2, 1, u"Brüche erweitern"_s), f = lesson(3, 0, QString()), b = lesson(4, 0, u"Dezimalzahlen"_s);
    update(WochenplanItemsCompanion{.nichtFertig = true}, s);
    // The homework belongs to the lesson and must travel with it; the observation and the double
    // flag belong to the entry and must stay. Filling both kinds lets the row comparisons tell
    // them apart.
    update(WochenplanItemsCompanion{.hausaufgabeText = u"AH S. 5"_s, .schuelerbeobachtungText = u"Tim fehlt"_s,
                                    .isDoppelstunde = true},
           t);
    update(WochenplanItemsCompanion{.schuelerbeobachtungText = u"Lea stark"_s, .wochentyp = u"A"_s}, a);
    // An observation alone does not make F planned: it still takes a lesson and keeps this text.
    update(WochenplanItemsCompanion{.schuelerbeobachtungText = u"frei"_s}, f);
    // The sheet is ticked because its copy must come out unticked; the second row is removed below
    // because a removed row must not be copied at all.
    const QString sheet = material(s, u"Arbeitsblatt"_s, true, 2), gone = material(s, u"Alt"_s);
    update(MaterialItemsCompanion{.deletedAt = *now}, gone);
    const QString sourceLink = link(s, u"https://example.org/brueche"_s);
    const QString mt = material(t, u"Folie"_s), ma = material(a, u"Würfel"_s), mb = material(b, u"Karten"_s);
    const QString lt = link(t, u"https://example.org/kuerzen"_s);

    const Snapshot before = snapshot();
    // The expected rows are built from these, so they have to be read before the call rewrites the
    // entries.
    const WochenplanItemRow s0 = entry(s), t0 = entry(t), a0 = entry(a), f0 = entry(f), b0 = entry(b);
    const MaterialItemRow mt0 = materialRow(mt), ma0 = materialRow(ma), mb0 = materialRow(mb);
    const StundenLinkRow lt0 = linkRow(lt);
    EXPECT_EQ(await(repository().movedOffBy(t)), std::nullopt);  // F takes the move-on

    tick();
    // The counter runs through the whole test, so a single call is measured by the difference.
    const int reads = clockReadsSoFar();
    const ContinuationDone done = await(repository().continueLesson(s, true, u"  Seite 12 "_s, t));
    EXPECT_EQ(clockReadsSoFar() - reads, 2);  // once for the move-on, once for the placing
    // The stamp returned is the one of the placing, the second reading. The move-on read the clock
    // just before, so its rows are one microsecond older; sharing one reading would fail here.
    const DateTime movedAt = done.stamp.addMicroseconds(-1);

    // A gets T's lesson, F gets A's; observation, grade level, double flag and week type stay; B is not touched.
    EXPECT_EQ(entry(a), a0.copyWith({.updatedAt = movedAt, .eigenerStundeTitle = u"Brüche kürzen"_s, .hausaufgabeText = u"AH S. 5"_s}));
    EXPECT_EQ(entry(f), f0.copyWith({.updatedAt = movedAt, .eigenerStundeTitle = u"Brüche erweitern"_s}));
    EXPECT_EQ(entry(b), b0);
    // These are the entries that received a lesson, in plan order and with their content from
    // before. The target is not among them; its old row is previousTarget.
    EXPECT_EQ(done.shifted, (QList<WochenplanItemRow>{a0, f0}));

    // T continues S with the note trimmed; S is no longer unfinished.
    EXPECT_EQ(entry(t), t0.copyWith({.updatedAt = done.stamp,
                                     .eigenerStundeTitle = u"Bruchrechnen"_s,
                                     .hausaufgabeText = QString(),
                                     .fortsetzungVon = s,
                                     .fortsetzungNotiz = u"Seite 12"_s}));
    EXPECT_EQ(entry(s), s0.copyWith({.updatedAt = done.stamp, .nichtFertig = false}));
    // This is T from before the move-on, not a state between the two steps; otherwise the undo
    // could not give T its own lesson back.
    EXPECT_EQ(done.previousTarget, t0);
    EXPECT_EQ(done.clearedSourceId, s);
    // The placement describes the target, not the source: Monday of week 3 is 13 January, kept as
    // midnight UTC, and the double flag is T's own.
    EXPECT_EQ(done.placement, (LessonPlacement{.year = 2025, .week = 3, .date = DateTime::utc(2025, 1, 13), .position = 2, .isDouble = true}));

    // The materials and links of T and A move one entry on; B's stay.
    EXPECT_EQ(materialRow(mt), mt0.copyWith({.updatedAt = movedAt, .wochenplanItemId = a}));
    EXPECT_EQ(materialRow(ma), ma0.copyWith({.updatedAt = movedAt, .wochenplanItemId = f}));
    EXPECT_EQ(materialRow(mb), mb0);
    EXPECT_EQ(linkRow(lt), lt0.copyWith({.updatedAt = movedAt, .wochenplanItemId = a}));
    // Old rows again, this time in no fixed order. B's material is missing because B did not move.
    EXPECT_THAT(done.material, UnorderedElementsAre(mt0, ma0));
    EXPECT_EQ(done.links, QList<StundenLinkRow>{lt0});

    // S's own lesson brings its live material (unticked) and link as new rows.
    const auto copies = rowsFor(db().materialItems(), t);
    // T's own material already hangs on A and the removed row of S is skipped, so one copy is
    // left. The lines below index into the list, hence the assertion that stops the test.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(done.newMaterialIds, QList<QString>{copies[0].id});
    EXPECT_NE(copies[0].id, sheet);
    // Apart from the id, the stamp, the entry and the tick, the copy must match the source's row
    // in every column.
    EXPECT_EQ(copies[0], materialRow(sheet).copyWith({.id = copies[0].id, .updatedAt = done.stamp, .wochenplanItemId = t, .erledigt = false}));
    const auto linkCopies = rowsFor(db().stundenLinks(), t);
    ASSERT_EQ(linkCopies.size(), 1u);
    EXPECT_EQ(done.newLinkIds, QList<QString>{linkCopies[0].id});
    EXPECT_EQ(linkCopies[0], linkRow(sourceLink).copyWith({.id = linkCopies[0].id, .updatedAt = done.stamp, .wochenplanItemId = t}));

    tick();
    const int undoReads = clockReadsSoFar();
    EXPECT_TRUE(await(repository().undoContinuation(done)));
    EXPECT_EQ(clockReadsSoFar() - undoReads, 2);  // once for the undo, once for the source's flag
    expectRestored(before);
    // S was unfinished before, so the flag comes back. The next test pairs an empty
    // clearedSourceId with a flag that stays false.
    EXPECT_TRUE(entry(s).nichtFertig);
}

TEST_F(ContinuationTest, MoveOnOverAllPlannedEntriesPushesOutTheLastLessonAndUndoBringsItBack) {
    const QString s = lesson(1, 0, u"Quelle"_s), t = lesson(1, 2, u"Ziel"_s), a = lesson(2, 0, u"Zweite"_s),
                  b = lesson(3, 0, QString());
    update(WochenplanItemsCompanion{.stundeId = u"st2"_s}, b);  // the last one holds a library lesson
    const QString mt = material(t, u"Folie"_s), mb = material(b, u"Lineal"_s), lb = link(b, u"https://example.org/b"_s);
    const Snapshot before = snapshot();
    const WochenplanItemRow a0 = entry(a), b0 = entry(b);
    // With no free entry behind T, the last lesson loses its place. Its name comes from the
    // library lesson, as the entry has no title of its own.
    EXPECT_EQ(await(repository().movedOffBy(t)), u"Brüche 2"_s);

    tick();
    const ContinuationDone done = await(repository().continueLesson(s, true, QString(), t));
    const DateTime movedAt = done.stamp.addMicroseconds(-1);
    EXPECT_EQ(done.shifted, (QList<WochenplanItemRow>{a0, b0}));
    // The library reference leaves with the pushed-out lesson and A's own title moves in. If the
    // reference stayed, the entry would hold two lessons at once.
    EXPECT_EQ(entry(b), b0.copyWith({.updatedAt = movedAt, .stundeId = std::nullopt, .eigenerStundeTitle = u"Zweite"_s}));
    EXPECT_EQ(entry(a).eigenerStundeTitle, u"Ziel"_s);
    EXPECT_EQ(materialRow(mt).wochenplanItemId, a);
    // The pushed-out lesson's own material and link leave the plan with the move-on's time.
    for (const auto& removed : {materialRow(mb).deletedAt, linkRow(lb).deletedAt}) EXPECT_EQ(removed, movedAt);
    EXPECT_EQ(done.clearedSourceId, std::nullopt);  // S was not unfinished
    EXPECT_TRUE(done.newMaterialIds.isEmpty());     // and had no material

    tick();
    EXPECT_TRUE(await(repository().undoContinuation(done)));
    // Here the undo has to revive the removed material and link as well as move the other rows
    // back.
    expectRestored(before);
    EXPECT_FALSE(entry(s).nichtFertig);
    EXPECT_EQ(materialRow(mb).deletedAt, std::nullopt);
}

TEST_F(ContinuationTest, AFreeOrLonelyTargetMovesNothing) {
    struct Case {
        const char* name;
        bool withLaterEntry;  // a planned entry after a free target, or nothing after a planned one
    };
    // There are two ways to have nothing to move. A free target needs no room, even with a planned
    // entry behind it. A planned target without a later entry has nowhere to send its lesson, so
    // that lesson is replaced and survives in previousTarget.
    for (const Case c : {Case{"free target", true}, Case{"target alone", false}}) {
        SCOPED_TRACE(c.name);
        // Both rounds use the same periods of the same week. Without a subject of its own, the
        // second round would see the first round's entries as part of its run.
        const QString fach = newSubject();
        const QString s = lesson(1, 0, u"Quelle"_s, 3, std::nullopt, fach);
        const QString t = lesson(1, 2, c.withLaterEntry ? QString() : u"Ziel"_s, 3, std::nullopt, fach);
        const QString later = c.withLaterEntry ? lesson(2, 0, u"Später"_s, 3, std::nullopt, fach) : QString();
        const QString own = material(t, u"Eigenes"_s);
        const Snapshot before = snapshot();
        const WochenplanItemRow t0 = entry(t);
        tick();
        const ContinuationDone done = await(repository().continueLesson(s, true, QString(), t));
        EXPECT_TRUE(done.shifted.isEmpty());
        // The list names moved rows. The target's own material is removed instead and does not
        // appear here, yet the undo must bring it back.
        EXPECT_TRUE(done.material.isEmpty());
        EXPECT_EQ(done.previousTarget, t0);
        EXPECT_EQ(entry(t).eigenerStundeTitle, u"Quelle"_s);
        if (!later.isEmpty()) {
            EXPECT_EQ(entry(later).eigenerStundeTitle, u"Später"_s);
        }
        // The target's own material goes with its lesson, under the operation's stamp.
        EXPECT_EQ(materialRow(own).deletedAt, done.stamp);
        EXPECT_TRUE(await(repository().undoContinuation(done)));
        expectRestored(before);
    }
}

TEST_F(ContinuationTest, MovedLessonsKeepTheirContinuationLinks) {
    // X continues nothing; T continues X; A continues T; C (outside the chain) continues A.
    const QString x = lesson(1, 0, u"X"_s), s = lesson(1, 1, u"Quelle"_s), t = lesson(1, 2, u"T"_s), a = lesson(2, 0, u"A"_s),
                  f = lesson(3, 0, QString()), c = lesson(4, 0, u"C"_s);
    // The note and the flag are set so that the test can see them travel with T's lesson.
    update(WochenplanItemsCompanion{.fortsetzungVon = x, .fortsetzungNotiz = u"bei Aufgabe 3"_s, .nichtFertig = true}, t);
    update(WochenplanItemsCompanion{.fortsetzungVon = t}, a);
    update(WochenplanItemsCompanion{.fortsetzungVon = a}, c);
    const WochenplanItemRow c0 = entry(c);

    await(repository().continueLesson(s, true, QString(), t));
    // T's lesson now stands in A and still continues X, with its note and flag.
    const WochenplanItemRow movedT = entry(a);
    EXPECT_EQ(movedT.eigenerStundeTitle, u"T"_s);
    // X has not moved, so the link to it is carried along unchanged.
    EXPECT_EQ(movedT.fortsetzungVon, x);
    EXPECT_EQ(movedT.fortsetzungNotiz, u"bei Aufgabe 3"_s);
    EXPECT_TRUE(movedT.nichtFertig);
    // A's lesson now stands in F and continues T's lesson in its new entry, A.
    EXPECT_EQ(entry(f).eigenerStundeTitle, u"A"_s);
    // The link names an entry, not a lesson. Copying A's old value t would now point at S's
    // lesson, so it has to follow T's lesson to a.
    EXPECT_EQ(entry(f).fortsetzungVon, a);
    // C stands behind the free entry, so its row must not be written at all, not even its stamp.
    EXPECT_EQ(entry(c), c0);
    EXPECT_EQ(entry(t).fortsetzungVon, s);
    // T's flag went to A with its lesson. Left behind, it would mark the newly placed continuation
    // as unfinished from the start.
    EXPECT_FALSE(entry(t).nichtFertig);
}

TEST_F(ContinuationTest, ContinuationSourceForOffersOnlyTheLatestRecentUncontinuedLesson) {
    struct Built {
        QString entry;
        std::optional<QString> source;
    };
    struct Case {
        const char* name;
        // Lays out the entries in a subject of its own and returns the entry to ask about with the
        // source expected for it, or none.
        std::function<Built(const QString& fach)> build;
    };
    // Creates the entry first and then writes the extra columns; the default companion is empty,
    // for entries that need nothing more.
    const auto put = [this](const QString& fach, int weekday, int position, const QString& title, int week,
                            WochenplanItemsCompanion extra = {}) {
        const QString id = lesson(weekday, position, title, week, std::nullopt, fach);
        update(extra, id);
        return id;
    };
    const WochenplanItemsCompanion unfinished{.nichtFertig = true};
    const std::vector<Case> cases = {
        {"21 days back",
         [&](const QString& f) {
             // Monday of week 3 is 13 January and Monday of week 6 is 3 February, exactly 21 days,
             // which still counts. The source's later period makes no difference.
             const QString src = put(f, 1, 5, u"Quelle"_s, 3, unfinished);
             return Built{put(f, 1, 0, QString(), 6), src};
         }},
        {"22 days back",
         [&](const QString& f) {
             // The same source seen from Tuesday, 4 February, is 22 days back and drops out.
             put(f, 1, 0, u"Quelle"_s, 3, unfinished);
             return Built{put(f, 2, 0, QString(), 6), std::nullopt};
         }},
        {"an earlier period of the same day",
         [&](const QString& f) {
             // Within one day the period decides: 0 comes before 4, so the source is an earlier
             // lesson.
             const QString src = put(f, 3, 0, u"Quelle"_s, 4, unfinished);
             return Built{put(f, 3, 4, QString(), 4), src};
         }},
        {"only the latest candidate counts",
         [&](const QString& f) {
             // This lesson is unfinished, recent and not continued, so it would qualify alone. But
             // the latest candidate is already taken up on Wednesday, and the search does not fall
             // back to an older one.
             put(f, 1, 0, u"Alt"_s, 3, unfinished);
             const QString latest = put(f, 2, 0, u"Neu"_s, 3, unfinished);
             put(f, 3, 0, QString(), 3, {.fortsetzungVon = latest});
             return Built{put(f, 4, 0, QString(), 3), std::nullopt};
         }},
        {"its lesson placed again later",
         [&](const QString& f) {
             // The same library lesson stands again on Wednesday, after the entry asked about.
             // That counts as taking it up again, even though no link joins the two.
             put(f, 1, 0, QString(), 3, {.stundeId = u"st1"_s, .nichtFertig = true});
             const QString p = put(f, 2, 0, QString(), 3);
             put(f, 3, 0, QString(), 3, {.stundeId = u"st1"_s});
             return Built{p, std::nullopt};
         }},
        {"continued by the entry itself",
         [&](const QString& f) {
             // A link from the entry asked about must not rule the source out; otherwise an
             // existing continuation would lose its source in the answer.
             const QString src = put(f, 1, 0, QString(), 3, {.stundeId = u"st1"_s, .nichtFertig = true});
             return Built{put(f, 2, 0, QString(), 3, {.fortsetzungVon = src}), src};
         }},
        {"an unfinished entry without content",
         [&](const QString& f) {
             // A title of blanks counts as no content, so the unfinished flag alone offers
             // nothing.
             put(f, 1, 0, u"   "_s, 3, unfinished);
             return Built{put(f, 2, 0, QString(), 3), std::nullopt};
         }},
        {"a finished lesson",
         [&](const QString& f) {
             put(f, 1, 0, u"Fertig"_s, 3);
             return Built{put(f, 2, 0, QString(), 3), std::nullopt};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = c.build(newSubject());
        const auto found = await(repository().continuationSourceFor(built.entry));
        // Reduces the slot to its entry id, so that a missing slot and a missing expectation
        // compare as equal.
        EXPECT_EQ(found ? std::optional(found->entryId) : std::nullopt, built.source);
    }

    // The slot names the source and says where it stands.
    const QString fach = newSubject();
    // The blanks check that the slot's name is trimmed. Friday of week 3 is 17 January; asking
    // from the Monday after also takes the search over a week boundary.
    const QString src = put(fach, 5, 3, u" Quelle "_s, 3, unfinished);
    const auto slot = await(repository().continuationSourceFor(put(fach, 1, 0, QString(), 4)));
    EXPECT_EQ(slot, (ContinuationSlot{src, {.year = 2025, .week = 3, .date = DateTime::utc(2025, 1, 17), .position = 3}, u"Quelle"_s}));
    EXPECT_EQ(await(repository().continuationSourceFor(u"unknown"_s)), std::nullopt);
}

TEST_F(ContinuationTest, ContinuationTargetsAreTheNextSixOfTheSameClassSubjectAndGradeLevel) {
    const QString p = lesson(1, 1, u"Heute"_s);
    lesson(1, 1, u"Gleiche Stunde"_s);  // the same day and period is no target
    lesson(1, 0, u"Früher"_s);
    QStringList later;
    // The remainder picks the weekday and the quotient the period. For i = 5 that is Wednesday,
    // period 1, week 4. Entry 2 is free and still has to be offered, with an empty name.
    for (int i = 0; i < 8; ++i) later << lesson(2 + i % 4, i / 4, i == 2 ? QString() : u"L%1"_s.arg(i), i < 4 ? 3 : 4);
    // This entry now has its own title L1 and a library lesson; the expected names show that the
    // library title wins.
    update(WochenplanItemsCompanion{.stundeId = u"st1"_s}, later[1]);
    // This entry and the next two come after p on the same Monday, so they would head the list if
    // grade level, special period or removal were ignored.
    lesson(1, 3, u"Stufe 3"_s, 3, 3);
    const QString special = lesson(1, 4, u"AG"_s);
    update(WochenplanItemsCompanion{.sonderstundeId = u"ag"_s}, special);
    const QString removed = lesson(1, 5, u"Weg"_s);
    update(WochenplanItemsCompanion{.deletedAt = *now}, removed);

    // Week 3 holds L0..L3 on Tuesday to Friday at period 0, week 4 L4..L7 at period 1.
    const auto targets = await(repository().continuationTargets(p));
    QStringList ids, names;
    for (const auto& slot : targets) {
        ids << slot.entryId;
        names << slot.name;
    }
    // Eight entries would fit; L6 and L7 fall to the limit of six.
    EXPECT_EQ(ids, later.first(6));
    EXPECT_EQ(names, (QStringList{u"L0"_s, u"Brüche 1"_s, QString(), u"L3"_s, u"L4"_s, u"L5"_s}));
    EXPECT_EQ(targets[4].placement, (LessonPlacement{.year = 2025, .week = 4, .date = DateTime::utc(2025, 1, 21), .position = 1}));

    // A grade level sees only its own level; a special period or an entry without class has no targets.
    const QString three = lesson(1, 0, u"Stufe 3 früh"_s, 3, 3);
    const auto ofThree = await(repository().continuationTargets(three));
    ASSERT_EQ(ofThree.size(), 1);
    EXPECT_EQ(ofThree[0].name, u"Stufe 3"_s);
    EXPECT_TRUE(await(repository().continuationTargets(special)).isEmpty());
    // An empty optional writes "no class" into the row, whereas leaving the field out would keep
    // the class as it is.
    update(WochenplanItemsCompanion{.klasseId = std::optional<QString>()}, later[0]);
    EXPECT_TRUE(await(repository().continuationTargets(later[0])).isEmpty());
    // A removed entry gets an empty list although later entries of its class and subject exist.
    EXPECT_TRUE(await(repository().continuationTargets(removed)).isEmpty());
}

TEST_F(ContinuationTest, MovedOffByNamesWhatAMoveOnWouldPushOut) {
    struct Case {
        const char* name;
        QStringList titles;  // the target first, then the later entries of its class and subject
        bool special;
        std::optional<QString> expected;
    };
    // An empty expectation means that no lesson is lost. In the first case the free third entry
    // takes A, so B stays. A target without later entries loses its own lesson, so the answer is T
    // itself.
    const std::vector<Case> cases = {
        {"a free entry after the target", {u"T"_s, u"A"_s, QString(), u"B"_s}, false, std::nullopt},
        {"all later entries planned", {u"T"_s, u"A"_s, u"B"_s}, false, u"B"_s},
        {"no later entry", {u"T"_s}, false, u"T"_s},
        {"a special period (not in its own list)", {u"T"_s, u"A"_s}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fach = newSubject();
        QStringList ids;
        // One weekday further per title keeps the plan in the order of the list; the new subject
        // keeps the other cases out of it.
        for (int i = 0; i < c.titles.size(); ++i) ids << lesson(1 + i, 2, c.titles[i], 3, std::nullopt, fach);
        if (c.special) update(WochenplanItemsCompanion{.sonderstundeId = u"ag"_s}, ids[0]);
        EXPECT_EQ(await(repository().movedOffBy(ids[0])), c.expected);
    }
    EXPECT_EQ(await(repository().movedOffBy(u"unknown"_s)), std::nullopt);
}

TEST_F(ContinuationTest, MarkFinishedEndsEveryContinuationAndRestoreEntriesBringsBackTheLiveOnes) {
    const QString e = lesson(1, 0, u"Unfertig"_s), c1 = lesson(2, 0, u"Eins"_s), c2 = lesson(3, 0, u"Zwei"_s),
                  c3 = lesson(4, 0, u"Weg"_s), other = lesson(5, 0, u"Andere"_s);
    update(WochenplanItemsCompanion{.nichtFertig = true}, e);
    update(WochenplanItemsCompanion{.fortsetzungVon = e, .fortsetzungNotiz = u"Seite 3"_s}, c1);
    update(WochenplanItemsCompanion{.fortsetzungVon = e, .fortsetzungNotiz = u"Seite 4"_s}, c2);
    // A removed continuation is unlinked too but is not reported in the snapshots, so the restore
    // cannot link it again.
    update(WochenplanItemsCompanion{.deletedAt = *now, .fortsetzungVon = e}, c3);
    // This one continues c1, not e. Finishing e reaches its direct continuations and goes no
    // further down the chain.
    update(WochenplanItemsCompanion{.fortsetzungVon = c1}, other);
    const WochenplanItemRow e0 = entry(e), c10 = entry(c1), c20 = entry(c2), other0 = entry(other);

    tick();
    const int reads = clockReadsSoFar();
    const QList<WochenplanItemRow> snapshots = await(repository().markFinished(e));
    EXPECT_EQ(clockReadsSoFar() - reads, 2);
    // The rows are those from before the call, with the finished entry first, ready to be handed
    // to the restore.
    EXPECT_EQ(snapshots, (QList<WochenplanItemRow>{e0, c10, c20}));
    EXPECT_FALSE(entry(e).nichtFertig);
    for (const QString& id : {c1, c2, c3}) {
        EXPECT_EQ(entry(id).fortsetzungVon, std::nullopt);
        EXPECT_EQ(entry(id).fortsetzungNotiz, QString());
    }
    EXPECT_EQ(entry(other), other0);

    tick();
    EXPECT_TRUE(await(repository().restoreEntries(snapshots)));
    for (const auto& row : snapshots) EXPECT_TRUE(sameApartFromUpdatedAt(entry(row.id), row));
    EXPECT_EQ(entry(c1).updatedAt, now->addMicroseconds(-1));  // one read for the whole restore
    EXPECT_EQ(entry(c3).fortsetzungVon, std::nullopt);  // the removed continuation stays unlinked

    // An unknown entry is an error here, while the single writes in the next test pass over it.
    EXPECT_THROW(await(repository().markFinished(u"unknown"_s)), repo::StateError);
}

TEST_F(ContinuationTest, NotFinishedFlagAndNoteAreSingleWrites) {
    const QString e = lesson(1, 0, u"Stunde"_s);
    // The returned time is the one the next write reads, so it can be compared with the row's
    // stamp.
    const DateTime at = tick();
    await(repository().setNichtFertig(e, true));
    EXPECT_TRUE(entry(e).nichtFertig);
    EXPECT_EQ(entry(e).updatedAt, at);
    await(repository().setContinuationNote(e, u"  bis Aufgabe 4 \n"_s));
    EXPECT_EQ(entry(e).fortsetzungNotiz, u"bis Aufgabe 4"_s);
    // A note of blanks trims down to nothing and so clears the earlier one.
    await(repository().setContinuationNote(e, u"   "_s));
    EXPECT_EQ(entry(e).fortsetzungNotiz, QString());
    await(repository().setNichtFertig(e, false));
    EXPECT_FALSE(entry(e).nichtFertig);

    const Snapshot before = snapshot();
    await(repository().setNichtFertig(u"unknown"_s, true));
    await(repository().setContinuationNote(u"unknown"_s, u"x"_s));
    EXPECT_EQ(snapshot().entries, before.entries);
}

TEST_F(ContinuationTest, RefusedOrFailedContinuationsLeaveEveryRowAndTheWatchersAlone) {
    // Both the target and the lesson after it are planned, so the move-on has rows to change
    // before a later step fails. Without them, a missing rollback would not show.
    const QString s = lesson(1, 0, u"Quelle"_s), t = lesson(1, 2, u"Ziel"_s);
    lesson(2, 0, u"Später"_s);
    material(t, u"Folie"_s);
    const Snapshot before = snapshot();

    int deliveries = 0;
    auto query = repository().watchWeek({.week = 3, .year = 2025}, [&](const auto&) { ++deliveries; }, [](std::exception_ptr) {});
    // The first delivery is the state on subscribing. It has to arrive before the failing calls,
    // or it could be mistaken for their effect.
    ASSERT_TRUE(processEventsUntil([&] { return deliveries == 1; }));

    // Onto itself: refused before anything is written.
    try {
        await(repository().continueLesson(t, true, QString(), t));
        ADD_FAILURE() << "continuing a lesson in itself was not refused";
    } catch (const repo::UserError& e) {
        EXPECT_EQ(e.message(), u"Eine Stunde kann nicht in sich selbst fortgesetzt werden."_s);
    }
    // An unknown source fails after the move-on has run inside the transaction: all of it is rolled back.
    EXPECT_THROW(await(repository().continueLesson(u"unknown"_s, true, QString(), t)), repo::StateError);
    EXPECT_THROW(await(repository().continueLesson(s, true, QString(), u"unknown"_s)), repo::StateError);
    const Snapshot after = snapshot();
    EXPECT_EQ(after.entries, before.entries);
    EXPECT_EQ(after.material, before.material);
    EXPECT_EQ(after.links, before.links);
    // A delivery needs the event loop to run, so it is given time before the count may say that
    // none came.
    QTest::qWait(100);
    EXPECT_EQ(deliveries, 1);

    await(repository().setNichtFertig(s, true));  // a write that commits is delivered
    // Shows that the watcher was still working, so the silence above came from the rollback.
    EXPECT_TRUE(processEventsUntil([&] { return deliveries == 2; }));
}

TEST_F(ContinuationTest, UndoOfChangedRowsReportsIncomplete) {
    const QString s = lesson(1, 0, u"Quelle"_s), t = lesson(1, 2, u"Ziel"_s), a = lesson(2, 0, u"A"_s),
                  f = lesson(3, 0, QString());
    // T's lesson goes to A and A's to F, which makes two shifted entries for the undo to put back.
    const ContinuationDone done = await(repository().continueLesson(s, true, QString(), t));
    ASSERT_EQ(done.shifted.size(), 2);
    // Read while F still exists, so the list later names one row that is gone and one that is not.
    const QList<WochenplanItemRow> snapshots{entry(f), entry(a)};
    // A row gone for good (as after restoring a backup): the rest comes back, the answer says it was partial.
    job([f](sql::Session& session) { session.exec(u"DELETE FROM wochenplan_items WHERE id = ?"_s, {f}); });
    EXPECT_FALSE(await(repository().undoContinuation(done)));
    EXPECT_EQ(entry(t).eigenerStundeTitle, u"Ziel"_s);
    EXPECT_EQ(entry(a).eigenerStundeTitle, u"A"_s);
    EXPECT_FALSE(await(repository().restoreEntries(snapshots)));
    // With existing rows alone the answer is true, so the false above came from the missing one.
    EXPECT_TRUE(await(repository().restoreEntries({entry(a)})));
}
