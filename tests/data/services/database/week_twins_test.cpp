/*
 * Checks how duplicate weeks are folded: live rows for one calendar week become one keeper, their
 * children move under it, and the others are soft-deleted. The database tests seed rows with one
 * fixed time, fold with a later one and read single rows back, so updated_at shows which rows the
 * fold wrote. Each scenario that expects a merge folds twice before its checks, because devices
 * may repeat the work and the result has to be stable. The tests of ids, notes and blank entries
 * call static functions and touch no database.
 */
#include "data/services/database/week_twins.h"
#include "database_dump.h"
#include "database_fixture.h"

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Must differ from foldStamp: every row is seeded with this time, and a row counts as written by
// the fold only when its updated_at has left it.
DateTime seedStamp() { return DateTime::local(2025, 9, 1, 8); }
DateTime foldStamp() { return DateTime::local(2025, 10, 1, 14); }
// The Monday of ISO week 3 of 2025, the week that the helper below fills in.
const DateTime kMonday = DateTime::utc(2025, 1, 13);

// Year and week number are fixed at 2025 and 3, so two calls with different ids already make a
// pair of twins.
void week(Session& s, const QString& id, std::optional<DateTime> deleted = {}) {
    s.insert(WochenplaeneCompanion::insert(id, seedStamp(), 2025, 3, {.deletedAt = deleted}));
}
// Weekday 1 is Monday, so weekday 3 gets 15 January. The date is counted from week 3 even when the
// day is put under a week with another number.
void day(Session& s, const QString& id, const QString& weekId, int weekday, const QString& note = {},
         std::optional<DateTime> deleted = {}) {
    s.insert(WochenplanTageCompanion::insert(id, seedStamp(), weekId, weekday, kMonday.addDays(weekday - 1),
                                             {.deletedAt = deleted, .notiz = note}));
}
// Entries compete with each other only when their days are twins and their positions are equal, so
// the position decides which entries a scenario sets against each other.
void entry(Session& s, const QString& id, const QString& dayId, int position, WochenplanItemsCompanion rest = {}) {
    s.insert(WochenplanItemsCompanion::insert(id, seedStamp(), dayId, position, rest));
}

// The part of a row that a fold may change, reduced to values that compare in one expectation. For
// a week, which has no parent, the tests pass its own id column as the parent.
struct State {
    bool live;
    QString parent;  // wochenplan_id or tag_id
    bool stamped;    // updated_at is the folding time
};
// GoogleTest finds this by argument lookup and prints it when a comparison of two states fails,
// instead of raw bytes.
void PrintTo(const State& s, std::ostream* os) {
    *os << (s.live ? "live" : "deleted") << " under " << s.parent.toStdString() << (s.stamped ? ", stamped" : "");
}
bool operator==(const State& a, const State& b) { return a.live == b.live && a.parent == b.parent && a.stamped == b.stamped; }

// Table and column names are pasted into the SQL, since placeholders can stand only for values;
// pass literals there. The id is bound.
State stateOf(Session& s, const QString& table, const QString& parentColumn, const QString& id) {
    const auto r = s.selectFirst(u"SELECT deleted_at, updated_at, "_s + parentColumn + u" AS parent FROM "_s + table +
                                     u" WHERE id = ?"_s,
                                 {id});
    // A missing row also reads as not live, but the made-up parent keeps it from matching a row
    // that is expected to be soft-deleted.
    if (!r) return {false, u"(fehlt)"_s, false};
    const bool stamped = r->dateTime(u"updated_at") == foldStamp();
    if (!r->isNull(u"deleted_at")) {
        // A deleted row must carry the fold time in both columns or in neither. This catches a
        // fold that moves or stamps a row deleted earlier, and one that deletes without updating
        // updated_at.
        EXPECT_EQ(stamped, r->dateTime(u"deleted_at") == foldStamp()) << id.toStdString();
    }
    return {r->isNull(u"deleted_at"), r->text(u"parent"), stamped};
}

}  // namespace

