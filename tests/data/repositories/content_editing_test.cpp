/*
 * Checks how the content tree is edited: adding, colouring, copying, moving, reordering, renaming
 * and removing nodes. Tests mostly seed rows through the fixture, call the repository and read the
 * stored rows back to compare parents, sort indexes and stamps. The clock stands still until
 * tick() moves it, so a stamp tells which step wrote a row. Refused calls are also checked by
 * counting statements or rows, and change signals show how many reports an edit causes. The copy
 * and move tests share one seeded Lernbereich with live and removed parts.
 */
#include "content_fixture.h"
#include "data/repositories/query_support.h"
#include "domain/subject_palette.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

using L = ContentLevel;

namespace {

// Colours are compared as 64-bit numbers, since an opaque value such as 0xFF123456 does not fit a
// signed 32-bit integer.
qint64 argb(SubjectColor c) { return qint64(c.argb()); }

}  // namespace

class ContentEditingTest : public ContentFixture {
protected:
    // Waits for the repository to finish, so the new row can be read as soon as the id is
    // returned.
    QString add(L level, const QString& title, ContentRepository::NewNode n = {}) {
        return await(repository().add(level, title, std::move(n)));
    }
    template <class Table>
    qint64 sortIndexOf(const Table& table, const QString& id) {
        return row(table, id).sortIndex;
    }
};

TEST_F(ContentEditingTest, AddedNodesGoAfterTheirLiveSiblingsAndCarryTheirLevelsColumns) {
    // Subjects are numbered within their grade level.
    fach(u"a"_s, 5, 0);
    fach(u"b"_s, 5, 1);
    fach(u"c"_s, 5, 4);
    fach(u"d"_s, 5, 7);
    removeRow(L::fach, u"d"_s);
    fach(u"none"_s, std::nullopt, 3);
    // The live subjects of grade 5 have indexes 0, 1 and 4, so the new one gets 5. Counting
    // siblings would give 3, and including the removed d at 7 would give 8.
    const QString grade5 = add(L::fach, u"Kunst"_s, {.color = 0xFF123456, .stufe = 5});
    EXPECT_EQ(sortIndexOf(db().faecher(), grade5), 5);
    EXPECT_EQ(row(db().faecher(), grade5).klassenstufe, 5);
    EXPECT_EQ(row(db().faecher(), grade5).color, 0xFF123456);
    EXPECT_EQ(sortIndexOf(db().faecher(), add(L::fach, u"Sport"_s, {.stufe = 6})), 0);
    // Subjects without a grade form a group of their own: its one member sits at 3, so the next
    // gets 4.
    EXPECT_EQ(sortIndexOf(db().faecher(), add(L::fach, u"Religion"_s, {})), 4);

    // Classes count across all school years.
    klasse(u"k1"_s, u"2023/2024"_s, u""_s, 6);
    klasse(u"k2"_s, u"2024/2025"_s, u""_s, 2);
    // The highest index is 6, in a different school year, so this class gets 7. The grades 6, 5, 6
    // are stored sorted and without the duplicate.
    const QString k = add(L::klasse, u"5b"_s, {.schuljahr = u"2025/2026"_s, .stufen = {6, 5, 6}});
    const KlasseRow klasseRow = row(db().klassen(), k);
    EXPECT_EQ(klasseRow.sortIndex, 7);
    EXPECT_EQ(klasseRow.schuljahr, u"2025/2026"_s);
    EXPECT_EQ(klasseRow.stufen, u"5,6"_s);
    EXPECT_EQ(klasseRow.title, u"5b"_s);
    EXPECT_EQ(klasseRow.updatedAt, *now);
    EXPECT_FALSE(klasseRow.color);

    // Units and direct lessons of a Sequenz share one sequence; lessons of a unit count only that unit.
    node(L::lernbereich, u"lb"_s, u"a"_s);
    node(L::sequenz, u"seq"_s, u"lb"_s);
    node(L::einheit, u"e0"_s, u"seq"_s, 0);
    node(L::einheit, u"e1"_s, u"seq"_s, 1);
    directLesson(u"d2"_s, u"seq"_s, 2);
    node(L::stunde, u"s5"_s, u"e0"_s, 5);
    // Under seq the units take 0 and 1 and the direct lesson 2, so the new unit gets 3. Lesson s5
    // belongs to e0 and its index 5 plays no part.
    const QString unit = add(L::einheit, u"Neu"_s, {.parentId = u"seq"_s});
    EXPECT_EQ(sortIndexOf(db().einheiten(), unit), 3);
    EXPECT_EQ(row(db().einheiten(), unit).sequenzId, u"seq"_s);
    await(repository().remove(unit, L::einheit));  // removed siblings do not count
    // A lesson can hang under a Sequenz or a unit, so parentLevel says which parent column gets
    // the id. Index 3 is used again because the unit that held it has just been removed.
    const QString direct = add(L::stunde, u"Direkt"_s, {.parentId = u"seq"_s, .parentLevel = L::sequenz});
    const StundeRow directRow = row(db().stunden(), direct);
    EXPECT_EQ(directRow.sortIndex, 3);
    EXPECT_EQ(directRow.sequenzId, u"seq"_s);
    EXPECT_FALSE(directRow.einheitId);
    const QString inUnit = add(L::stunde, u"In e1"_s, {.parentId = u"e1"_s, .parentLevel = L::einheit});
    EXPECT_EQ(sortIndexOf(db().stunden(), inUnit), 0);
    EXPECT_EQ(row(db().stunden(), inUnit).einheitId, u"e1"_s);
    // No parentLevel is given here, and the lesson still counts as a child of the unit: it follows
    // s5 at 5 and gets 6.
    EXPECT_EQ(sortIndexOf(db().stunden(), add(L::stunde, u"In e0"_s, {.parentId = u"e0"_s})), 6);

    // A parent whose only child is removed starts at 0 again.
    removeRow(L::sequenz, u"seq"_s);
    EXPECT_EQ(sortIndexOf(db().sequenzen(), add(L::sequenz, u"S"_s, {.parentId = u"lb"_s})), 0);
    EXPECT_EQ(sortIndexOf(db().lernbereiche(), add(L::lernbereich, u"LB"_s, {.parentId = u"a"_s})), 1);
}

