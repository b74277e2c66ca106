/*
 * Checks the operations on the timetable, where several slots can share one cell of weekday and
 * position, divided by week type (A, B or every week) and by grade. Many operations take the id of
 * one slot but act on all live slots of its cell, so the tests fill a cell with several parts and
 * look at each one afterwards. Removal only stamps a row; the tests therefore read the tables
 * directly to see removed rows, and use loadSlots and the providers for what the user sees.
 */
#include "data/repositories/timetable_repository.h"
#include "plan_fixture.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The columns these operations change, without id and stamps. Tests that care about stamps compare
// whole rows or read the stamp separately.
struct SlotState {
    qint64 weekday;
    qint64 position;
    std::optional<QString> wochentyp;
    std::optional<qint64> stufe;
    bool isDoppelstunde;
    bool removed;
    friend bool operator==(const SlotState&, const SlotState&) = default;
};

// GoogleTest finds this by its name and argument type and uses it in failure messages; it must
// stay in the namespace of SlotState to be found.
void PrintTo(const SlotState& s, std::ostream* os) {
    *os << "{" << s.weekday << "/" << s.position << " " << s.wochentyp.value_or(u"-"_s).toStdString() << " stufe "
        << (s.stufe ? std::to_string(*s.stufe) : "-") << (s.isDoppelstunde ? " doppel" : "") << (s.removed ? " removed" : "")
        << "}";
}

}  // namespace

class TimetableTest : public PlanFixture {
protected:
    // Optional because it is built in SetUp, before any test body uses it.
    std::optional<TimetableRepository> repository;

    void SetUp() override {
        repository.emplace(db(), moving());
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            // The slots made by add refer to this class and to mathe, so both must exist before a
            // test adds one.
            s.insert(KlassenCompanion::insert(u"k5a"_s, t, {.title = u"5a"_s, .stufen = u"3,4"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s}));
            s.insert(SonderstundenCompanion::insert(u"ag"_s, t, {.title = u"Chor-AG"_s}));
        });
    }

    // Always the same class and subject, so slots differ only in what the tests vary. Without a
    // type the slot applies every week, and without a grade it is for the whole class.
    QString add(int weekday, int position, std::optional<WeekType> type = std::nullopt, std::optional<int> stufe = std::nullopt,
                bool doppel = false) {
        return await(repository->addSlot({.isDoppelstunde = doppel,
                                          .position = position,
                                          .title = u"Mathe"_s,
                                          .weekType = type,
                                          .weekday = weekday,
                                          .fachId = u"mathe"_s,
                                          .klasseId = u"k5a"_s,
                                          .stufe = stufe}));
    }
    // Works for removed slots too, which is how the tests tell a removed slot from one that was
    // moved.
    SlotState state(const QString& id) {
        const auto row = rowOf(db().stundenplanSlots(), id);
        return {row.weekday, row.position, row.wochentyp, row.stufe, row.isDoppelstunde, row.deletedAt.has_value()};
    }
    std::vector<StundenplanSlotRow> allSlots() { return rowsOf(db().stundenplanSlots(), u"ORDER BY id"_s); }
};