class WeekTwinsTest : public DatabaseFixture {
protected:
    // Rows that the entries refer to, parents first: lesson L hangs on sq, sq on lb, and lb on
    // lib. F and G are two subjects, so that blanks can differ.
    void SetUp() override {
        job([](Session& s) {
            s.insert(FaecherCompanion::insert(u"F"_s, seedStamp()));
            s.insert(FaecherCompanion::insert(u"G"_s, seedStamp()));
            s.insert(KlassenCompanion::insert(u"K"_s, seedStamp()));
            s.insert(FaecherCompanion::insert(u"lib"_s, seedStamp()));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, seedStamp(), u"lib"_s));
            s.insert(SequenzenCompanion::insert(u"sq"_s, seedStamp(), u"lb"_s));
            s.insert(StundenCompanion::insert(u"L"_s, seedStamp(), {.sequenzId = u"sq"_s}));
        });
    }

    // Folds inside a caller's transaction, then again: the second run must change nothing.
    void foldTwice() {
        job([&](Session& s) { s.transaction([&] { WeekTwins(*db, [] { return foldStamp(); }).fold(s); }); });
        const QStringList folded = job([](Session& s) { return dumpRows(s); });
        // The clock runs a minute later here. A second fold that wrote a row again would stamp it
        // 14:01 instead of 14:00, so needless writes cannot hide behind an equal time. This call
        // also takes the path without a caller's session.
        await(WeekTwins(*db, [] { return foldStamp().addSeconds(60); }).fold());
        EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), folded);
    }
};

// Week numbers are padded to two digits, so 3 gives "03" and 12 stays. A day id only appends its
// suffix to whatever week id it gets, derived or not.
TEST(WeekTwinsIds, WeekAndDayIdsAreDerived) {
    EXPECT_EQ(WeekTwins::weekId(2025, 3), u"wochenplan-2025-03"_s);
    EXPECT_EQ(WeekTwins::weekId(2025, 12), u"wochenplan-2025-12"_s);
    EXPECT_EQ(WeekTwins::weekId(2025, 9), u"wochenplan-2025-09"_s);
    EXPECT_EQ(WeekTwins::dayId(WeekTwins::weekId(2025, 9), 5), u"wochenplan-2025-09_tag5"_s);
    EXPECT_EQ(WeekTwins::dayId(u"abc"_s, 2), u"abc_tag2"_s);
}

TEST(WeekTwinsNotes, NotesJoinUnlessBlankOrAlike) {
    // Notes are compared as a whole and without the white space around them. "Ausflug" and "
    // Ausflug " give one note, but "A\n\nB" and "A" differ, so "A" is appended again. A blank side
    // gives way to the other one.
    const struct {
        QString a, b, joined;
    } cases[] = {
        {u"Ausflug"_s, u"  Ausflug "_s, u"Ausflug"_s}, {u" "_s, u"Elternabend"_s, u"Elternabend"_s},
        {u"A"_s, u"\n"_s, u"A"_s},                     {u"A"_s, u"B"_s, u"A\n\nB"_s},
        {u"A\n\nB"_s, u"A"_s, u"A\n\nB\n\nA"_s},       {u""_s, u""_s, u""_s},
    };
    for (const auto& c : cases) EXPECT_EQ(WeekTwins::joinNotes(c.a, c.b), c.joined) << c.a.toStdString() << " + " << c.b.toStdString();
}

TEST(WeekTwinsBlank, OnlyPlanningOfItsOwnMakesAnEntryNotBlank) {
    // The text holds only blanks and a line break, so this also shows that white space does not
    // count as planning.
    const WochenplanItemRow blank{.id = u"e"_s, .tagId = u"t"_s, .eigenerInhaltText = u"  \n"_s};
    EXPECT_TRUE(WeekTwins::isBlankEntry(blank));
    // What the test does not look at.
    EXPECT_TRUE(WeekTwins::isBlankEntry(blank.copyWith({.title = u"Mathe"_s, .color = 1, .sortIndex = 3, .fachId = u"F"_s,
                                                        .klasseId = u"K"_s, .aueId = u"a"_s, .eigenerInhaltDelta = u"[]"_s,
                                                        .isDoppelstunde = true, .eigeneFassung = true, .stufe = 5,
                                                        .sonderstundeId = u"x"_s, .wochentyp = u"A"_s})));
    // Each element sets a single field, which proves that any one of them is enough to protect an
    // entry from being dropped as blank. A new planning field belongs in this list.
    const WochenplanItemsCompanion planned[] = {
        {.stundeId = u"L"_s},          {.eigenerStundeTitle = u"T"_s}, {.eigenerInhaltText = u"x"_s},
        {.hausaufgabeText = u"x"_s},   {.schuelerbeobachtungText = u"x"_s}, {.differenzierungText = u"x"_s},
        {.aue = u"x"_s},               {.psy = u"x"_s},                {.fachbegriffe = u"x"_s},
        {.fortsetzungVon = u"e0"_s},   {.fortsetzungNotiz = u"x"_s},   {.nichtFertig = true},
    };
    for (const auto& change : planned) EXPECT_FALSE(WeekTwins::isBlankEntry(blank.copyWith(change))) << change.toString().toStdString();
}

