/*
 * Seeds timetable slots that occupy the same cell, folds them and checks which row stays live,
 * which display values it ends with and which rows were written. The fixture first stores the
 * subjects and the class that the slots refer to. Each table case then replaces the slots, folds
 * them inside a transaction and compares the rows with a reading taken before; a second fold must
 * leave the dump unchanged. The last test lets a caller's transaction fail after the fold, then
 * folds through the overload that takes no session.
 */
#include "data/services/database/timetable_twins.h"
#include "database_dump.h"
#include "database_fixture.h"

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Seed times lie a month before foldStamp, so an updated_at equal to foldStamp can only come from
// the fold.
DateTime seedStamp(int minute) { return DateTime::local(2025, 9, 1, 8, minute); }
DateTime foldStamp() { return DateTime::local(2025, 10, 1, 14); }

struct Slot {
    QString id;
    int minute = 0;  // of the seed stamp: later is newer
    // The id and updated_at are laid over these values when the slot is inserted, so a case sets
    // neither here.
    StundenplanSlotsCompanion fields;
};

// The cases fill this by position: a row ending in false, true is no double period but was written
// by the fold.
struct Outcome {
    QString id;
    bool live;
    QString title;
    std::optional<qint64> color;
    bool isDoppelstunde;
    bool written;  // updated_at is the folding time
};

// Null means the case says nothing about this slot, which the test takes as a demand that it stays
// unchanged. The pointer leads into the case's own vector and lives as long as that does.
const Outcome* find(const std::vector<Outcome>& outcomes, const QString& id) {
    for (const auto& o : outcomes)
        if (o.id == id) return &o;
    return nullptr;
}

}  // namespace

class TimetableTwinsTest : public DatabaseFixture {
protected:
    void SetUp() override {
        job([](Session& s) {
            // Slots name these rows in fachId and klasseId, so they go in before a test seeds its
            // first slot.
            s.insert(FaecherCompanion::insert(u"mathe"_s, seedStamp(0)));
            s.insert(FaecherCompanion::insert(u"kunst"_s, seedStamp(0)));
            s.insert(KlassenCompanion::insert(u"5a"_s, seedStamp(0)));
        });
    }

    // The fold works on the caller's session inside the caller's transaction. It takes the time
    // from the function passed in, which makes the written stamp predictable.
    void foldInTransaction() {
        job([&](Session& s) { s.transaction([&] { TimetableTwins(*db, [] { return foldStamp(); }).fold(s); }); });
    }
};