TEST_F(ContentEditingTest, AddsSentTogetherNeverShareAnIndexAndAMissingParentWritesNothing) {
    fach(u"f"_s, 5);
    // Both adds are sent before either is awaited. Finding the highest index and inserting the row
    // must therefore not interleave between them, or both lessons of the race would be the same
    // index 0.
    auto first = repository().add(L::lernbereich, u"A"_s, {.parentId = u"f"_s});
    auto second = repository().add(L::lernbereich, u"B"_s, {.parentId = u"f"_s});
    EXPECT_EQ(sortIndexOf(db().lernbereiche(), await(first)), 0);
    EXPECT_EQ(sortIndexOf(db().lernbereiche(), await(second)), 1);

    const qint64 before = rowCount();
    for (L level : {L::lernbereich, L::sequenz, L::einheit, L::stunde}) {
        // Only statements run inside the lambda are counted, so zero means the missing parent is
        // noticed before the database is asked.
        const quint64 statements = statementsOf([&] {
            EXPECT_EQ(failureOf<repo::ArgumentError>(repository().add(level, u"X"_s, {})).name(), u"parentId"_s);
        });
        EXPECT_EQ(statements, 0u);
    }
    EXPECT_EQ(rowCount(), before);
}

TEST_F(ContentEditingTest, ColourForNewSubjectKeepsANamesColourElseTakesTheFirstUnusedOfTheGrade) {
    // No subjects: the first colour; an added subject without colour takes the proposal.
    EXPECT_EQ(await(repository().colourForNewSubject(u"Mathe"_s, 5)), argb(SubjectColor::blau));
    const QString added = add(L::fach, u"Mathe"_s, {.stufe = 5});
    EXPECT_EQ(row(db().faecher(), added).color, argb(SubjectColor::blau));

    fach(u"b5"_s, 5, 1, argb(SubjectColor::tuerkis), u"Biologie"_s);
    fach(u"g7"_s, 7, 0, 0xFF445566, u"Geschichte"_s);
    fach(u"plain"_s, 7, 1, std::nullopt, u"Musik"_s);
    // The ticks give musik6 an earlier stamp than musik8, so the two coloured subjects named Musik
    // differ in age and the expected answer is definite.
    tick();
    fach(u"musik6"_s, 6, 0, argb(SubjectColor::rot), u"musik"_s);
    tick();
    fach(u"musik8"_s, 8, 0, argb(SubjectColor::gelb), u"Musik"_s);

    // The name is looked up first, ignoring case and surrounding spaces, and across grades. Only
    // when that finds no colour does the grade matter: Erdkunde is unknown, so grade 9, which has
    // no subjects, gives the first colour, while grade 5 gives the first one not yet used there.
    const struct {
        QString title;
        std::optional<int> grade;
        qint64 expected;
    } cases[] = {
        {u"  geschichte "_s, 5, 0xFF445566},         // the name's colour, in any grade
        {u"Geschichte"_s, std::nullopt, 0xFF445566},
        {u"Erdkunde"_s, 5, argb(SubjectColor::himmelblau)},  // grade 5 uses blau and tuerkis
        {u"Erdkunde"_s, 9, argb(SubjectColor::blau)},
        {u"MUSIK"_s, 5, argb(SubjectColor::rot)},     // the colourless one is passed over; the oldest coloured one answers
    };
    for (const auto& c : cases)
        EXPECT_EQ(await(repository().colourForNewSubject(c.title, c.grade)), c.expected) << c.title.toStdString();

    // All 16 plus one other in use (17 distinct): position 17 mod 16 = 1.
    for (int i = 0; i < 16; ++i) fach(u"x%1"_s.arg(i), 10, i, argb(SubjectColor::values()[i]), u"X%1"_s.arg(i));
    fach(u"other"_s, 10, 16, 0xFF010203, u"Anders"_s);
    // The colour outside the palette counts as used too. With the 16 palette colours alone the
    // position would be 16 mod 16 = 0, which is blau.
    EXPECT_EQ(await(repository().colourForNewSubject(u"Neu"_s, 10)), argb(SubjectColor::himmelblau));
}

