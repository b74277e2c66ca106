/*
 * Checks how weeks are created and edited through the repository, by running a command and then
 * reading back either raw table rows or the assembled week plan. The creation tests first fill a
 * timetable and look at which slots and duties become the week's own copies; the editing tests
 * start from an existing week and add, remove, restore, merge and split entries. The tests share
 * the fixture's database and its clock: tick() gives a new time, so an expected stamp shows which
 * command wrote a row. Removal sets deletedAt and leaves the row in place, which is why many
 * checks count rows as well as reading the plan.
 */
#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "week_plan_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// One line of test timetable. An empty fachId stands for a slot with neither subject nor class,
// and an empty wochentyp for a slot that is held every week. The rows below are filled by
// position, so the order of these fields matters.
struct Slot {
    int weekday, position;
    QString fachId, title;
    std::optional<QString> wochentyp;
    std::optional<qint64> stufe = std::nullopt;
    std::optional<QString> sonderstundeId = std::nullopt;
};

// Keeps the order of the day's entries, so comparing the result also checks how they are sorted.
QStringList titlesOf(const WeekDay& day) {
    QStringList out;
    for (const auto& e : day.entries) out << e.item.title;
    return out;
}

}  // namespace

class WeekCreationTest : public WeekPlanFixture {
protected:
    // A timetable: Mathe every week, Deutsch in A weeks, Sport in B weeks, the choir on Friday, two duties.
    void seedTimetable() {
        // Mathe in period 2 is listed before Deutsch in period 0, so a plan that shows Deutsch
        // first must have been sorted by period and not by insertion.
        const std::vector<Slot> timetable = {
            {1, 2, u"mathe"_s, u"Mathe"_s, std::nullopt, 3},
            {1, 0, u"deutsch"_s, u"Deutsch"_s, u"A"_s},
            {2, 1, u"mathe"_s, u"Sport"_s, u"B"_s},
            {5, 5, {}, u"Chor"_s, std::nullopt, std::nullopt, u"ag"_s},
        };
        // The time is taken once and copied into the job, so the live and the removed rows carry
        // the same stamp.
        const DateTime t = *now;
        job([timetable, t](sql::Session& s) {
            int n = 0;
            for (const Slot& slot : timetable) {
                // Position 2 alone sets the double flag, which here means Monday's Mathe slot. The
                // choir has an empty fachId, so both its subject and its class are stored as null.
                s.insert(StundenplanSlotsCompanion::insert(
                    u"slot%1"_s.arg(n++), t, slot.weekday, slot.position,
                    {.title = slot.title,
                     .color = 0xFF00897B,
                     .fachId = slot.fachId.isEmpty() ? std::nullopt : std::optional(slot.fachId),
                     .klasseId = slot.fachId.isEmpty() ? std::nullopt : std::optional(u"k5a"_s),
                     .isDoppelstunde = slot.position == 2,
                     .stufe = slot.stufe,
                     .sonderstundeId = slot.sonderstundeId,
                     .wochentyp = slot.wochentyp}));
            }
            // A removed slot and a removed duty are not copied.
            s.insert(StundenplanSlotsCompanion::insert(u"gone"_s, t, 3, 0, {.deletedAt = t, .title = u"Alt"_s}));
            // The blank at the end of the place is deliberate: the copy must keep it, so a trimmed
            // place would fail the test.
            s.insert(StundenplanAufsichtenCompanion::insert(u"d1"_s, t, 1, 2, {.ort = u"Pausenhof "_s}));
            s.insert(StundenplanAufsichtenCompanion::insert(u"d2"_s, t, 4, 4, {.ort = u"Aula"_s}));
            s.insert(StundenplanAufsichtenCompanion::insert(u"d3"_s, t, 3, 2, {.deletedAt = t, .ort = u"Alt"_s}));
        });
    }
};