TEST_F(TimetableTwinsTest, TheSmallestIdKeepsTheNewestDisplayValues) {
    const StundenplanSlotsCompanion cell{.title = u"Mathe"_s, .color = 0xFF0000FF, .weekday = 1, .position = 2,
                                         .fachId = u"mathe"_s, .klasseId = u"5a"_s};
    struct Case {
        const char* what;
        std::vector<Slot> seeds;
        std::vector<Outcome> outcomes;  // slots not named here stay as they were
    };
    // In the first case b (minute 5) is newer than a (minute 1): a stays because its id is smaller
    // and takes b's title, colour and double period, while b is soft-deleted with its own values
    // intact. In the tie a and c both stand at minute 5, so a keeps "Mathe" and is not written; b
    // and c are.
    const Case cases[] = {
        {"newest title, colour and double period move to the keeper",
         {{u"b"_s, 5, cell.copyWith({.title = u"Mathe (neu)"_s, .color = 0xFF00FF00, .isDoppelstunde = true})},
          {u"a"_s, 1, cell}},
         {{u"a"_s, true, u"Mathe (neu)"_s, 0xFF00FF00, true, true}, {u"b"_s, false, u"Mathe (neu)"_s, 0xFF00FF00, true, true}}},
        {"the newest agrees with the keeper: the keeper is not written",
         {{u"a"_s, 1, cell}, {u"b"_s, 5, cell}},
         {{u"a"_s, true, u"Mathe"_s, 0xFF0000FF, false, false}, {u"b"_s, false, u"Mathe"_s, 0xFF0000FF, false, true}}},
        {"a newest colour of NULL clears the keeper's",
         {{u"a"_s, 1, cell}, {u"b"_s, 5, cell.copyWith({.color = std::nullopt})}},
         {{u"a"_s, true, u"Mathe"_s, std::nullopt, false, true}, {u"b"_s, false, u"Mathe"_s, std::nullopt, false, true}}},
        {"three twins; a tie with the keeper keeps its values",
         {{u"c"_s, 5, cell.copyWith({.title = u"C"_s})}, {u"a"_s, 5, cell}, {u"b"_s, 1, cell.copyWith({.title = u"B"_s})}},
         {{u"a"_s, true, u"Mathe"_s, 0xFF0000FF, false, false}, {u"b"_s, false, u"B"_s, 0xFF0000FF, false, true},
          {u"c"_s, false, u"C"_s, 0xFF0000FF, false, true}}},
        {"free-text slots are twins only with equal titles",
         {{u"a"_s, 1, {.title = u"AG"_s, .weekday = 1, .position = 0}},
          {u"b"_s, 5, {.title = u"AG"_s, .weekday = 1, .position = 0}},
          {u"c"_s, 5, {.title = u"Chor"_s, .weekday = 1, .position = 0}},
          {u"d"_s, 5, {.title = u"ag"_s, .weekday = 1, .position = 0}}},
         {{u"a"_s, true, u"AG"_s, std::nullopt, false, false}, {u"b"_s, false, u"AG"_s, std::nullopt, false, true}}},
        {"week type, grade level, class and special period set slots apart",
         {{u"a"_s, 1, cell},
          {u"b"_s, 5, cell.copyWith({.wochentyp = u"A"_s})},
          {u"c"_s, 5, cell.copyWith({.stufe = 3})},
          {u"d"_s, 5, cell.copyWith({.stufe = 4})},
          {u"e"_s, 5, cell.copyWith({.klasseId = std::nullopt})},
          {u"f"_s, 5, cell.copyWith({.sonderstundeId = u"x"_s})},
          {u"g"_s, 5, cell.copyWith({.position = 3})}},
         {}},
        {"a soft-deleted twin takes no part",
         {{u"a"_s, 1, cell}, {u"b"_s, 5, cell.copyWith({.deletedAt = seedStamp(6), .title = u"weg"_s})}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        job([&](Session& s) {
            // Rows are removed for good, not soft-deleted, so slots of the previous case cannot
            // mix with the new ones.
            s.exec(u"DELETE FROM stundenplan_slots"_s);
            for (const Slot& slot : c.seeds)
                s.insert(slot.fields.copyWith({.id = slot.id, .updatedAt = seedStamp(slot.minute)}));
        });
        const auto before = job([&](Session& s) { return s.selectRows(db->stundenplanSlots()); });
        foldInTransaction();
        const auto after = job([&](Session& s) { return s.selectRows(db->stundenplanSlots()); });
        // Folding marks rows as deleted but removes none. The loop pairs both readings by index,
        // so it needs equal counts and the same order.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            const StundenplanSlotRow& row = after[i];
            SCOPED_TRACE(row.id.toStdString());
            const Outcome* expected = find(c.outcomes, row.id);
            if (!expected) {
                EXPECT_EQ(row.toString(), before[i].toString());
                continue;
            }
            EXPECT_EQ(!row.deletedAt, expected->live);
            EXPECT_EQ(row.title, expected->title);
            EXPECT_EQ(row.color, expected->color);
            EXPECT_EQ(row.isDoppelstunde, expected->isDoppelstunde);
            // Checked in both directions: a slot expected to be unwritten must not carry the
            // folding time.
            EXPECT_EQ(row.updatedAt == foldStamp(), expected->written);
            // Slots seeded as deleted have no outcome and never get here, so a deletion seen here
            // was made by the fold.
            if (row.deletedAt) {
                EXPECT_EQ(*row.deletedAt, foldStamp());
            }
            // Nothing else of a slot changes.
            EXPECT_EQ(row.copyWith({.updatedAt = before[i].updatedAt, .deletedAt = before[i].deletedAt, .title = before[i].title,
                                    .color = before[i].color, .isDoppelstunde = before[i].isDoppelstunde}),
                      before[i]);
        }
        // A second run finds no twins left.
        const QStringList folded = job([](Session& s) { return dumpRows(s); });
        foldInTransaction();
        EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), folded);
    }
}

TEST_F(TimetableTwinsTest, BreakDutiesStayAndARolledBackCallerLeavesNothing) {
    job([](Session& s) {
        for (const QString& id : {u"a"_s, u"b"_s}) {
            // Both slots share day, position and subject; a is older (minute 1 against 2) but has
            // the smaller id. The duties are just as alike, yet both must survive.
            s.insert(StundenplanSlotsCompanion::insert(id, seedStamp(id == u"a" ? 1 : 2), 1, 0, {.fachId = u"kunst"_s}));
            s.insert(StundenplanAufsichtenCompanion::insert(id, seedStamp(1), 1, 2, {.ort = u"Hof"_s}));
        }
    });
    const QStringList before = job([](Session& s) { return dumpRows(s); });
    EXPECT_THROW(job([&](Session& s) {
                     // The exception leaves this scope before any commit, so the destructor of tx
                     // has to take back what the fold wrote.
                     sql::Transaction tx(s);
                     TimetableTwins(*db, [] { return foldStamp(); }).fold(s);
                     throw std::runtime_error("Abruf abgebrochen");
                 }),
                 std::runtime_error);
    EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), before);

    // The rollback brought both twins back, so this run finds the same pair again.
    await(TimetableTwins(*db, [] { return foldStamp(); }).fold());
    const auto [timetable, duties] = job([&](Session& s) {
        return std::pair{s.selectRows(db->stundenplanSlots(), u"WHERE deleted_at IS NULL"_s),
                         s.selectRows(db->stundenplanAufsichten(), u"WHERE deleted_at IS NULL"_s)};
    });
    ASSERT_EQ(timetable.size(), 1u);
    EXPECT_EQ(timetable[0].id, u"a"_s);
    EXPECT_EQ(duties.size(), 2u);
}