// Adds the seeded tree that the copy and move tests start from; each test calls seedLernbereich()
// itself before it takes row counts or attaches a signal spy.
class ContentCopyTest : public ContentEditingTest {
protected:
    // Fach f: Lernbereich lb with notebook entries (one removed); Sequenz seq (Einheit e1 at 0 with lessons
    // s1, s2; a removed Einheit; direct lesson d at 1); a removed Sequenz. s1 has a ticked and an unticked
    // material, a removed one, a link, a removed link and a notebook entry; it is planned and carried out.
    void seedLernbereich() {
        fach(u"f"_s, 5);
        fach(u"g"_s, 5, 1);
        node(L::lernbereich, u"lb"_s, u"f"_s, 0);
        // Gives g a Lernbereich at index 0, so a copy pasted there must land at 1.
        node(L::lernbereich, u"lbOther"_s, u"g"_s, 0);
        node(L::sequenz, u"seq"_s, u"lb"_s, 0);
        node(L::sequenz, u"seqGone"_s, u"lb"_s, 1);
        removeRow(L::sequenz, u"seqGone"_s);
        node(L::einheit, u"e1"_s, u"seq"_s, 0);
        // The removed unit has a higher index than its live siblings at 0 and 1. A new entry must
        // get 2, and would get 3 if removed rows counted.
        node(L::einheit, u"eGone"_s, u"seq"_s, 2);
        removeRow(L::einheit, u"eGone"_s);
        directLesson(u"d"_s, u"seq"_s, 1);
        node(L::stunde, u"s1"_s, u"e1"_s, 0);
        node(L::stunde, u"s2"_s, u"e1"_s, 1);
        job([t = *now](sql::Session& s) {
            // Fills many columns of s1, so that the comparison of the whole row later on notices a
            // column the copy loses. The two planning marks are set because the copy must drop
            // them.
            s.update(StundenCompanion{.color = std::optional<qint64>(0xFF00FF00), .inhaltDelta = u"[{\"insert\":\"x\\n\"}]"_s,
                                      .fachbegriffe = u"Bruch"_s, .geplant = true, .durchgefuehrt = true, .isDoppelstunde = true},
                     u"id = 's1'"_s);
            s.update(EinheitenCompanion{.selectedForPrinting = false}, u"id = 'e1'"_s);
            s.update(SequenzenCompanion{.bearbeitungAbgeschlossen = true}, u"id = 'seq'"_s);
            s.insert(MaterialItemsCompanion::insert(u"m1"_s, t, {.stundeId = u"s1"_s, .material = u"Schere"_s, .erledigt = true,
                                                                 .art = u"besorgen"_s, .sortIndex = 0}));
            s.insert(MaterialItemsCompanion::insert(u"m2"_s, t, {.stundeId = u"s1"_s, .material = u"AB"_s, .sortIndex = 1}));
            s.insert(MaterialItemsCompanion::insert(u"m3"_s, t, {.deletedAt = t, .stundeId = u"s1"_s, .material = u"Alt"_s}));
            s.insert(StundenLinksCompanion::insert(u"l1"_s, t, u"web"_s, u"https://example.org"_s,
                                                   {.stundeId = u"s1"_s, .titel = u"Beispiel"_s, .sortIndex = 2}));
            s.insert(StundenLinksCompanion::insert(u"l2"_s, t, u"web"_s, u"https://alt.example.org"_s,
                                                   {.deletedAt = t, .stundeId = u"s1"_s}));
            // Notebook entries refer to their element by id alone, whatever its level: h1 and h2
            // belong to the Lernbereich, h3 to a lesson. A copy has to collect them at both
            // levels.
            s.insert(HefteintraegeCompanion::insert(u"h1"_s, t, u"lb"_s, {.delta = u"[]"_s, .plainText = u"Merksatz"_s}));
            s.insert(HefteintraegeCompanion::insert(u"h2"_s, t, u"lb"_s, {.deletedAt = t, .plainText = u"Alt"_s}));
            s.insert(HefteintraegeCompanion::insert(u"h3"_s, t, u"s1"_s, {.plainText = u"Zur Stunde"_s}));
        });
    }
};