// The watch begins before the week exists, so one query has to deliver first an empty result and
// later the finished plan.
TEST_F(WeekCreationTest, AnAWeekFromTheTimetableArrivesThroughWatchWeek) {
    seedTimetable();
    // Declared before the query, so it is destroyed after it and the callbacks, which hold it by
    // reference, do not outlive it.
    Deliveries<std::optional<WeekPlan>> seen;
    // Data and errors go into the same list, so the loop at the end can prove that no error
    // arrived between the deliveries.
    auto query = repository().watchWeek(
        {.week = 3, .year = 2025}, [&](const auto& plan) { seen.values.push_back(AsyncValue<std::optional<WeekPlan>>::data(plan)); },
        [&](std::exception_ptr e) { seen.values.push_back(AsyncValue<std::optional<WeekPlan>>::error(repo::errorMessage(e), e)); });
    ASSERT_TRUE(seen.waitForData(1));
    EXPECT_EQ(seen.lastData(), std::nullopt);  // no week yet, and the stream goes on

    EXPECT_EQ(createWeek(WeekType::a, true), kWeek);
    // Waits for the content and not for a number of deliveries. The first test of last is needed
    // because the latest value can still be the empty one from before the creation.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto& last = seen.lastData();
        return last && last->days.size() == 2 && last->duties.size() == 2;
    }));
    const WeekPlan plan = *seen.lastData();
    EXPECT_EQ(plan.id, kWeek);
    EXPECT_EQ(plan.year, 2025);
    EXPECT_EQ(plan.week, 3);
    EXPECT_EQ(plan.theme->key, u"classic"_s);

    // Monday: Deutsch (A) at period 0, then Mathe (every week) at period 2; Friday: the choir. No Sport (B).
    ASSERT_EQ(plan.days[0].weekday, 1);
    // Week 3 of 2025 runs from 13 to 19 January, so its Monday is the 13th, held as a UTC date.
    EXPECT_EQ(plan.days[0].date, DateTime::utc(2025, 1, 13));
    EXPECT_EQ(titlesOf(plan.days[0]), (QStringList{u"Deutsch"_s, u"Mathe"_s}));
    const WochenplanItemRow& deutsch = plan.days[0].entries[0].item;
    EXPECT_EQ(deutsch.wochentyp, u"A"_s);
    // The copy carries the time of the week's creation.
    EXPECT_EQ(deutsch.updatedAt, *now);
    const WochenplanItemRow& mathe = plan.days[0].entries[1].item;
    EXPECT_EQ(mathe.wochentyp, std::nullopt);
    EXPECT_EQ(mathe.stufe, 3);
    EXPECT_TRUE(mathe.isDoppelstunde);
    EXPECT_EQ(mathe.color, 0xFF00897B);
    EXPECT_EQ(plan.days[0].entries[1].subject->title, u"Mathe"_s);
    EXPECT_EQ(plan.days[0].entries[1].klasse->title, u"5a"_s);
    ASSERT_EQ(plan.days[1].weekday, 5);
    // The name comes from the linked special period, Chor-AG, while the slot's own title is just
    // Chor.
    EXPECT_EQ(plan.days[1].entries[0].special->title, u"Chor-AG"_s);

    // The duties are the week's own copies; the place is taken unchanged.
    QMap<int, QString> duties;
    for (const auto& d : plan.duties) {
        EXPECT_EQ(d.wochenplanId, kWeek);
        // Weekday and period are packed into one key, 1 * 10 + 2 = 12 and 4 * 10 + 4 = 44, so the
        // comparison does not depend on the order of the duties.
        duties.insert(int(d.weekday * 10 + d.nachStunde), d.ort);
    }
    EXPECT_EQ(duties, (QMap<int, QString>{{12, u"Pausenhof "_s}, {44, u"Aula"_s}}));
    EXPECT_EQ(rowsOf(db().stundenplanAufsichten()).size(), 3u);  // the timetable keeps its own
    for (const auto& v : seen.values) EXPECT_FALSE(v.hasError());
}

TEST_F(WeekCreationTest, WeekTypeDecidesWhichSlotsAreCopied) {
    seedTimetable();
    struct Case {
        std::optional<WeekType> type;
        QStringList monday, tuesday;
    };
    // Without a week type only the slots held every week are copied, so Sport is missing; type B
    // adds it on Tuesday. Deutsch, an A slot, appears in neither case.
    const std::vector<Case> cases = {
        {std::nullopt, {u"Mathe"_s}, {}},
        {WeekType::b, {u"Mathe"_s}, {u"Sport"_s}},
    };
    // Each case gets a week of its own, 10 and then 11, so the first plan cannot influence the
    // second. The number moves on only after the plan has been loaded.
    int week = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(week);
        createWeek(c.type, true, week);
        const auto plan = load(week++);
        ASSERT_TRUE(plan);
        QMap<int, QStringList> byDay;
        for (const auto& d : plan->days) byDay.insert(d.weekday, titlesOf(d));
        // value() gives an empty list for a day that is not in the plan, so an empty expectation
        // also covers a day without a row.
        EXPECT_EQ(byDay.value(1), c.monday);
        EXPECT_EQ(byDay.value(2), c.tuesday);
        EXPECT_EQ(plan->duties.size(), 2);
    }
    // Without the timetable only the week row is written: no day row until the first entry.
    createWeek(WeekType::a, false, 20);
    EXPECT_TRUE(load(20)->days.isEmpty());
    EXPECT_TRUE(load(20)->duties.isEmpty());
    EXPECT_EQ(rowsOf(db().wochenplaene(), u"WHERE id = 'wochenplan-2025-20'"_s).at(0).wochentyp, u"A"_s);
}

