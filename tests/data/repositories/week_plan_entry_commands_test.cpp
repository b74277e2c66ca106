/*
 * Tests the commands that rewrite whole entries: swapping a period to the other week type, moving,
 * clearing and pasting lessons, and the reminders in the margin. The pattern repeats: take a
 * snapshot, run the command, compare rows field by field, hand the returned receipt to the
 * matching undo and expect the snapshot back. A receipt carries what its undo needs, such as the
 * stamp of the change and the ids of removed or added rows. Failing commands are checked against a
 * snapshot too, because they must leave the entries as they were.
 */
#include "week_entries_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A timetable slot with defaults, so a test names only what matters to it. The subject defaults to
// Mathe and the title to empty, which is how a slot ends up being named after its subject.
struct SlotSpec {
    int weekday = 1;
    int position = 0;
    std::optional<QString> wochentyp{};
    std::optional<qint64> stufe{};
    QString title{};
    std::optional<QString> fachId = u"mathe"_s;
    std::optional<QString> sonderstundeId{};
    bool isDoppelstunde = false;
};

}  // namespace

// Timetable slots are the source of a swap and typed entries are what it replaces, so the tests
// build both for the same weekday and period.
class WeekSwapTest : public WeekEntriesFixture {
protected:
    // The class is fixed to 5a, the same as in typed(), so slots and entries of a test belong
    // together.
    QString slot(const SlotSpec& spec) {
        const QString id = repo::newId();
        job([&](sql::Session& s) {
            s.insert(StundenplanSlotsCompanion::insert(id, *now, spec.weekday, spec.position,
                                                       {.title = spec.title,
                                                        .color = 0xFF00897B,
                                                        .fachId = spec.fachId,
                                                        .klasseId = u"k5a"_s,
                                                        .isDoppelstunde = spec.isDoppelstunde,
                                                        .stufe = spec.stufe,
                                                        .sonderstundeId = spec.sonderstundeId,
                                                        .wochentyp = spec.wochentyp}));
        });
        return id;
    }
    // A Mathe entry of 5a in week 3 of the week type (none: every week).
    QString typed(int weekday, int position, std::optional<WeekType> type, std::optional<int> stufe = std::nullopt) {
        return await(repository().addEntry({.position = position,
                                            .title = u"Mathe"_s,
                                            .weekday = weekday,
                                            .wochenplanId = kWeek,
                                            .fachId = u"mathe"_s,
                                            .klasseId = u"k5a"_s,
                                            .stufe = stufe,
                                            .weekType = type}));
    }
    // Returns the rows in the order of the ids, so a test can check the order in which entries
    // were seeded.
    QList<WochenplanItemRow> rowsById(const QList<QString>& ids) {
        QList<WochenplanItemRow> out;
        for (const QString& id : ids) out << entry(id);
        return out;
    }
};