TEST_F(ContentCopyTest, ALernbereichIsCopiedWholeWithOneStampAndOneReport) {
    seedLernbereich();
    // Moves the clock an hour past the seeding, so rows written by the copy can be found by their
    // stamp alone.
    const DateTime stamp = tick(3600);
    // Attached after seeding, so that it counts only the reports of the copy.
    QSignalSpy reports(&db(), &sql::Database::tablesChanged);
    const QString copy = await(repository().copyNode(u"lb"_s, L::lernbereich, u"f"_s, L::fach));
    EXPECT_EQ(reports.count(), 1);

    const LernbereichRow top = row(db().lernbereiche(), copy);
    EXPECT_EQ(top.title, u"lb (Kopie)"_s);  // pasted under its own parent
    EXPECT_EQ(top.sortIndex, 1);
    EXPECT_EQ(top.fachId, u"f"_s);

    // The copied tree, read back through the repository.
    const auto sequences = await(repository().children(L::sequenz, {.parentId = copy}));
    ASSERT_EQ(sequences.size(), 1);
    const ContentNode seq = sequences[0];
    EXPECT_NE(seq.id, u"seq"_s);
    EXPECT_EQ(seq.title, u"seq"_s);
    const auto contents = await(repository().sequenzContents(seq.id));
    // The unit e1 and the direct lesson d arrive; the removed unit eGone is left behind.
    ASSERT_EQ(contents.size(), 2);
    EXPECT_EQ(contents[0].level, L::einheit);
    EXPECT_EQ(contents[0].node.title, u"e1"_s);
    EXPECT_EQ(contents[1].level, L::stunde);
    // Below the top node the copies keep their indexes, so d stays at 1. Only the top node is
    // numbered anew among its siblings.
    EXPECT_EQ(contents[1].node.sortIndex, 1);
    const auto lessons = await(repository().children(L::stunde, {.parentId = contents[0].node.id}));
    ASSERT_EQ(lessons.size(), 2);
    EXPECT_EQ(lessons[0].title, u"s1"_s);
    EXPECT_EQ(lessons[1].sortIndex, 1);

    // Columns of the copies: everything kept but ids, parents, the stamp and the lesson's planning marks.
    const SequenzRow seqRow = row(db().sequenzen(), seq.id);
    EXPECT_TRUE(seqRow.bearbeitungAbgeschlossen);
    EXPECT_FALSE(row(db().einheiten(), contents[0].node.id).selectedForPrinting);
    EXPECT_EQ(row(db().einheiten(), contents[0].node.id).inhalt, u"Inhalt e1"_s);
    const StundeRow s1 = row(db().stunden(), lessons[0].id);
    const StundeRow source = row(db().stunden(), u"s1"_s);
    // Puts the source's id, stamp, parent and planning marks into the copy and then compares whole
    // rows, so a difference in any other column fails. A new column that copies should not take
    // over has to be added to this list.
    EXPECT_EQ(s1.copyWith({.id = source.id, .updatedAt = source.updatedAt, .einheitId = source.einheitId,
                           .geplant = true, .durchgefuehrt = true}),
              source);
    // The comparison above filled in both marks itself, so the copy's real values are checked
    // separately.
    EXPECT_FALSE(s1.geplant);
    EXPECT_FALSE(s1.durchgefuehrt);
    const StundeRow d = row(db().stunden(), contents[1].node.id);
    EXPECT_EQ(d.sequenzId, seq.id);
    EXPECT_FALSE(d.einheitId);

    // Side rows: live ones only, materials unticked.
    const auto materials = rows(db().materialItems(), u"WHERE stunde_id = ? ORDER BY sort_index"_s, {s1.id});
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0].material, u"Schere"_s);
    EXPECT_EQ(materials[0].art, u"besorgen"_s);
    EXPECT_FALSE(materials[0].erledigt);
    const auto links = rows(db().stundenLinks(), u"WHERE stunde_id = ?"_s, {s1.id});
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].ziel, u"https://example.org"_s);
    EXPECT_EQ(links[0].titel, u"Beispiel"_s);
    EXPECT_EQ(links[0].sortIndex, 2);
    // The Lernbereich has one live entry and one removed one; only the live one is copied.
    EXPECT_EQ(rows(db().hefteintraege(), u"WHERE element_id = ?"_s, {copy}).size(), 1u);
    EXPECT_EQ(rows(db().hefteintraege(), u"WHERE element_id = ?"_s, {s1.id}).at(0).plainText, u"Zur Stunde"_s);

    // One stamp on every row the copy wrote (11 rows), and all of them live.
    const auto written = job([seeded = stamp.addSeconds(-1)](sql::Session& s) {
        // Collects what the copy wrote by taking rows stamped later than one second before it. The
        // seeded rows are an hour older and stay out.
        QList<std::pair<DateTime, bool>> out;
        // A placeholder cannot stand for a table name, so the name is joined into the statement
        // from this fixed list, while the time is bound as a value.
        for (const char* t : {"lernbereiche", "sequenzen", "einheiten", "stunden", "material_items", "stunden_links", "hefteintraege"})
            for (const auto& r : s.select(u"SELECT updated_at, deleted_at IS NULL AS live FROM "_s + QString::fromLatin1(t) +
                                          u" WHERE updated_at > ?"_s,
                                          {seeded}))
                out.append({r.dateTime(u"updated_at"), r.boolean(u"live")});
        return out;
    });
    // One Lernbereich, one Sequenz, one unit, three lessons, two materials, one link and two
    // notebook entries make 11. Seeding further rows in the tree changes this number.
    EXPECT_EQ(written.size(), 11);
    for (const auto& [updatedAt, live] : written) {
        EXPECT_EQ(updatedAt, stamp);
        EXPECT_TRUE(live);
    }

    // Under another parent the title stays.
    const QString elsewhere = await(repository().copyNode(u"lb"_s, L::lernbereich, u"g"_s, L::fach));
    EXPECT_EQ(row(db().lernbereiche(), elsewhere).title, u"lb"_s);
    // The Lernbereich already under g has index 0, so the copy follows at 1.
    EXPECT_EQ(row(db().lernbereiche(), elsewhere).sortIndex, 1);
}