// Duties do not depend on slots: with an empty slot table the week gets its duty and still no day.
TEST_F(WeekCreationTest, DutiesAreCopiedEvenWithoutSlots) {
    job([this](sql::Session& s) { s.insert(StundenplanAufsichtenCompanion::insert(u"d1"_s, *now, 2, 3, {.ort = u"Hof"_s})); });
    createWeek(std::nullopt, true);
    const auto plan = load();
    EXPECT_TRUE(plan->days.isEmpty());
    ASSERT_EQ(plan->duties.size(), 1);
    EXPECT_EQ(plan->duties[0].ort, u"Hof"_s);
}

TEST_F(WeekCreationTest, ARemovedWeekIsRevivedUnderItsDerivedId) {
    // Lies well before the fixture's clock, so a row that was written again can be told from one
    // left alone by its stamp.
    const DateTime old = DateTime::local(2024, 12, 1, 9);
    job([old](sql::Session& s) {
        // Two removed rows of the week: a twin whose id sorts first, and the one with the derived id.
        s.insert(WochenplaeneCompanion::insert(u"a-twin"_s, old, 2025, 3, {.deletedAt = old}));
        // Theme and week type differ from what the new creation asks for, so the test sees whether
        // reviving resets them or keeps the old values.
        s.insert(WochenplaeneCompanion::insert(u"wochenplan-2025-03"_s, old, 2025, 3,
                                               {.deletedAt = old, .plannerTheme = u"halloween"_s, .wochentyp = u"A"_s}));
        s.insert(WochenplanTageCompanion::insert(u"wochenplan-2025-03_tag1"_s, old, u"wochenplan-2025-03"_s, 1,
                                                 DateTime::utc(2025, 1, 13), {.deletedAt = old}));
        // A removed week whose only row is a twin: that one comes back.
        s.insert(WochenplaeneCompanion::insert(u"b-twin"_s, old, 2025, 4, {.deletedAt = old}));
    });
    EXPECT_EQ(createWeek(WeekType::b), kWeek);
    const auto weeks = rowsOf(db().wochenplaene(), u"ORDER BY id"_s);
    // Sorted by id the rows are a-twin, b-twin and wochenplan-2025-03, which puts the revived week
    // at index 2. The count of three shows that no new row was inserted.
    ASSERT_EQ(weeks.size(), 3u);
    EXPECT_EQ(weeks[0].deletedAt, old);  // the twin stays removed
    const WochenplanRow& revived = weeks[2];
    EXPECT_EQ(revived.id, kWeek);
    EXPECT_EQ(revived.deletedAt, std::nullopt);
    EXPECT_EQ(revived.updatedAt, *now);
    EXPECT_EQ(revived.plannerTheme, u"classic"_s);
    EXPECT_EQ(revived.wochentyp, u"B"_s);
    const auto plan = load();
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->days.isEmpty());  // its old days stay removed

    // The id returned is that of the revived row and not the derived one, so a caller must go on
    // with the returned id and not build it from year and week.
    EXPECT_EQ(createWeek(std::nullopt, false, 4), u"b-twin"_s);
    EXPECT_EQ(load(4)->id, u"b-twin"_s);

    // The derived id taken by a live row of another week: the insert fails and writes nothing.
    job([old](sql::Session& s) { s.insert(WochenplaeneCompanion::insert(u"wochenplan-2025-05"_s, old, 2024, 50)); });
    // The row holding the id says week 50 of 2024, so it does not count as week 5 of 2025. The
    // insert then meets an id that is already in use.
    EXPECT_THROW(createWeek(std::nullopt, false, 5), sql::SqlException);
    EXPECT_EQ(load(5), std::nullopt);
}

