/*
 * Seeds a temporary database with subjects, areas, sequences, units, lessons and classes, runs
 * LibraryMerge over them and checks which rows survive, move to another parent or retire. The
 * origins map gives the merge a grade level and school year for each subject id. Most tests seed
 * in one job, merge in a second and read back in a third. Stamps serve as evidence throughout:
 * seed stamps lie in September 2025 and the merge clock stands at 1 October, so a row's updated_at
 * tells whether the merge stamped it. Retiring means setting deleted_at, so retired rows can still
 * be read by id.
 */
#include "data/services/database/library_merge.h"
#include "database_dump.h"
#include "database_fixture.h"

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// Seeds carry local stamps; everything the merge writes carries kMergeStamp.
DateTime t1() { return DateTime::local(2025, 9, 1, 8); }
// One day after t1(), so a row seeded with it is the more recently changed one. That decides the
// keeper only where the school years tie.
DateTime t2() { return DateTime::local(2025, 9, 2, 8); }
// The merge's stamp is expected in UTC with a trailing Z, unlike the seed stamps, which carry an
// offset. 14:00 local equals 12:00 UTC only where local time is two hours ahead, so the expected
// texts depend on the time zone of the test run.
const QString kMergeStamp = u"2025-10-01T12:00:00.000Z"_s;
Clock mergeClock() {
    return [] { return DateTime::local(2025, 10, 1, 14); };  // 12:00 UTC
}

// The two stamps that tell what happened to a row, compared as stored text. An empty deletedAt
// means the row is live. The defaulted comparison lets EXPECT_EQ check both at once, so a wrong
// updated_at fails even when the deletion state is right.
struct Stamps {
    QString updatedAt;
    std::optional<QString> deletedAt;
    bool operator==(const Stamps&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Stamps. Without it a failed comparison would not show the two stamps as readable text.
void PrintTo(const Stamps& s, std::ostream* os) { *os << s.updatedAt.toStdString() << " / " << s.deletedAt.value_or(u"live"_s).toStdString(); }

// The row must exist, retired or not, because the result is dereferenced without a check. The
// table name is pasted into the SQL since a placeholder can bind only values; the id is bound.
Stamps stampsOf(Session& s, const QString& table, const QString& id) {
    const auto r = s.selectFirst(u"SELECT updated_at, deleted_at FROM "_s + table + u" WHERE id = ?"_s, {id});
    return {r->text(u"updated_at"), r->optionalText(u"deleted_at")};
}

// The alias v lets one reader serve any column. Integers come back as text too, which is why the
// tests compare sort_index with strings such as "2". As in stampsOf, the row must exist.
QString textOf(Session& s, const QString& table, const QString& column, const QString& id) {
    return s.selectFirst(u"SELECT "_s + column + u" AS v FROM "_s + table + u" WHERE id = ?"_s, {id})->value(u"v").toString();
}

// The stored form of t1() and t2(): local time, a space, then the offset. A row that still shows
// one of these after a merge was not stamped by it.
const QString kSeedStamp1 = u"2025-09-01T08:00:00.000 +02:00"_s;
const QString kSeedStamp2 = u"2025-09-02T08:00:00.000 +02:00"_s;
// What a row retired by the merge looks like: updated_at and deleted_at both hold the merge's
// time.
const Stamps kMerged{kMergeStamp, kMergeStamp};

// Runs both steps in one transaction, with a single LibraryMerge. The report is taken before
// retireOldClasses(), so its counts are those of run() alone.
LibraryMergeReport merge(Session& s, const std::map<QString, FachOrigin>& origins) {
    return s.transaction([&] {
        LibraryMerge m(s, mergeClock());
        auto report = m.run(origins);
        m.retireOldClasses();
        return report;
    });
}

}  // namespace

// Adds the repeat run to the database fixture, so the tests that use mergeTwice() also check that
// a finished merge finds nothing left to do.
class LibraryMergeTest : public DatabaseFixture {
protected:
    // Runs the merge in a transaction, then again with a later clock: the second run must change nothing.
    LibraryMergeReport mergeTwice(const std::map<QString, FachOrigin>& origins) {
        const auto report = job([&](Session& s) { return merge(s, origins); });
        // The reference for the second run: every row as text, stamps included, so even a rewrite
        // that only touches updated_at shows up as a difference.
        const QStringList after = job([](Session& s) { return dumpRows(s); });
        const auto again = job([&](Session& s) {
            return s.transaction([&] {
                // With the first run's clock, a needless second write would store the same stamp
                // and go unnoticed. The origins stay the same and still name subjects that the
                // first run retired.
                LibraryMerge m(s, [] { return DateTime::local(2026, 1, 1); });
                auto r = m.run(origins);
                m.retireOldClasses();
                return r;
            });
        });
        EXPECT_TRUE(again.retiredCounts.empty());
        EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), after);
        return report;
    }
};