TEST_F(ContentCopyTest, ALessonCopiedIntoASequenzHangsDirectlyUnderIt) {
    seedLernbereich();
    const QString copy = await(repository().copyNode(u"s1"_s, L::stunde, u"seq"_s, L::sequenz));
    const StundeRow r = row(db().stunden(), copy);
    EXPECT_EQ(r.sequenzId, u"seq"_s);
    EXPECT_FALSE(r.einheitId);
    EXPECT_EQ(r.sortIndex, 2);  // after e1 (0) and d (1); the removed unit at 2 does not count
    // The title stays because the lesson's own parent is the unit e1; a Sequenz further up does
    // not count as the same place.
    EXPECT_EQ(r.title, u"s1"_s);
    // Into its own unit: a copy after the unit's lessons.
    const QString again = await(repository().copyNode(u"s1"_s, L::stunde, u"e1"_s, L::einheit));
    EXPECT_EQ(row(db().stunden(), again).title, u"s1 (Kopie)"_s);
    EXPECT_EQ(row(db().stunden(), again).sortIndex, 2);
}

TEST_F(ContentCopyTest, RefusedCopiesWriteNothing) {
    seedLernbereich();
    // Compared once at the end, so it covers every refusal in this test, including the missing
    // source that fails inside a transaction.
    const qint64 before = rowCount();

    // A missing source: the transaction goes back.
    EXPECT_THROW(await(repository().copyNode(u"missing"_s, L::sequenz, u"lb"_s, L::lernbereich)), repo::StateError);

    // Klasse and Fach are not copied, and that is known before any statement.
    for (L level : {L::klasse, L::fach}) {
        EXPECT_EQ(statementsOf([&] {
                      const auto e = failureOf<repo::ArgumentError>(repository().copyNode(u"f"_s, level, u"g"_s, L::fach));
                      EXPECT_EQ(e.name(), u"level"_s);
                      EXPECT_EQ(e.message(), u"is not copied this way"_s);
                      EXPECT_EQ(e.invalidValue(), toString(level));
                  }),
                  0u);
    }
    // A target level that cannot hold the node: a German refusal before any statement.
    const struct {
        QString id;
        L level;
        QString target;
        L targetLevel;
    } wrong[] = {
        {u"e1"_s, L::einheit, u"lb"_s, L::lernbereich},
        {u"s1"_s, L::stunde, u"lb"_s, L::lernbereich},
        {u"seq"_s, L::sequenz, u"f"_s, L::fach},
        {u"lb"_s, L::lernbereich, u"seq"_s, L::sequenz},
        {u"d"_s, L::stunde, u"s2"_s, L::stunde},
    };
    // Copying and moving follow the same rule about places, so each pair goes through both. The
    // nodes and targets all exist, which leaves the two levels as the only ground for refusal.
    for (const auto& c : wrong) {
        for (bool move : {false, true}) {
            EXPECT_EQ(statementsOf([&] {
                          const auto e = move ? failureOf<ContentEditError>(repository().moveNode(c.id, c.level, c.target, c.targetLevel))
                                              : failureOf<ContentEditError>(repository().copyNode(c.id, c.level, c.target, c.targetLevel));
                          EXPECT_EQ(e.kind(), ContentEditError::Kind::wrongPlace);
                          EXPECT_EQ(e.message(), u"Hier kann das nicht eingefügt werden."_s);
                      }),
                      0u)
                << c.id.toStdString();
        }
    }
    // Moving a Klasse or Fach is refused as a wrong argument too, with its own wording.
    for (L level : {L::klasse, L::fach})
        EXPECT_EQ(failureOf<repo::ArgumentError>(repository().moveNode(u"f"_s, level, u"g"_s, L::fach)).message(),
                  u"is not moved this way"_s);
    EXPECT_EQ(rowCount(), before);
}