TEST_F(TimetableTest, MoveSlotExchangesWholePeriods) {
    // Monday, period 2: two A-week grade parts (a double period) and a B slot; Tuesday, period 3: every week.
    const QString a3 = add(1, 1, WeekType::a, 3, true);
    const QString a4 = add(1, 1, WeekType::a, 4, true);
    const QString b = add(1, 1, WeekType::b);
    const QString tue = add(2, 2);
    // Removed from the same cell before the moves, to show that a move takes the live slots only.
    const QString removed = add(1, 1);
    await(repository->removeSlot(removed));

    const auto before = allSlots();
    await(repository->moveSlot(a4, {.position = 1, .weekday = 1}));  // onto its own cell
    // Whole rows are compared, so not even updatedAt may change.
    EXPECT_EQ(allSlots(), before);

    await(repository->moveSlot(a4, {.position = 0, .weekday = 3}));  // onto an empty cell: the whole period goes
    // Only a4 was named, yet a3 and the B slot go with it, each keeping its week type, grade and
    // double period.
    EXPECT_EQ(state(a3), (SlotState{3, 0, u"A"_s, 3, true, false}));
    EXPECT_EQ(state(a4), (SlotState{3, 0, u"A"_s, 4, true, false}));
    EXPECT_EQ(state(b), (SlotState{3, 0, u"B"_s, std::nullopt, false, false}));
    EXPECT_EQ(state(removed), (SlotState{1, 1, std::nullopt, std::nullopt, false, true}));  // removed slots stay put

    await(repository->moveSlot(tue, {.position = 0, .weekday = 3}));  // onto a filled cell: the periods change places
    EXPECT_EQ(state(tue), (SlotState{3, 0, std::nullopt, std::nullopt, false, false}));
    // The single slot from Tuesday takes 3/0, and the three slots that were there go to 2/2, the
    // cell it came from.
    EXPECT_EQ(state(a3), (SlotState{2, 2, u"A"_s, 3, true, false}));
    EXPECT_EQ(state(a4), (SlotState{2, 2, u"A"_s, 4, true, false}));
    EXPECT_EQ(state(b), (SlotState{2, 2, u"B"_s, std::nullopt, false, false}));
    // One stamp for both periods.
    EXPECT_EQ(rowOf(db().stundenplanSlots(), tue).updatedAt, rowOf(db().stundenplanSlots(), b).updatedAt);

    // The target cell is valid, so the unknown id alone causes the error.
    EXPECT_ANY_THROW(await(repository->moveSlot(u"nirgends"_s, {.position = 0, .weekday = 1})));
}

TEST_F(TimetableTest, WeekTypeOperationsOnAPeriod) {
    // swapWeeks on every-week slots changes nothing; on A/B slots it exchanges every grade part.
    const QString every = add(1, 0);
    const QString everyPart = add(1, 0, std::nullopt, 3);
    const auto before = allSlots();
    await(repository->swapWeeks(every));
    EXPECT_EQ(allSlots(), before);

    const QString a3 = add(2, 0, WeekType::a, 3);
    const QString a4 = add(2, 0, WeekType::a, 4);
    const QString b3 = add(2, 0, WeekType::b, 3);
    // The named slot only picks the cell: all three parts change their week, not just b3 and its
    // counterpart of grade 3.
    await(repository->swapWeeks(b3));
    EXPECT_EQ(state(a3).wochentyp, u"B"_s);
    EXPECT_EQ(state(a4).wochentyp, u"B"_s);
    EXPECT_EQ(state(b3).wochentyp, u"A"_s);

    // alternate on a period of only A/B slots changes nothing; on every-week slots they become A slots.
    const auto abPeriod = allSlots();
    await(repository->alternate(a3));
    EXPECT_EQ(allSlots(), abPeriod);
    // Names the grade part, but the slot for the whole class in the same cell becomes an A slot as
    // well.
    await(repository->alternate(everyPart));
    EXPECT_EQ(state(every).wochentyp, u"A"_s);
    EXPECT_EQ(state(everyPart).wochentyp, u"A"_s);

    // everyWeek on the (now) A slot of Tuesday: A slots become every-week, the B parts are removed.
    await(repository->everyWeek(b3));
    // After the swap b3 is the A slot in spite of its name, and it keeps grade 3. The removed
    // parts a3 and a4 keep their B and their grades.
    EXPECT_EQ(state(b3), (SlotState{2, 0, std::nullopt, 3, false, false}));
    EXPECT_EQ(state(a3), (SlotState{2, 0, u"B"_s, 3, false, true}));
    EXPECT_EQ(state(a4), (SlotState{2, 0, u"B"_s, 4, false, true}));
}