// Every test here starts with the empty week kWeek already created.
class EntryEditingTest : public WeekPlanFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because createWeek() works on what it prepares.
        WeekPlanFixture::SetUp();
        createWeek();
    }
};

TEST_F(EntryEditingTest, AddEntryMakesOrRevivesTheDayRow) {
    const QString first = add(3, 0);
    const auto days = rowsOf(db().wochenplanTage());
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].id, u"wochenplan-2025-03_tag3"_s);
    // Weekday 3 is two days after Monday the 13th, hence the 15th.
    EXPECT_EQ(days[0].date, DateTime::utc(2025, 1, 15));
    EXPECT_TRUE(days[0].date.isUtc());
    EXPECT_EQ(days[0].weekday, 3);
    EXPECT_EQ(days[0].updatedAt, *now);

    const WochenplanItemRow row = entry(first);
    EXPECT_EQ(row.tagId, days[0].id);
    EXPECT_EQ(row.title, u"Mathe"_s);
    EXPECT_EQ(row.fachId, u"mathe"_s);
    EXPECT_EQ(row.color, 0xFF1E88E5);
    EXPECT_EQ(row.stufe, std::nullopt);
    EXPECT_EQ(row.sortIndex, 0);
    EXPECT_FALSE(row.eigeneFassung);
    EXPECT_EQ(row.id.size(), 36);

    // The next entry of the day reuses the row; a further one in the same period is added beside it.
    add(3, 0, 4);
    EXPECT_EQ(rowsOf(db().wochenplanTage()).size(), 1u);
    EXPECT_EQ(load()->days[0].entries.size(), 2);

    // A removed day row under the derived id comes back with an empty note.
    const DateTime removedAt = tick();
    job([removedAt](sql::Session& s) {
        s.insert(WochenplanTageCompanion::insert(u"wochenplan-2025-03_tag5"_s, removedAt, u"wochenplan-2025-03"_s, 5,
                                                 DateTime::utc(2025, 1, 17), {.deletedAt = removedAt, .notiz = u"Ausflug"_s}));
    });
    // A second tick separates the revival from the removal; with one shared time the updatedAt
    // check below would prove nothing.
    const DateTime later = tick();
    add(5, 1);
    const auto friday = rowsOf(db().wochenplanTage(), u"WHERE weekday = 5"_s);
    ASSERT_EQ(friday.size(), 1u);
    EXPECT_EQ(friday[0].deletedAt, std::nullopt);
    EXPECT_EQ(friday[0].notiz, QString());
    EXPECT_EQ(friday[0].updatedAt, later);

    // Two live day rows for one weekday (twins of two devices, not yet folded): the lookup fails, nothing is added.
    job([this](sql::Session& s) {
        s.insert(WochenplanTageCompanion::insert(u"twin-day"_s, *now, kWeek, 3, DateTime::utc(2025, 1, 15)));
    });
    // Counted after the twin day is in place, so the comparison covers just the failing call.
    const auto beforeTwin = rowsOf(db().wochenplanItems()).size();
    EXPECT_THROW(add(3, 1), repo::StateError);
    EXPECT_EQ(rowsOf(db().wochenplanItems()).size(), beforeTwin);

    // A week id that names no week: fails and writes nothing.
    const auto before = rowsOf(db().wochenplanItems()).size();
    EXPECT_THROW(add(1, 0, std::nullopt, u"wochenplan-1999-01"_s), repo::StateError);
    EXPECT_EQ(rowsOf(db().wochenplanItems()).size(), before);
}