TEST_F(ContentCopyTest, PastingANodeRemovedAfterItWasCutOrCopied) {
    seedLernbereich();
    // Removes the unit alone; its lessons s1 and s2 stay live, which is why the copy below has two
    // lessons.
    removeRow(L::einheit, u"e1"_s);
    const DateTime removedAt = *now;
    tick();

    // A copy is made live, with its live subtree.
    const QString copy = await(repository().copyNode(u"e1"_s, L::einheit, u"seq"_s, L::sequenz));
    EXPECT_FALSE(row(db().einheiten(), copy).deletedAt);
    EXPECT_EQ(ids(await(repository().children(L::stunde, {.parentId = copy}))).size(), 2);
    // The only live entry left in seq is d at 1, so the copy is placed after it and comes last.
    EXPECT_EQ(ids(await(repository().sequenzContents(u"seq"_s))).last(), copy);

    // A move refuses and writes nothing.
    const EinheitRow before = row(db().einheiten(), u"e1"_s);
    // The target Sequenz is removed as well, but the error names e1: it is the moved node's own
    // removal that is reported.
    const auto e = failureOf<ContentEditError>(repository().moveNode(u"e1"_s, L::einheit, u"seqGone"_s, L::sequenz));
    EXPECT_EQ(e.kind(), ContentEditError::Kind::removed);
    EXPECT_EQ(e.message(), u"„e1“ wurde inzwischen gelöscht und kann nicht eingefügt werden."_s);
    // The whole row is compared, so a changed parent, index or stamp would be noticed.
    EXPECT_EQ(row(db().einheiten(), u"e1"_s), before);
    EXPECT_EQ(before.deletedAt, removedAt);
}