TEST_F(TimetableTest, TeachTogetherMergesOnlyTheChosenWeekType) {
    const QString a3 = add(1, 2, WeekType::a, 3);
    const QString a4 = add(1, 2, WeekType::a, 4);
    const QString a5 = add(1, 2, WeekType::a, 5);
    const QString b3 = add(1, 2, WeekType::b, 3);
    const QString b4 = add(1, 2, WeekType::b, 4);
    await(repository->teachTogether(a4));
    // The chosen slot survives and loses its grade, which makes it the slot for the whole class;
    // the other A parts are removed.
    EXPECT_EQ(state(a4), (SlotState{1, 2, u"A"_s, std::nullopt, false, false}));
    EXPECT_TRUE(state(a3).removed);
    EXPECT_TRUE(state(a5).removed);
    // The removals and the change to the survivor belong to one write and share one stamp.
    EXPECT_EQ(rowOf(db().stundenplanSlots(), a3).deletedAt, rowOf(db().stundenplanSlots(), a4).updatedAt);
    EXPECT_EQ(state(b3), (SlotState{1, 2, u"B"_s, 3, false, false}));
    EXPECT_EQ(state(b4), (SlotState{1, 2, u"B"_s, 4, false, false}));

    // A removed slot cannot be chosen: nothing is written.
    const auto before = allSlots();
    // a3 was removed by the merge above. The comparison below shows that the refusal comes before
    // any write to the slots.
    EXPECT_ANY_THROW(await(repository->teachTogether(a3)));
    EXPECT_ANY_THROW(await(repository->everyWeek(a3)));
    EXPECT_EQ(allSlots(), before);

    // splitByStufe and setDoppelstunde (every lane of the period).
    await(repository->splitByStufe(a4, 4));
    EXPECT_EQ(state(a4).stufe, 4);
    // Named through a B slot, but the A slot of the cell changes too, since the length belongs to
    // the period and not to one week.
    await(repository->setDoppelstunde(b3, true));
    EXPECT_TRUE(state(a4).isDoppelstunde && state(b3).isDoppelstunde && state(b4).isDoppelstunde);
    EXPECT_FALSE(state(a3).isDoppelstunde);  // removed: not part of the period
}

TEST_F(TimetableTest, DutiesOfABreak) {
    await(repository->setDuty({.nachStunde = 2, .weekday = 1}, u"Hof"_s));
    // Same break as above, so this replaces the place instead of adding a second duty.
    await(repository->setDuty({.nachStunde = 2, .weekday = 1}, u" Halle "_s));
    await(repository->setDuty({.nachStunde = 4, .weekday = 1}, u"Hof"_s));
    auto duties = rowsOf(db().stundenplanAufsichten(), u"WHERE nach_stunde = 2"_s);
    // The query does not filter removed rows, so one row means that the first was changed in
    // place.
    ASSERT_EQ(duties.size(), 1u);
    EXPECT_EQ(duties[0].ort, u" Halle "_s);  // not trimmed

    // A twin from another device: clearDuty removes both, the other break stays.
    insert(StundenplanAufsichtenCompanion::insert(u"twin"_s, *now, 1, 2, {.ort = u"Hof"_s}));
    await(repository->clearDuty({.nachStunde = 2, .weekday = 1}));
    EXPECT_TRUE(rowsOf(db().stundenplanAufsichten(), u"WHERE nach_stunde = 2 AND deleted_at IS NULL"_s).empty());
    // The one left is the duty after the fourth lesson.
    EXPECT_EQ(rowsOf(db().stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s).size(), 1u);
}

TEST_F(TimetableTest, CellsOutsideTheTimetableAreRefused) {
    add(1, 0);
    await(repository->setDuty({.nachStunde = 2, .weekday = 1}, u"Hof"_s));
    // The slot and the duty stored above make an unwanted change visible: both tables must read
    // the same after the refusals.
    const auto before = allSlots();
    const auto duties = rowsOf(db().stundenplanAufsichten());
    const QString slot = before.front().id;

    const QString sunday = u"Der Stundenplan hat nur Montag bis Samstag; Wochentag 7 gibt es darin nicht."_s;
    const QString periodZero = u"Eine 0. Stunde gibt es im Stundenplan nicht."_s;
    EXPECT_EQ(userErrorOf(repository->addSlot({.weekday = 7})), sunday);
    // Positions count from 0, so position 0 is the first lesson and -1 would be a lesson numbered
    // 0.
    EXPECT_EQ(userErrorOf(repository->addSlot({.position = -1, .weekday = 2})), periodZero);
    // The slot exists, so the refusal is due to the target cell.
    EXPECT_EQ(userErrorOf(repository->moveSlot(slot, {.position = 1, .weekday = 0})),
              u"Der Stundenplan hat nur Montag bis Samstag; Wochentag 0 gibt es darin nicht."_s);
    EXPECT_EQ(userErrorOf(repository->moveSlot(slot, {.position = -1, .weekday = 2})), periodZero);
    // Breaks count from 1, unlike positions: nachStunde 1 is the break after the first lesson, so
    // 0 is already out of range.
    EXPECT_EQ(userErrorOf(repository->setDuty({.nachStunde = 0, .weekday = 1}, u"Hof"_s)),
              u"Eine Pause nach der 0. Stunde gibt es nicht; die erste Pause liegt nach der 1. Stunde."_s);
    // Clearing checks the day as well, instead of silently finding nothing to clear.
    EXPECT_EQ(userErrorOf(repository->clearDuty({.nachStunde = 2, .weekday = 7})), sunday);
    EXPECT_EQ(allSlots(), before);
    EXPECT_EQ(rowsOf(db().stundenplanAufsichten()), duties);
    // Saturday is a day of the timetable.
    EXPECT_EQ(state(add(6, 0)).weekday, 6);
}