TEST_F(WeekSwapTest, TwoGradeLevelSlotsAreSeededInOrderAndUndoBringsThePeriodBack) {
    const QString aEntry = typed(1, 2, WeekType::a);
    // Homework is enough to make the entry count as planned, and it gives the undo a text to bring
    // back.
    update(WochenplanItemsCompanion{.hausaufgabeText = u"AH S. 7"_s}, aEntry);
    // Grade 4 is inserted before grade 3, yet names and seeded entries are expected with grade 3
    // first, so insertion order cannot explain the result.
    slot({.weekday = 1, .position = 2, .wochentyp = u"B"_s, .stufe = 4, .title = u"Mathe 4"_s});
    // Has no title, so the swap has to call it Deutsch after its subject.
    slot({.weekday = 1, .position = 2, .wochentyp = u"B"_s, .stufe = 3, .fachId = u"deutsch"_s});
    slot({.weekday = 1, .position = 2, .wochentyp = u"A"_s, .title = u"Andere Woche"_s});
    job([this](sql::Session& s) {
        // Turns that slot into a removed one, which must show up neither among the names nor among
        // the seeded entries.
        s.update(StundenplanSlotsCompanion{.deletedAt = *now}, u"title = 'Andere Woche'"_s);
    });
    // A live B slot in the same period but on Tuesday, so the weekday has to be matched as well.
    slot({.weekday = 2, .position = 2, .wochentyp = u"B"_s, .title = u"Anderer Tag"_s});

    // Asking about a swap changes nothing; the snapshot is taken after it and still has to match
    // once the swap is undone.
    const auto swap = await(repository().weekSwapFor(aEntry));
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->otherWeek, WeekType::b);
    EXPECT_EQ(swap->otherNames, (QList<QString>{u"Deutsch"_s, u"Mathe 4"_s}));
    EXPECT_TRUE(swap->isPlanned);

    const Snapshot before = snapshot();
    // Moves the clock on, so the stamp of the swap differs from the time at which the rows were
    // made.
    tick();
    const auto done = await(repository().swapWeekType(aEntry));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->dayId, WeekTwins::dayId(kWeek, 1));
    EXPECT_EQ(done->position, 2);
    EXPECT_EQ(done->removedIds, QList<QString>{aEntry});
    // The removed entry carries the stamp of the receipt in both columns, which ties the row to
    // this one swap.
    EXPECT_EQ(entry(aEntry).deletedAt, done->stamp);
    EXPECT_EQ(entry(aEntry).updatedAt, done->stamp);
    const QList<WochenplanItemRow> seeded = rowsById(done->seededIds);
    ASSERT_EQ(seeded.size(), 2);
    EXPECT_EQ(seeded[0].stufe, 3);
    EXPECT_EQ(seeded[0].fachId, u"deutsch"_s);
    EXPECT_EQ(seeded[1].stufe, 4);
    EXPECT_EQ(seeded[1].title, u"Mathe 4"_s);
    for (const auto& row : seeded) {
        EXPECT_EQ(row.wochentyp, u"B"_s);
        EXPECT_EQ(row.tagId, done->dayId);
        EXPECT_EQ(row.position, 2);
        EXPECT_EQ(row.klasseId, u"k5a"_s);
        EXPECT_EQ(row.color, 0xFF00897B);
        // Seeded entries take subject, class and colour from the slot but start without a lesson.
        EXPECT_EQ(row.stundeId, std::nullopt);
    }

    tick();
    // True means that the whole change was taken back: the A entry is live again and the seeded
    // ones are gone.
    EXPECT_TRUE(await(repository().undoWeekSwap(*done)));
    expectRestored(before);
}

TEST_F(WeekSwapTest, APeriodAfterADoublePeriodSeedsNothingAndItsUndoOnlyRestores) {
    const QString together = typed(1, 0, std::nullopt);
    // The double entry in period 0 also fills period 1. The B slot there has no room, although the
    // A entry in its way is removed.
    update(WochenplanItemsCompanion{.isDoppelstunde = true}, together);
    const QString aEntry = typed(1, 1, WeekType::a);
    slot({.weekday = 1, .position = 1, .wochentyp = u"B"_s, .title = u"Sport"_s});
    const Snapshot before = snapshot();

    const auto done = await(repository().swapWeekType(aEntry));
    ASSERT_TRUE(done);
    // A swap that seeds nothing is still a swap: the receipt exists and its undo has just the
    // removal to take back.
    EXPECT_TRUE(done->seededIds.isEmpty());
    EXPECT_EQ(entry(aEntry).deletedAt, done->stamp);
    EXPECT_TRUE(await(repository().undoWeekSwap(*done)));
    expectRestored(before);
}

TEST_F(WeekSwapTest, StayingEntriesBlockLanesAndADoubleSlotNeedsAnEmptyNextPeriod) {
    // Monday 3: an A entry and an every-week entry of grade 3 that stays.
    const QString aEntry = typed(1, 3, WeekType::a), stays = typed(1, 3, std::nullopt, 3);
    slot({.weekday = 1, .position = 3, .wochentyp = u"B"_s, .title = u"Ganze Klasse"_s});
    slot({.weekday = 1, .position = 3, .wochentyp = u"B"_s, .stufe = 3, .title = u"Stufe 3"_s});
    slot({.weekday = 1, .position = 3, .wochentyp = u"B"_s, .stufe = 4, .title = u"Stufe 4"_s});
    const auto done = await(repository().swapWeekType(aEntry));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->removedIds, QList<QString>{aEntry});
    EXPECT_EQ(entry(stays).deletedAt, std::nullopt);
    const auto seeded = rowsById(done->seededIds);
    ASSERT_EQ(seeded.size(), 1);
    EXPECT_EQ(seeded[0].title, u"Stufe 4"_s);

    // A double B slot: a double before an empty period, a single one before a taken period.
    struct Case {
        int weekday;
        bool nextTaken;
    };
    // Tuesday and Wednesday keep the two cases apart.
    for (const Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.weekday);
        const QString a = typed(c.weekday, 1, WeekType::a);
        // An entry held every week stays through the swap, so the period after the slot is still
        // taken when the slot is copied.
        if (c.nextTaken) typed(c.weekday, 2, std::nullopt);
        slot({.weekday = c.weekday, .position = 1, .wochentyp = u"B"_s, .title = u"Doppel"_s, .isDoppelstunde = true});
        const auto swapped = await(repository().swapWeekType(a));
        ASSERT_TRUE(swapped);
        ASSERT_EQ(swapped->seededIds.size(), 1);
        // With the next period taken the slot is still seeded, but shortened to a single one.
        EXPECT_EQ(entry(swapped->seededIds[0]).isDoppelstunde, !c.nextTaken);
    }
}