TEST_F(ContentCopyTest, MovingChangesOnlyTheNodesParentIndexAndStamp) {
    seedLernbereich();
    node(L::sequenz, u"seq2"_s, u"lb"_s, 2);
    node(L::einheit, u"x"_s, u"seq2"_s, 4);

    // To its current parent: nothing at all.
    const EinheitRow e1 = row(db().einheiten(), u"e1"_s);
    tick();
    QSignalSpy reports(&db(), &sql::Database::tablesChanged);
    await(repository().moveNode(u"e1"_s, L::einheit, u"seq"_s, L::sequenz));
    EXPECT_EQ(row(db().einheiten(), u"e1"_s), e1);
    EXPECT_EQ(reports.count(), 0);

    // A direct lesson into a unit: einheit_id set, sequenz_id cleared, after the unit's lessons.
    await(repository().moveNode(u"d"_s, L::stunde, u"e1"_s, L::einheit));
    const StundeRow d = row(db().stunden(), u"d"_s);
    EXPECT_EQ(d.einheitId, u"e1"_s);
    EXPECT_FALSE(d.sequenzId);
    // The unit's lessons s1 and s2 hold 0 and 1, so d follows at 2.
    EXPECT_EQ(d.sortIndex, 2);
    EXPECT_EQ(d.updatedAt, *now);

    // A unit into another Sequenz, after its units and direct lessons; its lessons follow by reference.
    directLesson(u"dx"_s, u"seq2"_s, 6);
    await(repository().moveNode(u"e1"_s, L::einheit, u"seq2"_s, L::sequenz));
    // In seq2 the unit x has index 4 and the direct lesson dx has 6. Both kinds share one
    // sequence, so e1 gets 7.
    EXPECT_EQ(row(db().einheiten(), u"e1"_s).sortIndex, 7);
    EXPECT_EQ(row(db().einheiten(), u"e1"_s).sequenzId, u"seq2"_s);
    // The lessons point to the unit and not to the Sequenz, so they come along without being
    // rewritten; d is among them since the move before.
    EXPECT_EQ(ids(await(repository().children(L::stunde, {.parentId = u"e1"_s}))), (QStringList{u"s1"_s, u"s2"_s, u"d"_s}));

    // A missing node: nothing happens.
    const qint64 before = rowCount();
    // Unlike copyNode, which fails with a StateError for a missing source, a move of a missing
    // node simply completes.
    await(repository().moveNode(u"missing"_s, L::einheit, u"seq"_s, L::sequenz));
    EXPECT_EQ(rowCount(), before);
}