TEST_F(TimetableTest, SlotGetters) {
    const FachRow mathe{.id = u"mathe"_s, .title = u"Mathe"_s};
    const SonderstundeRow untitled{.id = u"s"_s, .title = u""_s};
    const SonderstundeRow chor{.id = u"ag"_s, .title = u"Chor-AG"_s};
    const KlasseRow k34{.id = u"k"_s, .stufen = u"3, 4"_s};
    const auto slot = [](const QString& title, std::optional<QString> type) {
        return StundenplanSlotRow{.title = title, .wochentyp = std::move(type)};
    };
    // The title comes from the special period first, then from the slot itself, then from the
    // subject; an empty one is passed over, and with none left the result is empty. Grades are
    // read from the class text "3, 4" despite the space. Week types are matched exactly, so a
    // lower-case "a" gives none.
    const struct {
        TimetableSlot slot;
        QString title;
        QList<int> stufen;
        std::optional<WeekType> type;
    } cases[] = {
        {{slot(u"Eigen"_s, u"A"_s), mathe, k34, chor}, u"Chor-AG"_s, {3, 4}, WeekType::a},
        {{slot(u"Eigen"_s, u"B"_s), mathe, std::nullopt, untitled}, u"Eigen"_s, {}, WeekType::b},
        {{slot(u""_s, std::nullopt), mathe, std::nullopt, untitled}, u"Mathe"_s, {}, std::nullopt},
        {{slot(u""_s, u"a"_s), std::nullopt, std::nullopt, std::nullopt}, u""_s, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.slot.title(), c.title);
        EXPECT_EQ(c.slot.classStufen(), c.stufen);
        EXPECT_EQ(c.slot.weekType(), c.type);
    }
}

TEST_F(TimetableTest, LoadSlotsReadsEachRelatedTableOnceAndOnlyWhenNamed) {
    // With no slots nothing refers to a class, subject or special period, so the slots are the one
    // table read.
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(await(repository->loadSlots()).isEmpty()); }), 1u);

    add(3, 1);
    const QString first = add(1, 4);
    // Has neither subject nor class, so its title can come from the special period alone.
    await(repository->addSlot({.position = 0, .weekday = 2, .sonderstundeId = u"ag"_s}));
    add(1, 0);
    // The subject goes from the library; the slot keeps showing it.
    job([](sql::Session& s) {
        s.update(FaecherCompanion{.deletedAt = DateTime::local(2025, 1, 1)}, u"id = ?"_s, {u"mathe"_s});
    });
    QList<TimetableSlot> loaded;
    // One statement for the slots and one each for classes, subjects and special periods, although
    // three slots share the same subject and class. A lookup for each slot would raise the count.
    EXPECT_EQ(statementsOf([&] { loaded = await(repository->loadSlots()); }), 4u);
    ASSERT_EQ(loaded.size(), 4);
    QList<std::pair<qint64, qint64>> cells;
    for (const auto& s : loaded) cells << std::pair(s.slot.weekday, s.slot.position);
    // Sorted by weekday and then position; the slots were added in another order, starting with
    // 3/1.
    EXPECT_EQ(cells, (QList<std::pair<qint64, qint64>>{{1, 0}, {1, 4}, {2, 0}, {3, 1}}));
    EXPECT_EQ(loaded[1].slot.id, first);
    ASSERT_TRUE(loaded[1].subject);
    // Loading must not filter removed subjects, or the slot would lose its name.
    EXPECT_TRUE(loaded[1].subject->deletedAt.has_value());
    EXPECT_EQ(loaded[1].klasse->title, u"5a"_s);
    EXPECT_EQ(loaded[2].title(), u"Chor-AG"_s);
    EXPECT_EQ(loaded[2].subject, std::nullopt);
}