TEST_F(WeekTwinsTest, TwoDevicesPlannedOneWeek) {
    // The derived id wins although "0abc" is smaller; the order of ids decides only where no live
    // row has the derived one.
    const QString keeper = u"wochenplan-2025-03"_s;
    const QString keeperMonday = u"wochenplan-2025-03_tag1"_s;
    job([&](Session& s) {
        week(s, keeper);
        week(s, u"0abc"_s);                 // sorts before the derived id
        week(s, u"zzz"_s, seedStamp());     // folded long ago
        day(s, keeperMonday, keeper, 1, u"Ausflug"_s);
        // Twin of the keeper's Monday. Its note equals "Ausflug" once trimmed, so it adds nothing
        // to the joined note.
        day(s, u"0abc_tag1"_s, u"0abc"_s, 1, u" Ausflug "_s);
        // The keeper has no Tuesday, so this row is not merged: it keeps its id and only changes
        // its week.
        day(s, u"0abc_tag2"_s, u"0abc"_s, 2);
        // Deleted before the fold, so it stays under its old week, unstamped.
        day(s, u"0abc_tag3"_s, u"0abc"_s, 3, u"weg"_s, seedStamp());
        // Its week is already deleted, yet the live day must still reach the keeper, or its note
        // would be lost. This is what turns the Monday note into "Ausflug\n\nElternabend".
        day(s, u"zzz_tag1"_s, u"zzz"_s, 1, u"Elternabend"_s);  // arrived late for a folded twin
        s.insert(StickerCompanion::insert(u"st1"_s, seedStamp(), u"0abc"_s, u"super"_s));
        s.insert(StickerCompanion::insert(u"st2"_s, seedStamp(), u"0abc"_s, u"stern"_s, {.deletedAt = seedStamp()}));
        s.insert(WochenplanMerkpunkteCompanion::insert(u"mp"_s, seedStamp(), u"0abc"_s));
        // One break, twice: the duty with a place stays, though its id is larger.
        s.insert(WochenplanAufsichtenCompanion::insert(u"d1"_s, seedStamp(), keeper, 1, 2, {.ort = u" "_s}));
        s.insert(WochenplanAufsichtenCompanion::insert(u"d2"_s, seedStamp(), u"0abc"_s, 1, 2, {.ort = u"Hof"_s}));
        // Differs from d1 and d2 in its last number, so it is no duplicate and only moves.
        s.insert(WochenplanAufsichtenCompanion::insert(u"d3"_s, seedStamp(), u"0abc"_s, 1, 4));
        // Period 0: planning beside blanks. 1: alike blanks. 2: blanks of different subjects.
        // 3: a blank with material beside a blank. 4: blanks of different grade levels. 5: an unfinished one.
        entry(s, u"e1"_s, keeperMonday, 0, {.stundeId = u"L"_s});
        // e1 has a lesson, so both blanks beside it go, even e3 with its subject.
        entry(s, u"e2"_s, u"0abc_tag1"_s, 0);
        entry(s, u"e3"_s, u"0abc_tag1"_s, 0, {.fachId = u"F"_s});
        // Same subject and same class: one blank is enough, and e4 stays.
        entry(s, u"e4"_s, keeperMonday, 1, {.fachId = u"F"_s, .klasseId = u"K"_s});
        entry(s, u"e5"_s, u"0abc_tag1"_s, 1, {.fachId = u"F"_s, .klasseId = u"K"_s});
        // Blanks for F and G say different things, so neither may replace the other.
        entry(s, u"e6"_s, keeperMonday, 2, {.fachId = u"F"_s});
        entry(s, u"e7"_s, u"0abc_tag1"_s, 2, {.fachId = u"G"_s});
        entry(s, u"e8"_s, keeperMonday, 3);
        entry(s, u"e9"_s, u"0abc_tag1"_s, 3);
        // Live material keeps e8 although its own fields are blank. The material of e9 is deleted
        // and no longer protects it.
        s.insert(MaterialItemsCompanion::insert(u"m8"_s, seedStamp(), {.wochenplanItemId = u"e8"_s}));
        s.insert(MaterialItemsCompanion::insert(u"m9"_s, seedStamp(), {.deletedAt = seedStamp(), .wochenplanItemId = u"e9"_s}));
        entry(s, u"f1"_s, keeperMonday, 4, {.stufe = 5});
        entry(s, u"f2"_s, u"0abc_tag1"_s, 4, {.stufe = 6});
        entry(s, u"g1"_s, keeperMonday, 5);
        // g1 is on the keeper's day but blank; the unfinished mark makes g2 planning, so g1 goes.
        entry(s, u"g2"_s, u"0abc_tag1"_s, 5, {.nichtFertig = true});
        entry(s, u"gone"_s, u"0abc_tag1"_s, 6, {.deletedAt = seedStamp()});
    });
    foldTwice();

    job([&](Session& s) {
        const auto week = [&](const QString& id) { return stateOf(s, u"wochenplaene"_s, u"id"_s, id); };
        // Only the children changed, so the keeper's own row is not written.
        EXPECT_EQ(week(keeper), (State{true, keeper, false}));
        EXPECT_EQ(week(u"0abc"_s), (State{false, u"0abc"_s, true}));
        // Deleted long ago and therefore not stamped again, although its day was just moved away.
        EXPECT_EQ(week(u"zzz"_s), (State{false, u"zzz"_s, false}));

        const auto dayState = [&](const QString& id) { return stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, id); };
        // Stamped because its note grew; a keeper day whose note stays the same is left unwritten.
        EXPECT_EQ(dayState(keeperMonday), (State{true, keeper, true}));
        // A folded day is moved to the keeper week as well as deleted.
        EXPECT_EQ(dayState(u"0abc_tag1"_s), (State{false, keeper, true}));
        EXPECT_EQ(dayState(u"zzz_tag1"_s), (State{false, keeper, true}));
        EXPECT_EQ(dayState(u"0abc_tag2"_s), (State{true, keeper, true}));
        EXPECT_EQ(dayState(u"0abc_tag3"_s), (State{false, u"0abc"_s, false}));
        EXPECT_EQ(s.selectRows(db->wochenplanTage(), u"WHERE id = ?"_s, {keeperMonday})[0].notiz, u"Ausflug\n\nElternabend"_s);

        EXPECT_EQ(stateOf(s, u"sticker"_s, u"wochenplan_id"_s, u"st1"_s), (State{true, keeper, true}));
        EXPECT_EQ(stateOf(s, u"sticker"_s, u"wochenplan_id"_s, u"st2"_s), (State{false, u"0abc"_s, false}));
        EXPECT_EQ(stateOf(s, u"wochenplan_merkpunkte"_s, u"wochenplan_id"_s, u"mp"_s), (State{true, keeper, true}));
        EXPECT_EQ(stateOf(s, u"wochenplan_aufsichten"_s, u"wochenplan_id"_s, u"d1"_s), (State{false, keeper, true}));
        EXPECT_EQ(stateOf(s, u"wochenplan_aufsichten"_s, u"wochenplan_id"_s, u"d2"_s), (State{true, keeper, true}));
        EXPECT_EQ(stateOf(s, u"wochenplan_aufsichten"_s, u"wochenplan_id"_s, u"d3"_s), (State{true, keeper, true}));

        QStringList live, dropped;
        // Without this flag a vanished row would skip its check in the loop unnoticed.
        bool goneSeen = false;
        for (const auto& e : s.selectRows(db->wochenplanItems(), u"ORDER BY id"_s)) {
            if (e.id == u"gone") {
                goneSeen = true;
                EXPECT_EQ(e.tagId, u"0abc_tag1"_s);
                continue;
            }
            // Holds for dropped entries too: they are moved to the keeper day before or while they
            // are deleted.
            EXPECT_EQ(e.tagId, keeperMonday) << e.id.toStdString();
            (e.deletedAt ? dropped : live) << e.id;
        }
        EXPECT_TRUE(goneSeen);
        // One loser per contest: e2 and e3 to e1, e5 to e4, e9 to e8, g1 to g2.
        EXPECT_EQ(dropped, (QStringList{u"e2"_s, u"e3"_s, u"e5"_s, u"e9"_s, u"g1"_s}));
        EXPECT_EQ(live, (QStringList{u"e1"_s, u"e4"_s, u"e6"_s, u"e7"_s, u"e8"_s, u"f1"_s, u"f2"_s, u"g2"_s}));
    });
}