TEST_F(ContentEditingTest, ReorderWritesZeroOnwardInTheGivenOrder) {
    fach(u"f"_s, 5);
    node(L::lernbereich, u"lb"_s, u"f"_s);
    node(L::sequenz, u"seq"_s, u"lb"_s);
    node(L::einheit, u"A"_s, u"seq"_s, 0);
    directLesson(u"B"_s, u"seq"_s, 1);
    node(L::einheit, u"C"_s, u"seq"_s, 2);
    const auto entries = await(repository().sequenzContents(u"seq"_s));
    tick();
    QSignalSpy reports(&db(), &sql::Database::tablesChanged);
    // The entries carry their level, so the numbers go to the right table: B is a lesson and gets
    // 0, the units C and A get 1 and 2. A single report covers both tables.
    await(repository().reorderEntries({entries[1], entries[2], entries[0]}));
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(ids(await(repository().sequenzContents(u"seq"_s))), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
    EXPECT_EQ(row(db().stunden(), u"B"_s).sortIndex, 0);
    EXPECT_EQ(row(db().einheiten(), u"C"_s).sortIndex, 1);
    EXPECT_EQ(row(db().einheiten(), u"A"_s).sortIndex, 2);
    EXPECT_EQ(row(db().einheiten(), u"A"_s).updatedAt, *now);
}

TEST_F(ContentEditingTest, WriteRenameRemoveColourAndGradeLevels) {
    klasse(u"k"_s, u"2024/2025"_s, u"5"_s);
    fach(u"f"_s, 5, 0, 0xFF112233);
    node(L::lernbereich, u"lb"_s, u"f"_s);
    node(L::sequenz, u"seq"_s, u"lb"_s);
    node(L::einheit, u"e"_s, u"seq"_s);
    node(L::stunde, u"s"_s, u"e"_s);

    const DateTime t = tick();
    // Removing keeps the row and only marks it, with the same time as its change stamp and its
    // removal time.
    await(repository().remove(u"seq"_s, L::sequenz));
    const SequenzRow seq = row(db().sequenzen(), u"seq"_s);
    EXPECT_EQ(seq.updatedAt, t);
    EXPECT_EQ(seq.deletedAt, t);
    EXPECT_FALSE(row(db().einheiten(), u"e"_s).deletedAt);  // descendants untouched
    EXPECT_FALSE(row(db().stunden(), u"s"_s).deletedAt);
    // Removed rows can still be written; deleted_at is never cleared here.
    tick();
    await(repository().rename(u"seq"_s, L::sequenz, u"Neu"_s));
    EXPECT_EQ(row(db().sequenzen(), u"seq"_s).title, u"Neu"_s);
    EXPECT_EQ(row(db().sequenzen(), u"seq"_s).deletedAt, t);

    // Passing no colour here clears the stored one. That differs from leaving the colour out of
    // _write below, which keeps it.
    await(repository().setColor(std::nullopt, u"f"_s, L::fach));
    EXPECT_FALSE(row(db().faecher(), u"f"_s).color);
    await(repository().setColor(0xFF445566, u"s"_s, L::stunde));
    EXPECT_EQ(row(db().stunden(), u"s"_s).color, 0xFF445566);
    // Writes only the fields that are given: the index changes, while colour and title stay as
    // they were.
    await(repository()._write(u"s"_s, L::stunde, {.sortIndex = 9}));
    const StundeRow s = row(db().stunden(), u"s"_s);
    EXPECT_EQ(s.color, 0xFF445566);  // an absent colour leaves it
    EXPECT_EQ(s.sortIndex, 9);
    EXPECT_EQ(s.title, u"s"_s);

    const struct {
        QList<int> stufen;
        QString stored;
    } grades[] = {{{6, 5, 6}, u"5,6"_s}, {{}, u""_s}};
    // Each call replaces the stored grades as a whole, so the second case does not add to the
    // first.
    for (const auto& g : grades) {
        await(repository().setStufen(u"k"_s, g.stufen));
        EXPECT_EQ(row(db().klassen(), u"k"_s).stufen, g.stored);
    }

    // Ids without a row: nothing changes, nothing is reported.
    QSignalSpy reports(&db(), &sql::Database::tablesChanged);
    // None of the three calls fails for an unknown id. The signal count shows that not even an
    // empty change is announced.
    await(repository().rename(u"missing"_s, L::einheit, u"X"_s));
    await(repository().setStufen(u"missing"_s, {5}));
    await(repository().remove(u"missing"_s, L::klasse));
    EXPECT_EQ(reports.count(), 0);
}