// The school year outranks the stamp: "alt" was changed later (t2) but belongs to 2023/2024, so
// "neu" from 2024/2025 is the keeper. The titles "Deutsch" and "deutsch " match despite case and
// the trailing space.
TEST_F(LibraryMergeTest, TheSubjectOfTheLatestSchoolYearTakesOverItsTwin) {
    job([](Session& s) {
        s.insert(FaecherCompanion::insert(u"alt"_s, t2(), {.title = u"Deutsch"_s}));
        s.insert(FaecherCompanion::insert(u"neu"_s, t1(), {.title = u"deutsch "_s}));
        s.insert(LernbereicheCompanion::insert(u"n0"_s, t1(), u"neu"_s, {.title = u"Lesen"_s, .sortIndex = 0}));
        s.insert(LernbereicheCompanion::insert(u"n1"_s, t1(), u"neu"_s, {.title = u"Schreiben"_s, .sortIndex = 1}));
        // The twin's areas sit at 0 and 5, with a gap, while the keeper's own occupy 0 and 1. The
        // soft-deleted aGone at 9 shows what happens to an area that was no longer live before the
        // merge.
        s.insert(LernbereicheCompanion::insert(u"a0"_s, t1(), u"alt"_s, {.title = u"Grammatik"_s, .sortIndex = 0}));
        s.insert(LernbereicheCompanion::insert(u"a5"_s, t1(), u"alt"_s, {.title = u"Rechtschreibung"_s, .sortIndex = 5}));
        s.insert(LernbereicheCompanion::insert(u"aGone"_s, t1(), u"alt"_s, {.deletedAt = t1(), .sortIndex = 9}));
        s.insert(AufwaermUebungenCompanion::insert(u"aue"_s, t1(), u"alt"_s));
        s.insert(LehrmittelCompanion::insert(u"buch"_s, t1(), u"alt"_s));
        s.insert(StundenplanSlotsCompanion::insert(u"slot"_s, t1(), 1, 0, {.fachId = u"alt"_s}));
        s.insert(WochenplaeneCompanion::insert(u"w"_s, t1(), 2025, 3));
        s.insert(WochenplanTageCompanion::insert(u"t"_s, t1(), u"w"_s, 1, DateTime::utc(2025, 1, 13)));
        s.insert(WochenplanItemsCompanion::insert(u"e"_s, t1(), u"t"_s, 0, {.fachId = u"alt"_s}));
        s.insert(WochenplanItemsCompanion::insert(u"eGone"_s, t1(), u"t"_s, 1, {.deletedAt = t1(), .fachId = u"alt"_s}));
        s.insert(HefteintraegeCompanion::insert(u"h"_s, t1(), u"alt"_s));
        s.insert(HefteintraegeCompanion::insert(u"hGone"_s, t1(), u"alt"_s, {.deletedAt = t1()}));
        s.insert(HefteintraegeCompanion::insert(u"hKeep"_s, t1(), u"neu"_s));
    });
    const auto report = mergeTwice({{u"alt"_s, {5, u"2023/2024"_s}}, {u"neu"_s, {5, u"2024/2025"_s}}});
    // Only the subject is counted. The hefteintraege row h retires along with it but does not
    // appear in the report, nor do rows that merely change their parent.
    EXPECT_EQ(report.retiredCounts, (std::map<QString, int>{{u"faecher"_s, 1}}));

    job([](Session& s) {
        EXPECT_EQ(stampsOf(s, u"faecher"_s, u"alt"_s), kMerged);
        EXPECT_EQ(stampsOf(s, u"faecher"_s, u"neu"_s), (Stamps{kSeedStamp1, std::nullopt}));  // grade level set, stamp kept
        // The seeds set no klassenstufe; the 5 comes from the origins and is written to the
        // retired twin as well.
        for (const QString& id : {u"alt"_s, u"neu"_s}) EXPECT_EQ(textOf(s, u"faecher"_s, u"klassenstufe"_s, id), u"5"_s);
        // The twin's live areas move behind the keeper's own, in their order.
        for (const auto& [id, sort] : {std::pair{u"a0"_s, u"2"_s}, {u"a5"_s, u"7"_s}}) {
            EXPECT_EQ(textOf(s, u"lernbereiche"_s, u"fach_id"_s, id), u"neu"_s);
            // The keeper's highest index is 1, so the offset is 2 and is added to each moved
            // area's own index: 0 + 2 = 2 and 5 + 2 = 7. The gap between the two survives.
            EXPECT_EQ(textOf(s, u"lernbereiche"_s, u"sort_index"_s, id), sort);
            EXPECT_EQ(stampsOf(s, u"lernbereiche"_s, id).updatedAt, kMergeStamp);
        }
        // A soft-deleted area stays with its retired subject, in contrast to the soft-deleted
        // wochenplan_items row below, which is pointed at the keeper.
        EXPECT_EQ(textOf(s, u"lernbereiche"_s, u"fach_id"_s, u"aGone"_s), u"alt"_s);
        // Everything else that named the twin names the keeper, soft-deleted rows too, with old stamps.
        for (const auto& [table, id] : {std::pair{u"aufwaerm_uebungen"_s, u"aue"_s}, {u"lehrmittel"_s, u"buch"_s},
                                        {u"stundenplan_slots"_s, u"slot"_s}, {u"wochenplan_items"_s, u"e"_s},
                                        {u"wochenplan_items"_s, u"eGone"_s}}) {
            EXPECT_EQ(textOf(s, table, u"fach_id"_s, id), u"neu"_s) << table.toStdString();
            EXPECT_EQ(stampsOf(s, table, id).updatedAt, kSeedStamp1) << table.toStdString();
        }
        // The twin's hefteintraege rows are retired, not handed over. hGone keeps its earlier
        // deletion stamp instead of getting the merge's, and the keeper's own row is untouched.
        EXPECT_EQ(stampsOf(s, u"hefteintraege"_s, u"h"_s), kMerged);
        EXPECT_EQ(stampsOf(s, u"hefteintraege"_s, u"hGone"_s), (Stamps{kSeedStamp1, kSeedStamp1}));
        EXPECT_EQ(stampsOf(s, u"hefteintraege"_s, u"hKeep"_s), (Stamps{kSeedStamp1, std::nullopt}));
    });
}