TEST_F(TimetableTest, ClearAllAndRestoreAll) {
    QStringList ids;
    // Thirteen different cells: i = 0 gives weekday 1, position 0, and i = 12 gives weekday 3,
    // position 2.
    for (int i = 0; i < 13; ++i) ids << add(1 + i % 5, i / 5);
    for (int d = 1; d <= 3; ++d) await(repository->setDuty({.nachStunde = 2, .weekday = d}, u"Hof"_s));
    await(repository->removeSlot(ids[0]));
    // Kept to show later that neither clearing nor restoring touches a slot that was already
    // removed.
    const DateTime earlier = *rowOf(db().stundenplanSlots(), ids[0]).deletedAt;

    // The returned stamp is the deletedAt of the rows cleared by this call, and restoreAll uses it
    // to find exactly those. Rows removed at another time carry another stamp.
    const DateTime stamp = await(repository->clearAll());
    EXPECT_TRUE(await(repository->loadSlots()).isEmpty());
    EXPECT_EQ(rowsOf(db().stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s).size(), 0u);
    EXPECT_EQ(rowOf(db().stundenplanSlots(), ids[1]).deletedAt, stamp);

    EXPECT_TRUE(await(repository->restoreAll(stamp)));
    // Thirteen slots less the one removed beforehand.
    EXPECT_EQ(await(repository->loadSlots()).size(), 12);
    EXPECT_EQ(rowsOf(db().stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s).size(), 3u);
    EXPECT_EQ(rowOf(db().stundenplanSlots(), ids[0]).deletedAt, earlier);  // removed before: stays removed
    EXPECT_FALSE(await(repository->restoreAll(stamp)));                      // nothing carries it any more

    // Refilled after clearing: nothing is restored over the new slot, and the caller hears of it.
    const DateTime second = await(repository->clearAll());
    // Cell 4/4 was empty before clearing, so it is not a clash of cells that blocks the restore:
    // one live slot anywhere is enough.
    const QString fresh = add(4, 4);
    const auto refilled = allSlots();
    EXPECT_FALSE(await(repository->restoreAll(second)));
    EXPECT_EQ(allSlots(), refilled);
    EXPECT_EQ(await(repository->loadSlots()).size(), 1);
    EXPECT_EQ(await(repository->loadSlots())[0].slot.id, fresh);

    // Without the new slot, but with a new duty: the cleared rows come back beside it.
    await(repository->removeSlot(fresh));
    await(repository->setDuty({.nachStunde = 4, .weekday = 5}, u"Mensa"_s));
    EXPECT_TRUE(await(repository->restoreAll(second)));
    EXPECT_EQ(await(repository->loadSlots()).size(), 12);
    // The three restored duties and the new one: a live duty does not block the restore as a live
    // slot does.
    EXPECT_EQ(rowsOf(db().stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s).size(), 4u);
}

TEST_F(TimetableTest, ProvidersStreamSlotsAndDuties) {
    Deliveries<QList<TimetableSlot>> live;
    Deliveries<QList<StundenplanAufsichtRow>> duties;
    auto a = container.listen<AsyncValue<QList<TimetableSlot>>>(timetableProvider, [&](const auto& v) { live.values.push_back(v); }, true);
    auto b = container.listen<AsyncValue<QList<StundenplanAufsichtRow>>>(
        timetableDutiesProvider, [&](const auto& v) { duties.values.push_back(v); }, true);
    // Both streams must have delivered once before lastData can be read, and the first slot list
    // is empty.
    ASSERT_TRUE(live.waitForData(1) && duties.waitForData(1));
    EXPECT_TRUE(live.lastData().isEmpty());

    add(1, 0);
    // Waits for the content and not for a number of deliveries, so an extra delivery on the way
    // does no harm.
    ASSERT_TRUE(processEventsUntil([&] { return live.lastData().size() == 1; }));
    // Changes the class and leaves the slot row alone; the stream must still deliver again, so it
    // has to follow the related tables too.
    job([](sql::Session& s) { s.update(KlassenCompanion{.title = u"5b"_s}, u"id = ?"_s, {u"k5a"_s}); });
    ASSERT_TRUE(processEventsUntil([&] { return live.lastData()[0].klasse->title == u"5b"_s; }));

    await(repository->setDuty({.nachStunde = 2, .weekday = 1}, u"Hof"_s));
    ASSERT_TRUE(processEventsUntil([&] { return duties.lastData().size() == 1; }));
}