TEST_F(WeekSwapTest, IsPlannedLooksAtTextsMaterialsAndLinks) {
    struct Case {
        const char* name;
        WochenplanItemsCompanion content;
        // Says which row is attached to the entry besides its own fields. A removed material is a
        // case of its own because the row exists but must not count.
        enum { none, material, removedMaterial, link } extra;
        bool planned;
    };
    // Text made of blanks and line breaks does not count as planned. Any one real text, a library
    // lesson, a live material or a live link is enough.
    const std::vector<Case> cases = {
        {"blanks only", {.eigenerStundeTitle = u"  "_s, .hausaufgabeText = u" \n"_s}, Case::none, false},
        {"a removed material only", {}, Case::removedMaterial, false},
        {"a library lesson", {.stundeId = u"st1"_s}, Case::none, true},
        {"homework", {.hausaufgabeText = u"AH S. 3"_s}, Case::none, true},
        {"pupil observation", {.schuelerbeobachtungText = u"Lea fehlt"_s}, Case::none, true},
        {"technical terms", {.fachbegriffe = u"Nenner"_s}, Case::none, true},
        {"a live material", {}, Case::material, true},
        {"a live link", {}, Case::link, true},
    };
    // A period of its own for each case, so materials and links hang on separate entries.
    int position = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = typed(5, position++, WeekType::a);
        update(c.content, id);
        if (c.extra == Case::material || c.extra == Case::removedMaterial) {
            const QString m = material(id, u"Folie"_s);
            if (c.extra == Case::removedMaterial) update(MaterialItemsCompanion{.deletedAt = *now}, m);
        }
        if (c.extra == Case::link) link(id, u"https://example.org"_s);
        // Read after the update, since the check is handed this row; a copy from before would lack
        // the texts.
        const WochenplanItemRow row = entry(id);
        EXPECT_EQ(job([&](sql::Session& s) { return repository()._isPlanned(s, row); }), c.planned);
    }
}