TEST_F(EntryEditingTest, RestoreEntryComesBackOnlyIntoAFreeLane) {
    // A lane is the share of a period taken by one grade level; no grade level means the whole
    // class. A restored entry needs a lane that no live entry overlaps, and the whole class
    // overlaps every grade.
    struct Case {
        const char* name;
        std::optional<int> restored;
        std::vector<std::optional<int>> live;
        bool comesBack;
    };
    const std::vector<Case> cases = {
        {"empty period", std::nullopt, {}, true},
        {"grade 3 beside grade 4", 3, {4}, true},
        {"grade 3 beside the whole class", 3, {std::nullopt}, false},
        {"whole class beside grade 4", std::nullopt, {4}, false},
        {"grade 3 beside grade 3", 3, {3}, false},
    };
    // Each case uses its own period on Monday, so entries left by earlier cases do not block later
    // ones.
    int position = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = add(1, position, c.restored);
        // The rivals are added while the first entry is still live, which works because adding,
        // unlike restoring, does not look for a free lane.
        for (const auto& s : c.live) add(1, position, s);
        ++position;
        await(repository().removeEntry(id));
        const DateTime removedAt = *now;
        EXPECT_EQ(entry(id).deletedAt, removedAt);
        const DateTime restoredAt = tick();
        EXPECT_EQ(await(repository().restoreEntry(id)), c.comesBack);
        const WochenplanItemRow row = entry(id);
        // A refused restore writes nothing: both the removal time and updatedAt stay at the moment
        // of removal.
        EXPECT_EQ(row.deletedAt, c.comesBack ? std::nullopt : std::optional(removedAt));
        EXPECT_EQ(row.updatedAt, c.comesBack ? restoredAt : removedAt);
    }
    EXPECT_FALSE(await(repository().restoreEntry(u"unknown"_s)));  // nothing to do, nothing fails
}

TEST_F(EntryEditingTest, TeachTogetherAndSplitByStufeWorkOnTheLanesOfOnePeriod) {
    const QString three = add(2, 1, 3), four = add(2, 1, 4), five = add(2, 1, 5);
    // Same day and same grade as one of the lanes but the next period, so it must survive the
    // merge untouched.
    const QString elsewhere = add(2, 2, 4);
    const DateTime stamp = tick();
    await(repository().teachTogether(four));
    const WochenplanItemRow kept = entry(four);
    EXPECT_EQ(kept.stufe, std::nullopt);
    EXPECT_EQ(kept.deletedAt, std::nullopt);
    EXPECT_EQ(kept.updatedAt, stamp);
    for (const QString& id : {three, five}) {
        // The lanes that give way are removed with the same stamp that the kept entry gets, so the
        // merge counts as one change.
        EXPECT_EQ(entry(id).deletedAt, stamp);
        EXPECT_EQ(entry(id).updatedAt, stamp);
    }
    EXPECT_EQ(entry(elsewhere).deletedAt, std::nullopt);
    // Three lanes became one whole-class entry; the second entry is the one in the next period.
    ASSERT_EQ(load()->days[0].entries.size(), 2);

    // Split again: the whole-class entry becomes the lane of grade 3, and a removed lane may return.
    const DateTime splitAt = tick();
    await(repository().splitByStufe(four, 3));
    EXPECT_EQ(entry(four).stufe, 3);
    EXPECT_EQ(entry(four).updatedAt, splitAt);
    // Works now because the period holds only grade 3. Before the split the whole-class entry
    // would have blocked grade 5.
    await(repository().restoreEntry(five));
    EXPECT_EQ(entry(five).deletedAt, std::nullopt);
    EXPECT_FALSE(await(repository().restoreEntry(three)));  // grade 3 is taken
    EXPECT_EQ(entry(three).deletedAt, stamp);

    // An unknown id: fails, and the transaction writes nothing.
    EXPECT_THROW(await(repository().teachTogether(u"unknown"_s)), repo::StateError);
}

TEST_F(EntryEditingTest, SetDoppelstundeChangesEveryLaneOfThePeriodOnly) {
    // Grades 3 and 4 share a period. The flag is set through one and cleared through the other, so
    // neither lane is special.
    const QString a = add(4, 2, 3), b = add(4, 2, 4), other = add(4, 3);
    await(repository().setDoppelstunde(b, true));
    EXPECT_TRUE(entry(a).isDoppelstunde);
    EXPECT_TRUE(entry(b).isDoppelstunde);
    EXPECT_FALSE(entry(other).isDoppelstunde);
    await(repository().setDoppelstunde(a, false));
    EXPECT_FALSE(entry(b).isDoppelstunde);
}