// Each case seeds two subjects, "a" and "b", and names the one that must stay live, or none when
// both do. The school year and the stamp never prevent a fold here; they only choose the keeper.
TEST_F(LibraryMergeTest, SubjectsFoldByGradeLevelAndTitleOnly) {
    struct Subject {
        QString title;
        std::optional<qint64> stufe;
        QString year;
        DateTime stamp;
    };
    struct Case {
        const char* what;
        Subject a, b;
        int survivors;        // live subjects afterwards
        const char* keeper;   // "a" or "b" when one survives
    };
    // Two missing grade levels count as equal, whereas blank titles do not fold even at the same
    // level. In the second case b wins by year although a has the later stamp; in the fourth the
    // years tie, so a's later stamp decides. An empty school year ranks below any given one: in
    // the last case 2019/2020 beats it despite the earlier stamp.
    const Case cases[] = {
        {"different grade levels", {u"Deutsch"_s, 5, u"2024/2025"_s, t1()}, {u"Deutsch"_s, 6, u"2024/2025"_s, t1()}, 2, nullptr},
        {"both without grade level", {u"Deutsch"_s, {}, u"2023/2024"_s, t2()}, {u"DEUTSCH"_s, {}, u"2024/2025"_s, t1()}, 1, "b"},
        {"blank titles", {u"  "_s, 5, u"2023/2024"_s, t1()}, {u""_s, 5, u"2024/2025"_s, t1()}, 2, nullptr},
        {"same year, later stamp", {u"Mathe"_s, 5, u"2024/2025"_s, t2()}, {u"Mathe"_s, 5, u"2024/2025"_s, t1()}, 1, "a"},
        {"no school year loses", {u"Mathe"_s, 5, u""_s, t2()}, {u"Mathe"_s, 5, u"2019/2020"_s, t1()}, 1, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto live = job([&](Session& s) {
            // The cases share one database and reuse the ids "a" and "b", so the rows of the case
            // before, retired ones included, have to go first.
            s.exec(u"DELETE FROM faecher"_s);
            s.insert(FaecherCompanion::insert(u"a"_s, c.a.stamp, {.title = c.a.title}));
            s.insert(FaecherCompanion::insert(u"b"_s, c.b.stamp, {.title = c.b.title}));
            merge(s, {{u"a"_s, {c.a.stufe, c.a.year}}, {u"b"_s, {c.b.stufe, c.b.year}}});
            QStringList ids;
            for (const auto& f : s.selectRows(db->faecher(), u"WHERE deleted_at IS NULL ORDER BY id"_s)) ids << f.id;
            return ids;
        });
        // ASSERT rather than EXPECT: it leaves the test on a wrong count, so front() below is not
        // reached with an empty list.
        ASSERT_EQ(live.size(), c.survivors);
        if (c.keeper) {
            EXPECT_EQ(live.front(), QString::fromLatin1(c.keeper));
        }
    }
}

// Everything hangs below one subject, so all school years tie and the later stamp picks the
// keeper: A1 over A2, S1 over S2, L5 over L6. Each of these pairs has titles that differ only in
// case or a leading space.
TEST_F(LibraryMergeTest, ChildrenOfOneTitleFoldLevelByLevel) {
    job([](Session& s) {
        s.insert(FaecherCompanion::insert(u"F"_s, t1(), {.title = u"Deutsch"_s}));
        s.insert(LernbereicheCompanion::insert(u"A1"_s, t2(), u"F"_s, {.title = u"Lesen"_s, .sortIndex = 0}));
        s.insert(LernbereicheCompanion::insert(u"A2"_s, t1(), u"F"_s, {.title = u" lesen"_s, .sortIndex = 1}));
        s.insert(HefteintraegeCompanion::insert(u"hA2"_s, t1(), u"A2"_s));
        s.insert(SequenzenCompanion::insert(u"S3"_s, t1(), u"A2"_s, {.title = u"Sagen"_s, .sortIndex = 0}));
        s.insert(SequenzenCompanion::insert(u"S1"_s, t2(), u"A1"_s, {.title = u"Märchen"_s, .sortIndex = 0}));
        s.insert(SequenzenCompanion::insert(u"S2"_s, t1(), u"A1"_s, {.title = u"märchen"_s, .sortIndex = 1}));
        // Units and lessons of S1 share the order 0 to 3.
        s.insert(EinheitenCompanion::insert(u"U1"_s, t2(), u"S1"_s, {.title = u"Einstieg"_s, .sortIndex = 0}));
        s.insert(StundenCompanion::insert(u"L1"_s, t2(), {.title = u"Gedicht"_s, .sortIndex = 1, .sequenzId = u"S1"_s}));
        s.insert(EinheitenCompanion::insert(u"U2"_s, t2(), u"S1"_s, {.title = u"Vertiefung"_s, .sortIndex = 2}));
        s.insert(StundenCompanion::insert(u"L2"_s, t2(), {.title = u"Test"_s, .sortIndex = 3, .sequenzId = u"S1"_s}));
        s.insert(EinheitenCompanion::insert(u"U3"_s, t1(), u"S2"_s, {.title = u"Abschluss"_s, .sortIndex = 0}));
        s.insert(EinheitenCompanion::insert(u"U4"_s, t1(), u"S2"_s, {.title = u"Spiel"_s, .sortIndex = 1}));
        s.insert(StundenCompanion::insert(u"L3"_s, t1(), {.title = u"Wiederholung"_s, .sortIndex = 2, .sequenzId = u"S2"_s}));
        // Two lessons of one title in one unit.
        s.insert(StundenCompanion::insert(u"L5"_s, t2(), {.title = u"Grimm"_s, .sortIndex = 0, .einheitId = u"U1"_s}));
        s.insert(StundenCompanion::insert(u"L6"_s, t1(), {.title = u"grimm"_s, .sortIndex = 1, .einheitId = u"U1"_s}));
        s.insert(MaterialItemsCompanion::insert(u"M5"_s, t1(), {.stundeId = u"L5"_s}));
        s.insert(MaterialItemsCompanion::insert(u"M6"_s, t1(), {.stundeId = u"L6"_s}));
        s.insert(StundenLinksCompanion::insert(u"K6"_s, t1(), u"web"_s, u"https://example.org"_s, {.stundeId = u"L6"_s}));
        s.insert(WochenplaeneCompanion::insert(u"w"_s, t1(), 2025, 3));
        s.insert(WochenplanTageCompanion::insert(u"t"_s, t1(), u"w"_s, 1, DateTime::utc(2025, 1, 13)));
        s.insert(WochenplanItemsCompanion::insert(u"E6"_s, t1(), u"t"_s, 0, {.stundeId = u"L6"_s}));
    });
    const auto report = mergeTwice({{u"F"_s, {5, u"2024/2025"_s}}});
    // One each for A2, S2 and L6. The hefteintraege and material_items rows that retire with them
    // are not counted.
    EXPECT_EQ(report.retiredCounts,
              (std::map<QString, int>{{u"lernbereiche"_s, 1}, {u"sequenzen"_s, 1}, {u"stunden"_s, 1}}));

    job([](Session& s) {
        EXPECT_EQ(stampsOf(s, u"lernbereiche"_s, u"A2"_s), kMerged);
        EXPECT_EQ(stampsOf(s, u"hefteintraege"_s, u"hA2"_s), kMerged);
        EXPECT_EQ(textOf(s, u"sequenzen"_s, u"lernbereich_id"_s, u"S3"_s), u"A1"_s);
        // A1 holds S1 at 0 and S2 at 1, so S3 arrives at 0 + 2 = 2. S2 still counts here although
        // it retires in the same run: areas are folded before the sequences inside them. With S2
        // already gone, S3 would land at 1.
        EXPECT_EQ(textOf(s, u"sequenzen"_s, u"sort_index"_s, u"S3"_s), u"2"_s);
        EXPECT_EQ(stampsOf(s, u"sequenzen"_s, u"S2"_s), kMerged);
        // The merged sequence's units land behind 0..3, its lessons behind those units.
        for (const auto& [id, sort] : {std::pair{u"U3"_s, u"4"_s}, {u"U4"_s, u"5"_s}}) {
            EXPECT_EQ(textOf(s, u"einheiten"_s, u"sequenz_id"_s, id), u"S1"_s);
            // S1's units and lessons together reach index 3, so the offset is 4: U3 goes from 0 to
            // 4 and U4 from 1 to 5.
            EXPECT_EQ(textOf(s, u"einheiten"_s, u"sort_index"_s, id), sort);
        }
        EXPECT_EQ(textOf(s, u"stunden"_s, u"sequenz_id"_s, u"L3"_s), u"S1"_s);
        // The moved units have pushed the highest index to 5, so the offset for lessons is 6 and
        // L3 goes from 2 to 8. Moving lessons before units would give other numbers.
        EXPECT_EQ(textOf(s, u"stunden"_s, u"sort_index"_s, u"L3"_s), u"8"_s);
        // The dropped lesson's week entries show the keeper; its material goes, its links stay.
        EXPECT_EQ(stampsOf(s, u"stunden"_s, u"L6"_s), kMerged);
        EXPECT_EQ(stampsOf(s, u"stunden"_s, u"L5"_s), (Stamps{kSeedStamp2, std::nullopt}));
        EXPECT_EQ(textOf(s, u"wochenplan_items"_s, u"stunde_id"_s, u"E6"_s), u"L5"_s);
        // Replacing the lesson of a week entry stamps the entry, unlike the change of fach_id in
        // the subject test, which leaves the old stamp in place.
        EXPECT_EQ(stampsOf(s, u"wochenplan_items"_s, u"E6"_s).updatedAt, kMergeStamp);
        EXPECT_EQ(stampsOf(s, u"material_items"_s, u"M6"_s), kMerged);
        EXPECT_EQ(stampsOf(s, u"material_items"_s, u"M5"_s), (Stamps{kSeedStamp1, std::nullopt}));
        EXPECT_EQ(stampsOf(s, u"stunden_links"_s, u"K6"_s), (Stamps{kSeedStamp1, std::nullopt}));
    });
}

// Position i in years becomes class "k<i>", and the same position in retired says whether it must
// be gone. The latest readable year among the classes sets the bar; a class with no year, an empty
// one or an unreadable one stays.
TEST_F(LibraryMergeTest, OnlyClassesOfEarlierSchoolYearsRetire) {
    struct Case {
        const char* what;
        std::vector<std::optional<QString>> years;
        std::vector<bool> retired;
    };
    const Case cases[] = {
        {"two years and none", {u"2023/2024"_s, u"2024/2025"_s, std::nullopt, u"2023/2024"_s, u""_s}, {true, false, false, true, false}},
        {"one year", {u"2024/2025"_s, u"2024/2025"_s, std::nullopt}, {false, false, false}},
        {"no year", {std::nullopt, u""_s}, {false, false}},
        // One year written two ways is one year; text order would retire the current classes.
        {"short and long labels", {u"2024/2025"_s, u"2024/25"_s, u"2023/24"_s}, {false, false, true}},
        {"unreadable label stays", {u"24/25"_s, u"2025/2026"_s, u"2024/2025"_s}, {false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto retired = job([&](Session& s) {
            s.exec(u"DELETE FROM klassen"_s);
            for (std::size_t i = 0; i < c.years.size(); ++i)
                s.insert(KlassenCompanion::insert(u"k%1"_s.arg(i), t1(), {.schuljahr = c.years[i]}));
            // Called without run() before it, so retiring classes depends neither on the origins
            // nor on a merge of subjects.
            s.transaction([&] { LibraryMerge(s, mergeClock()).retireOldClasses(); });
            std::vector<bool> out;
            // Sorting by id restores the order of the years list, which the comparison below
            // relies on. The ids sort as text, so this holds for up to ten classes: "k10" would
            // come before "k2".
            for (const auto& k : s.selectRows(db->klassen(), u"ORDER BY id"_s)) {
                out.push_back(k.deletedAt.has_value());
                if (k.deletedAt) {
                    // Both stamps come from one moment; retiring a class must not leave updated_at
                    // at its seed value.
                    EXPECT_EQ(k.updatedAt, *k.deletedAt);
                }
            }
            return out;
        });
        EXPECT_EQ(retired, c.retired);
    }
}

// Both labels mean the same year, so the comparison falls through to the stamp and "lang" wins
// with t2.
TEST_F(LibraryMergeTest, OneSchoolYearWrittenTwoWaysLeavesTheChoiceToTheStamp) {
    job([](Session& s) {
        s.insert(FaecherCompanion::insert(u"kurz"_s, t1(), {.title = u"Musik"_s}));
        s.insert(FaecherCompanion::insert(u"lang"_s, t2(), {.title = u"Musik"_s}));
    });
    // As text "2024/25" sorts after "2024/2025" and would win although it was changed earlier.
    mergeTwice({{u"kurz"_s, {3, u"2024/25"_s}}, {u"lang"_s, {3, u"2024/2025"_s}}});
    job([](Session& s) {
        EXPECT_EQ(stampsOf(s, u"faecher"_s, u"kurz"_s), kMerged);
        EXPECT_FALSE(stampsOf(s, u"faecher"_s, u"lang"_s).deletedAt);
    });
}

// The two subjects fold, having the same title, grade level and empty year, so the merge has real
// changes to lose. If run() committed by itself, they would survive the exception and the dumps
// would differ.
TEST_F(LibraryMergeTest, AFailingCallerTransactionTakesTheMergeBack) {
    job([](Session& s) {
        s.insert(FaecherCompanion::insert(u"a"_s, t1(), {.title = u"Kunst"_s}));
        s.insert(FaecherCompanion::insert(u"b"_s, t2(), {.title = u"Kunst"_s}));
    });
    const QStringList before = job([](Session& s) { return dumpRows(s); });
    EXPECT_THROW(job([](Session& s) {
                     // Never committed: the throw destroys tx on the way out, and that rolls the
                     // merge back. The exception then has to reach the waiting test through job()
                     // for EXPECT_THROW to see it.
                     sql::Transaction tx(s);
                     LibraryMerge(s, mergeClock()).run({{u"a"_s, {5, u""_s}}, {u"b"_s, {5, u""_s}}});
                     throw std::runtime_error("Wiederherstellen abgebrochen");
                 }),
                 std::runtime_error);
    EXPECT_EQ(job([](Session& s) { return dumpRows(s); }), before);
}

// Two school years of one subject, large enough that the lookup of every node's school year grows many
// times while it is filled. The older year's rows carry the later stamps, so only the inherited year can
// make the newer year's node the keeper at every level.
TEST_F(LibraryMergeTest, ALargeLibraryKeepsTheLatestYearAtEveryLevel) {
    // Per tree this makes 6 areas, 30 sequences, 120 units and 1,230 lessons, or 1,387 nodes with
    // the subject. Being static, the constants can be used in the lambda that captures nothing.
    static constexpr int kAreas = 6, kSequences = 5, kUnits = 4, kLessons = 10;
    job([](Session& s) {
        // One transaction for the thousands of inserts; otherwise SQLite would commit each one
        // separately, which is far slower.
        s.transaction([&] {
            // Both trees get the same titles and indexes, so every node has exactly one
            // counterpart. Ids are built from the path, as in "alt-0-3-2-7", which keeps the
            // tree's name at the front for the LIKE checks at the end.
            for (const auto& [tree, stamp] : {std::pair{u"neu"_s, t1()}, {u"alt"_s, t2()}}) {
                s.insert(FaecherCompanion::insert(tree, stamp, {.title = u"Deutsch"_s}));
                for (int a = 0; a < kAreas; ++a) {
                    const QString area = u"%1-%2"_s.arg(tree).arg(a);
                    s.insert(LernbereicheCompanion::insert(area, stamp, tree, {.title = u"Bereich %1"_s.arg(a), .sortIndex = a}));
                    for (int q = 0; q < kSequences; ++q) {
                        const QString sequence = u"%1-%2"_s.arg(area).arg(q);
                        s.insert(SequenzenCompanion::insert(sequence, stamp, area, {.title = u"Sequenz %1"_s.arg(q), .sortIndex = q}));
                        // One lesson hangs directly on the sequence, at index 4 behind its units 0
                        // to 3, so lessons are folded under both kinds of parent.
                        s.insert(StundenCompanion::insert(sequence + u"-L"_s, stamp,
                                                          {.title = u"Überblick"_s, .sortIndex = kUnits, .sequenzId = sequence}));
                        for (int u = 0; u < kUnits; ++u) {
                            const QString unit = u"%1-%2"_s.arg(sequence).arg(u);
                            s.insert(EinheitenCompanion::insert(unit, stamp, sequence, {.title = u"Einheit %1"_s.arg(u), .sortIndex = u}));
                            for (int l = 0; l < kLessons; ++l)
                                s.insert(StundenCompanion::insert(u"%1-%2"_s.arg(unit).arg(l), stamp,
                                                                  {.title = u"Stunde %1"_s.arg(l), .sortIndex = l, .einheitId = unit}));
                        }
                    }
                }
            }
        });
    });
    const auto report = mergeTwice({{u"alt"_s, {5, u"2023/2024"_s}}, {u"neu"_s, {5, u"2024/2025"_s}}});
    constexpr int kSequenceCount = kAreas * kSequences;
    // The whole older tree retires and nothing else. For lessons that is 30 * (4 * 10 + 1) =
    // 1,230, the 1 being the lesson directly on each sequence.
    EXPECT_EQ(report.retiredCounts, (std::map<QString, int>{{u"faecher"_s, 1},
                                                            {u"lernbereiche"_s, kAreas},
                                                            {u"sequenzen"_s, kSequenceCount},
                                                            {u"einheiten"_s, kSequenceCount * kUnits},
                                                            {u"stunden"_s, kSequenceCount * (kUnits * kLessons + 1)}}));
    job([](Session& s) {
        for (const QString& table : {u"faecher"_s, u"lernbereiche"_s, u"sequenzen"_s, u"einheiten"_s, u"stunden"_s}) {
            SCOPED_TRACE(table.toStdString());
            const auto count = [&](const QString& where) {
                return s.selectFirst(u"SELECT COUNT(*) AS n FROM "_s + table + u" WHERE "_s + where)->integer(u"n");
            };
            // The counts alone would also fit if some older nodes had won over their newer
            // counterparts. These two checks rule that out: no "alt" row is live and no "neu" row
            // is retired, in any of the five tables.
            EXPECT_EQ(count(u"deleted_at IS NULL AND id LIKE 'alt%'"_s), 0);
            EXPECT_EQ(count(u"deleted_at IS NOT NULL AND id LIKE 'neu%'"_s), 0);
        }
    });
}