TEST_F(WeekSwapTest, NameOfASlot) {
    job([this](sql::Session& s) {
        // A special period that exists but has an empty title, so the name has to come from the
        // slot instead.
        s.insert(SonderstundenCompanion::insert(u"leer"_s, *now, {.title = QString()}));
        // A removed subject. Its title is still used, because the slot goes on pointing to it.
        s.insert(FaecherCompanion::insert(u"latein"_s, *now, {.deletedAt = *now, .title = u"Latein"_s}));
    });
    struct Case {
        const char* name;
        StundenplanSlotRow slot;
        QString expected;
    };
    // The cases fix the order of the sources: the title of the special period, then that of the
    // slot, then that of the subject, and in the end an empty name. An empty title or an unknown
    // id passes on to the next source.
    const std::vector<Case> cases = {
        {"a special period", {.title = u"Slot"_s, .fachId = u"mathe"_s, .sonderstundeId = u"ag"_s}, u"Chor-AG"_s},
        {"a special period without title", {.title = u"Slot"_s, .sonderstundeId = u"leer"_s}, u"Slot"_s},
        {"an unknown special period", {.fachId = u"mathe"_s, .sonderstundeId = u"weg"_s}, u"Mathe"_s},
        {"an own title before the subject", {.title = u"Förder"_s, .fachId = u"mathe"_s}, u"Förder"_s},
        {"no title, a subject", {.fachId = u"mathe"_s}, u"Mathe"_s},
        {"no title, a removed subject", {.fachId = u"latein"_s}, u"Latein"_s},
        {"no title, an unknown subject", {.fachId = u"weg"_s}, QString()},
        {"no title, no subject", {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(job([&](sql::Session& s) { return repository()._nameOf(s, c.slot); }), c.expected);
    }
}

TEST_F(WeekSwapTest, NoSwapWithoutWeekTypeOrOtherSlots) {
    // Slots of both types lie in Monday's first period, so the entry held every week gets no swap
    // because of its missing type and not for want of a slot.
    slot({.weekday = 1, .position = 0, .wochentyp = u"B"_s, .title = u"Sport"_s});
    slot({.weekday = 1, .position = 0, .wochentyp = u"A"_s, .title = u"Kunst"_s});
    const QString every = typed(1, 0, std::nullopt), odd = typed(1, 1, std::nullopt), aWithoutB = typed(1, 2, WeekType::a);
    // A week type that is neither A nor B, which has no opposite week to swap to.
    update(WochenplanItemsCompanion{.wochentyp = u"C"_s}, odd);
    const Snapshot before = snapshot();
    for (const QString& id : {every, odd}) {
        EXPECT_EQ(await(repository().weekSwapFor(id)), std::nullopt);
        EXPECT_EQ(await(repository().swapWeekType(id)), std::nullopt);
    }
    // This entry has a proper type, but its period holds no B slot, so there is nothing to offer.
    EXPECT_EQ(await(repository().weekSwapFor(aWithoutB)), std::nullopt);
    EXPECT_EQ(await(repository().weekSwapFor(u"unknown"_s)), std::nullopt);
    // The query answers an unknown id with nothing, while the command throws.
    EXPECT_THROW(await(repository().swapWeekType(u"unknown"_s)), repo::StateError);
    EXPECT_EQ(snapshot().entries, before.entries);
}

// The swap removes the old entries and seeds the new ones in one transaction, so a failure while
// seeding must also bring the removed ones back.
TEST_F(WeekSwapTest, AFailedSeedingRollsBackTheRemovals) {
    const QString aEntry = typed(1, 2, WeekType::a);
    slot({.weekday = 1, .position = 2, .wochentyp = u"B"_s, .title = u"Sport"_s});
    // A second live Monday of the week (a twin from another device, not yet folded): the day lookup fails.
    job([this](sql::Session& s) { s.insert(WochenplanTageCompanion::insert(u"twin"_s, *now, kWeek, 1, DateTime::utc(2025, 1, 13))); });
    const Snapshot before = snapshot();
    // Declared before the query, whose callback counts through a reference to it, so the counter
    // lives longer than the query.
    int deliveries = 0;
    auto query = repository().watchWeek({.week = 3, .year = 2025}, [&](const auto&) { ++deliveries; }, [](std::exception_ptr) {});
    // The first delivery has to arrive before the swap, or it could be taken for a reaction to the
    // failed write.
    ASSERT_TRUE(processEventsUntil([&] { return deliveries == 1; }));

    EXPECT_THROW(await(repository().swapWeekType(aEntry)), repo::StateError);
    EXPECT_EQ(snapshot().entries, before.entries);
    // Keeps the event loop running for a while, so a delivery caused by the rolled back write
    // would have the chance to arrive and be counted.
    QTest::qWait(100);
    EXPECT_EQ(deliveries, 1);
}

TEST_F(WeekSwapTest, UndoOfAChangedPeriodReportsIncomplete) {
    const QString aEntry = typed(1, 2, WeekType::a, 3), other = typed(1, 2, WeekType::a, 4);
    slot({.weekday = 1, .position = 2, .wochentyp = u"B"_s, .stufe = 5, .title = u"Sport"_s});
    const auto done = await(repository().swapWeekType(aEntry));
    ASSERT_TRUE(done);
    // Both A lanes of the period go, not just the one through which the swap was started.
    ASSERT_EQ(done->removedIds.size(), 2);
    // kNull writes a null into the column, which makes the entry live again; a field left out of
    // the companion would stay as it is.
    update(WochenplanItemsCompanion{.deletedAt = repo::kNull}, other);  // brought back by hand meanwhile
    // False tells the caller that not everything was in the expected state. The undo still does
    // the rest: it restores the other entry and removes the seeded one.
    EXPECT_FALSE(await(repository().undoWeekSwap(*done)));
    EXPECT_EQ(entry(aEntry).deletedAt, std::nullopt);
    EXPECT_TRUE(entry(done->seededIds[0]).deletedAt);
}

// Adds a second class to the base data, because pasting has to show which class an entry ends up
// with.
class EntryCommandsTest : public WeekEntriesFixture {
protected:
    void SetUp() override {
        WeekEntriesFixture::SetUp();
        job([this](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k6b"_s, *now, {.title = u"6b"_s}));
        });
    }
};

TEST_F(EntryCommandsTest, MoveEntrySwapsWholeCells) {
    const QString three = lesson(1, 1, u"Stufe 3"_s, 3, 3), four = lesson(1, 1, u"Stufe 4"_s, 3, 4);
    const QString there = lesson(2, 2, u"Dort"_s), elsewhere = lesson(2, 3, u"Daneben"_s);
    const QString own = material(three, u"Folie"_s);
    // The rows before the move serve as the basis for the expected ones, so a change to a field
    // that is not listed would be noticed.
    const WochenplanItemRow three0 = entry(three), there0 = entry(there), elsewhere0 = entry(elsewhere);

    const DateTime at = tick();
    // Only grade 4 is named, but the cell is moved as a whole, so grade 3 comes along. The target
    // cell is not empty, so its entry goes the other way.
    await(repository().moveEntry(four, {.position = 2, .weekday = 2, .wochenplanId = kWeek}));
    // Both lanes of Monday 2 go to Tuesday 3, and Tuesday's entry to Monday 2; nothing else changes.
    EXPECT_EQ(entry(three), three0.copyWith({.updatedAt = at, .tagId = there0.tagId, .position = 2}));
    EXPECT_EQ(entry(four).tagId, there0.tagId);
    EXPECT_EQ(entry(there), there0.copyWith({.updatedAt = at, .tagId = three0.tagId, .position = 1}));
    EXPECT_EQ(entry(elsewhere), elsewhere0);
    // Material hangs on the id of the entry and not on its place, so it follows without being
    // rewritten.
    EXPECT_EQ(materialRow(own).wochenplanItemId, three);

    // A drop on an empty slot of a day without row makes the row; a drop on its own cell writes nothing.
    await(repository().moveEntry(there, {.position = 0, .weekday = 5, .wochenplanId = weekOf(4)}));
    const WochenplanItemRow moved = entry(there);
    EXPECT_EQ(moved.tagId, WeekTwins::dayId(weekOf(4), 5));
    EXPECT_EQ(moved.position, 0);
    // Week 4 begins on Monday, 20 January, so the new day row for Friday carries the 24th.
    EXPECT_EQ(rowsOf(db().wochenplanTage(), u"WHERE id = '"_s + moved.tagId + u"'"_s).at(0).date, DateTime::utc(2025, 1, 24));
    const Snapshot before = snapshot();
    await(repository().moveEntry(there, {.position = 0, .weekday = 5, .wochenplanId = weekOf(4)}));
    // The stamps are part of this comparison, so even a renewed updatedAt would count as a write.
    EXPECT_EQ(snapshot().entries, before.entries);
    EXPECT_THROW(await(repository().moveEntry(u"unknown"_s, {.position = 0, .weekday = 1, .wochenplanId = kWeek})),
                 repo::StateError);
}

TEST_F(EntryCommandsTest, ClearEntryTakesOnlyTheLessonAndItsUndoBringsItBack) {
    const QString x = lesson(1, 0, u"Vorher"_s), e = lesson(1, 2, u"Eigene"_s, 3, 3);
    // Fills the fields that clearing empties and also some that it must keep, so the row
    // comparison below has something to tell apart.
    update(WochenplanItemsCompanion{.stundeId = u"st1"_s,
                                    .eigenerInhaltDelta = u"[{\"insert\":\"Text\\n\"}]"_s,
                                    .eigenerInhaltText = u"Text"_s,
                                    .hausaufgabeText = u"AH"_s,
                                    .schuelerbeobachtungText = u"Lea"_s,
                                    .differenzierungText = u"Hilfen"_s,
                                    .aue = u"Lauf"_s,
                                    .psy = u"Ruhe"_s,
                                    .fachbegriffe = u"Nenner"_s,
                                    .isDoppelstunde = true,
                                    .eigeneFassung = true,
                                    .wochentyp = u"A"_s,
                                    .fortsetzungVon = x,
                                    .fortsetzungNotiz = u"Seite 2"_s,
                                    .nichtFertig = true},
           e);
    const QString ticked = material(e, u"Folie"_s, true), old = material(e, u"Alt"_s), own = link(e, u"https://example.org"_s);
    // Removed at an earlier time than the clearing, so its stamp differs from the one in the
    // receipt and the undo must not bring it back.
    update(MaterialItemsCompanion{.deletedAt = tick()}, old);
    const Snapshot before = snapshot();
    const WochenplanItemRow e0 = entry(e);

    tick();
    const ContinuationDone done = await(repository().clearEntry(e));
    // What is missing from this list has to survive: the observation about pupils, the double
    // flag, the week type and the place of the entry. They belong to the period and the class
    // rather than to the lesson.
    EXPECT_EQ(entry(e), e0.copyWith({.updatedAt = done.stamp,
                                     .stundeId = std::nullopt,
                                     .eigenerStundeTitle = QString(),
                                     .eigenerInhaltDelta = std::nullopt,
                                     .eigenerInhaltText = QString(),
                                     .hausaufgabeText = QString(),
                                     .differenzierungText = QString(),
                                     .aue = QString(),
                                     .psy = QString(),
                                     .fachbegriffe = QString(),
                                     .eigeneFassung = false,
                                     .fortsetzungVon = std::nullopt,
                                     .fortsetzungNotiz = QString(),
                                     .nichtFertig = false}));
    // Live material and links are removed with the stamp of the receipt, which sets them apart
    // from those removed before.
    EXPECT_EQ(materialRow(ticked).deletedAt, done.stamp);
    EXPECT_EQ(linkRow(own).deletedAt, done.stamp);
    // The receipt holds the complete earlier row, so the undo can put back every field, including
    // the own title and the continuation.
    EXPECT_EQ(done.previousTarget, e0);
    EXPECT_EQ(done.placement, std::nullopt);
    // Clearing shifts no lessons, copies no material and touches no source entry, so these parts
    // of the receipt stay empty.
    EXPECT_TRUE(done.shifted.isEmpty() && done.newMaterialIds.isEmpty() && !done.clearedSourceId);

    tick();
    EXPECT_TRUE(await(repository().undoContinuation(done)));
    expectRestored(before);  // the material removed earlier stays removed
    EXPECT_THROW(await(repository().clearEntry(u"unknown"_s)), repo::StateError);
}

TEST_F(EntryCommandsTest, PasteFromALibraryLessonKeepsTheTargetsClassAndEndsASpecialPeriod) {
    const QString source = lesson(4, 0, QString());
    // The source uses a library lesson and differs from the target in subject, colour and class,
    // so each field in the result shows where it came from.
    update(WochenplanItemsCompanion{.title = u"Deutsch"_s,
                                    .color = 0xFFE53935,
                                    .stundeId = u"st2"_s,
                                    .fachId = u"deutsch"_s,
                                    .klasseId = u"k6b"_s,
                                    .hausaufgabeText = u"Lesen"_s,
                                    .nichtFertig = true},
           source);
    // Must not turn up at the target: with a library lesson the source's own material is not
    // copied.
    material(source, u"Eigenes der Quelle"_s);
    const QString target = lesson(1, 2, u"Alt"_s, 3, 3);
    // Observation, double flag and week type belong to the target and stay. The special period and
    // the continuation end with the paste.
    update(WochenplanItemsCompanion{.schuelerbeobachtungText = u"Tim"_s,
                                    .isDoppelstunde = true,
                                    .sonderstundeId = u"ag"_s,
                                    .wochentyp = u"A"_s,
                                    .fortsetzungVon = source,
                                    .fortsetzungNotiz = u"hier"_s},
           target);
    const QString mt = material(target, u"Folie"_s), lt = link(target, u"https://example.org"_s);
    const Snapshot before = snapshot();
    const WochenplanItemRow source0 = entry(source), target0 = entry(target);

    tick();
    const ContinuationDone done = await(repository().pasteLesson(source, target));
    // Class and grade level are not listed, so the target keeps 5a and grade 3 although the source
    // belongs to 6b.
    EXPECT_EQ(entry(target), target0.copyWith({.updatedAt = done.stamp,
                                               .title = u"Deutsch"_s,
                                               .color = 0xFFE53935,
                                               .stundeId = u"st2"_s,
                                               .fachId = u"deutsch"_s,
                                               .eigenerStundeTitle = QString(),
                                               .hausaufgabeText = u"Lesen"_s,
                                               .sonderstundeId = std::nullopt,
                                               .fortsetzungVon = std::nullopt,
                                               .fortsetzungNotiz = QString()}));
    EXPECT_EQ(entry(source), source0);  // a paste leaves the source's flag alone
    EXPECT_EQ(materialRow(mt).deletedAt, done.stamp);
    EXPECT_EQ(linkRow(lt).deletedAt, done.stamp);
    // rowsFor also returns removed rows. The single one is the target's own material from before,
    // so nothing was added.
    EXPECT_TRUE(rowsFor(db().materialItems(), target).size() == 1 && done.newMaterialIds.isEmpty());
    // Describes the target and not the source: Monday of week 3, period 2, and double because the
    // target is.
    EXPECT_EQ(done.placement, (LessonPlacement{.year = 2025, .week = 3, .date = DateTime::utc(2025, 1, 13), .position = 2, .isDouble = true}));

    tick();
    EXPECT_TRUE(await(repository().undoContinuation(done)));
    expectRestored(before);
}

TEST_F(EntryCommandsTest, PasteFromAnOwnLessonCopiesItsMaterialAndTakesItsClassWhereTheTargetHasNone) {
    const QString source = lesson(4, 0, u"Eigene Stunde"_s);
    const QString ticked = material(source, u"Folie"_s, true, 1), removed = material(source, u"Alt"_s);
    // A material removed before the paste, which must not be copied along.
    update(MaterialItemsCompanion{.deletedAt = *now}, removed);
    link(source, u"https://example.org/quelle"_s);
    const QString target = lesson(1, 2, QString());
    // Writes a null class into the target. Only because of that does the paste take over the class
    // of the source.
    update(WochenplanItemsCompanion{.klasseId = std::optional<QString>()}, target);
    const Snapshot before = snapshot();

    const ContinuationDone done = await(repository().pasteLesson(source, target));
    EXPECT_EQ(entry(target).klasseId, u"k5a"_s);
    EXPECT_EQ(entry(target).eigenerStundeTitle, u"Eigene Stunde"_s);
    const auto copies = rowsFor(db().materialItems(), target);
    ASSERT_EQ(copies.size(), 1u);
    // The copy equals the original except for its id, its stamp, its owner and the tick, which is
    // cleared because nothing has been done yet at the new place.
    EXPECT_EQ(copies[0], materialRow(ticked).copyWith({.id = copies[0].id, .updatedAt = done.stamp, .wochenplanItemId = target, .erledigt = false}));
    // The receipt names the new material and link, so the undo can remove exactly these copies.
    EXPECT_EQ(done.newMaterialIds, QList<QString>{copies[0].id});
    ASSERT_EQ(done.newLinkIds.size(), 1);
    EXPECT_EQ(linkRow(done.newLinkIds[0]).ziel, u"https://example.org/quelle"_s);

    EXPECT_TRUE(await(repository().undoContinuation(done)));
    expectRestored(before);
}

TEST_F(EntryCommandsTest, APasteOntoItselfWritesNothingAndKeepsTheTicks) {
    const QString e = lesson(1, 2, u"Eigene Stunde"_s);
    // A normal paste would end the special period and empty the note, so both show whether the
    // entry was left alone.
    update(WochenplanItemsCompanion{.sonderstundeId = u"ag"_s, .fortsetzungNotiz = u"weiter"_s, .nichtFertig = true}, e);
    material(e, u"Folie"_s, true);
    link(e, u"https://example.org"_s);
    const Snapshot before = snapshot();

    tick();
    const ContinuationDone done = await(repository().pasteLesson(e, e));
    // Material is compared too, because removing it and copying it again would lose the tick.
    const Snapshot after = snapshot();
    EXPECT_EQ(after.entries, before.entries);
    EXPECT_EQ(after.material, before.material);
    EXPECT_EQ(after.links, before.links);
    // The receipt is filled as after any other paste, so the caller can treat both alike and offer
    // an undo.
    EXPECT_EQ(done.previousTarget, entry(e));
    EXPECT_TRUE(done.placement);

    // Its undo renews updated_at and nothing else.
    tick();
    EXPECT_TRUE(await(repository().undoContinuation(done)));
    const Snapshot undone = snapshot();
    // The entry is the only one in this test, so the first entry of the snapshot is the same row.
    EXPECT_TRUE(sameApartFromUpdatedAt(entry(e), before.entries.front()));
    EXPECT_EQ(undone.material, before.material);
    EXPECT_EQ(undone.links, before.links);
}

TEST_F(EntryCommandsTest, PasteLessonAtMakesTheEntryAndUndoPasteAtRemovesIt) {
    const QString source = lesson(4, 0, u"Eigene Stunde"_s, 3, 3);
    // Special period, week type and the flag for an unfinished lesson belong to the source and
    // must not reach the new entry.
    update(WochenplanItemsCompanion{.sonderstundeId = u"ag"_s, .wochentyp = u"A"_s, .nichtFertig = true}, source);
    material(source, u"Folie"_s, true);
    const WochenplanItemRow source0 = entry(source);
    const Snapshot before = snapshot();

    struct Case {
        const char* name;
        // Without a part the new entry takes class and grade level from the source; with one, the
        // values of the part replace both.
        std::optional<WeekPlanRepository::EntryPart> part;
        QString klasse;
        std::optional<qint64> stufe;
    };
    const std::vector<Case> cases = {
        {"the source's class and grade level", std::nullopt, u"k5a"_s, 3},
        {"a part of a combined class", WeekPlanRepository::EntryPart{u"k6b"_s, 4}, u"k6b"_s, 4},
    };
    QList<QString> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases paste into the same Friday period of week 4: the second entry is added beside
        // the first and shares its day row.
        const QString id = await(repository().pasteLessonAt(
            source, {.isDoppelstunde = true, .part = c.part, .position = 4, .weekday = 5, .wochenplanId = weekOf(4)}));
        made << id;
        const WochenplanItemRow row = entry(id);
        EXPECT_EQ(row.tagId, WeekTwins::dayId(weekOf(4), 5));
        EXPECT_EQ(row.position, 4);
        EXPECT_EQ(row.klasseId, c.klasse);
        EXPECT_EQ(row.stufe, c.stufe);
        EXPECT_TRUE(row.isDoppelstunde);
        EXPECT_EQ(row.eigenerStundeTitle, u"Eigene Stunde"_s);
        EXPECT_EQ(row.fachId, u"mathe"_s);
        EXPECT_EQ(row.sonderstundeId, std::nullopt);
        EXPECT_EQ(row.wochentyp, std::nullopt);
        EXPECT_FALSE(row.nichtFertig);
        const auto copies = rowsFor(db().materialItems(), id);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_FALSE(copies[0].erledigt);
    }
    // Needs just the id of the new entry, since no older entry was changed and there is no earlier
    // state to put back.
    for (const QString& id : made) await(repository().undoPasteAt(id));
    expectRestored(before);
    EXPECT_EQ(entry(source), source0);
    // Taking the paste back marks the entry as removed, with the same time in both columns.
    EXPECT_EQ(entry(made[0]).deletedAt, entry(made[0]).updatedAt);

    EXPECT_THROW(await(repository().pasteLessonAt(u"unknown"_s, {.position = 1, .weekday = 1, .wochenplanId = kWeek})),
                 repo::StateError);
    EXPECT_THROW(await(repository().pasteLesson(source, u"unknown"_s)), repo::StateError);
    // The snapshot counts removed rows as well, so the two undone entries are still in it. The
    // failed pastes have added none.
    EXPECT_EQ(snapshot().entries.size(), before.entries.size() + 2);
}

TEST_F(EntryCommandsTest, MarginReminders) {
    const QString kept = await(repository().addReminder(u"Elternbrief"_s, kWeek));
    const QString gone = await(repository().addReminder(u"Kopien"_s, kWeek));
    // Reads the row by id whether it is removed or not, so it also works for the reminder that has
    // left the plan.
    const auto reminder = [this](const QString& id) {
        return rowsOf(db().wochenplanMerkpunkte(), u"WHERE id = '"_s + id + u"'"_s).at(0);
    };

    const DateTime removedAt = tick();
    await(repository().removeReminder(gone));
    EXPECT_EQ(reminder(gone).deletedAt, removedAt);
    EXPECT_EQ(reminder(gone).updatedAt, removedAt.addMicroseconds(1));  // the write reads the clock again

    // The tick and the removal are independent: the command changes the tick and does not revive
    // the row.
    await(repository().setReminderDone(gone, true));  // ticking a removed reminder keeps it removed
    EXPECT_TRUE(reminder(gone).erledigt);
    EXPECT_EQ(reminder(gone).deletedAt, removedAt);

    const auto live = reminder(kept);
    const DateTime restoredAt = tick();
    await(repository().restoreReminder(kept));  // a live one only gets a new updated_at
    EXPECT_EQ(reminder(kept), live.copyWith({.updatedAt = restoredAt}));

    const auto removed = reminder(gone);
    await(repository().restoreReminder(gone));
    // The new stamp is taken from the row itself and so left out of the comparison. The tick set
    // while the reminder was removed has to survive the restore.
    EXPECT_EQ(reminder(gone), removed.copyWith({.updatedAt = reminder(gone).updatedAt, .deletedAt = std::nullopt}));
    EXPECT_EQ(load()->notes.size(), 2);

    // Unknown ids are passed over without an error, unlike in the commands for entries above,
    // which throw a StateError.
    await(repository().setReminderDone(u"unknown"_s, true));
    await(repository().removeReminder(u"unknown"_s));
}