TEST_F(EntryEditingTest, AssignLessonAndNameEntry) {
    const QString id = add(1, 0);
    // Fills the fields around a lesson, so the comparison below can tell those that the assignment
    // resets from those that it leaves.
    update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Eigene"_s,
                                    .eigenerInhaltText = u"Text"_s,
                                    .eigeneFassung = true,
                                    .fortsetzungVon = u"x"_s,
                                    .fortsetzungNotiz = u"weiter"_s,
                                    .nichtFertig = true},
           id);
    const WochenplanItemRow before = entry(id);
    const DateTime at = tick();
    await(repository().assignLesson(id, u"st1"_s));
    // Compares the whole row: what is not listed must be unchanged. The own title and text
    // therefore stay, while the flag for an own version and the continuation fields are reset.
    EXPECT_EQ(entry(id), before.copyWith({.updatedAt = at,
                                          .stundeId = u"st1"_s,
                                          .eigeneFassung = false,
                                          .fortsetzungVon = std::nullopt,
                                          .fortsetzungNotiz = QString(),
                                          .nichtFertig = false}));
    await(repository().assignLesson(id, std::nullopt));
    EXPECT_EQ(entry(id).stundeId, std::nullopt);

    // Blanks and the line break around the name are cut off, the blank inside it stays.
    await(repository().nameEntry(id, u"  Probe 1 \n"_s));
    EXPECT_EQ(entry(id).eigenerStundeTitle, u"Probe 1"_s);
}

TEST_F(EntryEditingTest, DutiesAndReminders) {
    const WeekPlanRepository::DutyPlace place{.nachStunde = 2, .weekday = 1, .wochenplanId = kWeek};
    await(repository().setDuty(place, u" Hof"_s));
    const DateTime changedAt = tick();
    // The same place again changes the existing row and its stamp instead of adding a second duty.
    await(repository().setDuty(place, u"Aula"_s));
    auto duties = rowsOf(db().wochenplanAufsichten());
    ASSERT_EQ(duties.size(), 1u);
    EXPECT_EQ(duties[0].ort, u"Aula"_s);
    EXPECT_EQ(duties[0].updatedAt, changedAt);

    // A second live duty at the same place (a twin): clearDuty removes both, others stay.
    job([this](sql::Session& s) {
        s.insert(WochenplanAufsichtenCompanion::insert(u"twin"_s, *now, kWeek, 1, 2, {.ort = u"Hof"_s}));
    });
    await(repository().setDuty({.nachStunde = 4, .weekday = 1, .wochenplanId = kWeek}, u"Hof"_s));
    const DateTime clearedAt = tick();
    await(repository().clearDuty(place));
    duties = rowsOf(db().wochenplanAufsichten(), u"WHERE nach_stunde = 2"_s);
    // Both duties are still in the table, now marked as removed. The plan below shows just the one
    // after period 4.
    ASSERT_EQ(duties.size(), 2u);
    for (const auto& d : duties) EXPECT_EQ(d.deletedAt, clearedAt);
    EXPECT_EQ(load()->duties.size(), 1);

    // Reminders: 0 in an empty margin, then after the largest live index; removed ones do not count.
    const QString first = await(repository().addReminder(u"Elternbrief"_s, kWeek));
    EXPECT_EQ(rowsOf(db().wochenplanMerkpunkte()).at(0).sortIndex, 0);
    job([this](sql::Session& s) {
        // The condition 1 matches every row, which at this point is just the first reminder, so it
        // moves to index 5.
        s.update(WochenplanMerkpunkteCompanion{.sortIndex = 5}, u"1"_s);
        s.insert(WochenplanMerkpunkteCompanion::insert(u"r3"_s, *now, kWeek, {.sortIndex = 3}));
        s.insert(WochenplanMerkpunkteCompanion::insert(u"r0"_s, *now, kWeek, {.sortIndex = 0}));
        s.insert(WochenplanMerkpunkteCompanion::insert(u"r9"_s, *now, kWeek, {.deletedAt = *now, .sortIndex = 9}));
    });
    const QString next = await(repository().addReminder(u" Kopien "_s, kWeek));
    const auto reminder = rowsOf(db().wochenplanMerkpunkte(), u"WHERE id = '"_s + next + u"'"_s).at(0);
    // The largest live index is 5, so the next is 5 + 1 = 6. Counting the removed reminder at 9
    // would have given 10.
    EXPECT_EQ(reminder.sortIndex, 6);
    // Unlike the name of an entry, the text of a reminder is stored with its outer blanks.
    EXPECT_EQ(reminder.inhalt, u" Kopien "_s);
    EXPECT_FALSE(reminder.erledigt);
    QStringList order;
    const auto plan = load();
    for (const auto& n : plan->notes) order << n.id;
    // Ascending by index 0, 3, 5 and 6, and the removed reminder is missing.
    EXPECT_EQ(order, (QStringList{u"r0"_s, u"r3"_s, first, next}));
}