TEST_F(WeekTwinsTest, KeepersOfWeeksAndDaysWithoutDerivedIds) {
    job([](Session& s) {
        // A live row beside a soft-deleted one with the derived id: the live row keeps, and takes its children.
        s.insert(WochenplaeneCompanion::insert(u"wochenplan-2025-05"_s, seedStamp(), 2025, 5, {.deletedAt = seedStamp()}));
        // The derived id gives no precedence to a deleted row, so this live one keeps week 5.
        s.insert(WochenplaeneCompanion::insert(u"r"_s, seedStamp(), 2025, 5));
        day(s, u"spaet"_s, u"wochenplan-2025-05"_s, 2);
        // Two live rows, neither derived: the smaller id keeps. Their Monday rows are neither derived either.
        week(s, u"m"_s);
        // Inserted after "m" but smaller, so the choice cannot come from insertion order.
        week(s, u"k"_s);
        day(s, u"k1"_s, u"k"_s, 1, u"A"_s);
        day(s, u"m1"_s, u"m"_s, 1, u"B"_s);
        day(s, u"m1-alt"_s, u"k"_s, 1, u"nie"_s, seedStamp());  // its note is not joined, its entries move
        // Real planning under a deleted day: it must end up live under k1, the Monday that stays.
        entry(s, u"e"_s, u"m1-alt"_s, 0, {.hausaufgabeText = u"S. 4"_s});
    });
    foldTwice();
    job([&](Session& s) {
        EXPECT_EQ(stateOf(s, u"wochenplaene"_s, u"id"_s, u"r"_s), (State{true, u"r"_s, false}));
        EXPECT_EQ(stateOf(s, u"wochenplaene"_s, u"id"_s, u"wochenplan-2025-05"_s),
                  (State{false, u"wochenplan-2025-05"_s, false}));
        EXPECT_EQ(stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, u"spaet"_s), (State{true, u"r"_s, true}));
        EXPECT_EQ(stateOf(s, u"wochenplaene"_s, u"id"_s, u"m"_s), (State{false, u"m"_s, true}));
        EXPECT_EQ(stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, u"k1"_s), (State{true, u"k"_s, true}));
        EXPECT_EQ(stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, u"m1"_s), (State{false, u"k"_s, true}));
        // Already under the right week and already deleted, so there is nothing to write, although
        // its entry moved.
        EXPECT_EQ(stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, u"m1-alt"_s), (State{false, u"k"_s, false}));
        EXPECT_EQ(s.selectRows(db->wochenplanTage(), u"WHERE id = 'k1'"_s)[0].notiz, u"A\n\nB"_s);
        EXPECT_EQ(stateOf(s, u"wochenplan_items"_s, u"tag_id"_s, u"e"_s), (State{true, u"k1"_s, true}));
    });
}

// Both days already lie under the same week, so only days are folded. The derived day id wins over
// the smaller "b", and the trimmed notes are equal, which leaves the keeper's row with its seed
// time.
TEST_F(WeekTwinsTest, AlikeNotesLeaveTheKeeperDayUnwritten) {
    job([](Session& s) {
        week(s, u"wochenplan-2025-03"_s);
        day(s, u"wochenplan-2025-03_tag4"_s, u"wochenplan-2025-03"_s, 4, u"Ausflug"_s);
        day(s, u"b"_s, u"wochenplan-2025-03"_s, 4, u"  Ausflug\n"_s);
    });
    foldTwice();
    job([](Session& s) {
        EXPECT_EQ(stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, u"wochenplan-2025-03_tag4"_s),
                  (State{true, u"wochenplan-2025-03"_s, false}));
        EXPECT_EQ(stateOf(s, u"wochenplan_tage"_s, u"wochenplan_id"_s, u"b"_s), (State{false, u"wochenplan-2025-03"_s, true}));
    });
}

TEST_F(WeekTwinsTest, NothingToFoldWritesNothingAndAFailedCallerTakesAllBack) {
    // Not an empty database: the rows from SetUp are there, but none of them is a week.
    const QStringList empty = job([](Session& s) { return dumpRows(s); });
    await(WeekTwins(*db, [] { return foldStamp(); }).fold());
    EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), empty);

    // These two would fold, with "a" as the keeper, so the comparison at the end proves a rollback
    // and not merely idle code.
    job([](Session& s) {
        week(s, u"a"_s);
        week(s, u"b"_s);
    });
    const QStringList before = job([](Session& s) { return dumpRows(s); });
    EXPECT_THROW(job([&](Session& s) {
                     // The throw leaves the scope without a commit. If the fold committed by
                     // itself instead of joining the caller's transaction, "b" would stay deleted.
                     sql::Transaction tx(s);
                     WeekTwins(*db, [] { return foldStamp(); }).fold(s);
                     throw std::runtime_error("Abruf abgebrochen");
                 }),
                 std::runtime_error);
    EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), before);
}
