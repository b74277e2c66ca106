/*
 * Tests what the repository derives from lessons and their places in the week plan: the status of
 * single lessons, the progress of a class through a subject, and the flat list of library items.
 * Most tests seed a subject tree, put lessons on days with place, and compare the answer with
 * figures worked out by hand. The outcome hangs on the fixture's clock, which stands on 13 January
 * 2025, or on a date passed in. Statement counts are checked beside the results, so an added query
 * fails a test even when the answer stays right.
 */
#include "content_fixture.h"
#include "domain/iso_week.h"

using namespace Qt::StringLiterals;

using L = ContentLevel;

class ContentProgressTest : public ContentFixture {
protected:
    // Fach f, Lernbereich lb: Sequenz seqA (unit uA with a1, a2; direct a3) and seqB (unit uB with b1, b2,
    // b3); an empty Lernbereich lb2.
    void seedSubject() {
        // Six lessons in all, three under each Sequenz; the totals expected below rest on that.
        // Both classes have the same grade and school year, so only the class id tells their
        // placements apart.
        fach(u"f"_s, 5);
        node(L::lernbereich, u"lb"_s, u"f"_s, 0);
        node(L::lernbereich, u"lb2"_s, u"f"_s, 1);
        node(L::sequenz, u"seqA"_s, u"lb"_s, 0);
        node(L::sequenz, u"seqB"_s, u"lb"_s, 1);
        node(L::einheit, u"uA"_s, u"seqA"_s, 0);
        node(L::stunde, u"a1"_s, u"uA"_s, 0);
        node(L::stunde, u"a2"_s, u"uA"_s, 1);
        directLesson(u"a3"_s, u"seqA"_s, 1);
        node(L::einheit, u"uB"_s, u"seqB"_s, 0);
        for (int i = 1; i <= 3; ++i) node(L::stunde, u"b%1"_s.arg(i), u"uB"_s, i);
        klasse(u"k"_s, u"2024/2025"_s, u"5"_s);
        klasse(u"k2"_s, u"2024/2025"_s, u"5"_s);
    }
    // A week entry placing the lesson on that day (a UTC midnight), making week and day rows as needed.
    void place(const QString& entryId, const QString& lessonId, std::optional<QString> klasseId, const DateTime& day) {
        // Parents go in before children: week, then day, then entry. The ids are built from the
        // date, so 13 January 2025 gives the week id "w2025-3", and a second placement in that
        // week arrives at the same row.
        job([=, t = *now](sql::Session& s) {
            // The year is the ISO week year, which around New Year can differ from the calendar
            // year of the date.
            const int year = isoWeekYear(day), week = isoWeekNumber(day);
            const QString weekId = u"w%1-%2"_s.arg(year).arg(week);
            const QString dayId = weekId + u"_"_s + QString::number(day.weekday());
            // Several placements may share a week or a day, as the three on 6 January 2025 do
            // further down; a plain insert would fail on the repeated id. The entry itself is
            // inserted plainly, so its id has to be new within a test.
            s.insertOrIgnore(WochenplaeneCompanion::insert(weekId, t, year, week));
            s.insertOrIgnore(WochenplanTageCompanion::insert(dayId, t, weekId, day.weekday(), day));
            s.insert(WochenplanItemsCompanion::insert(entryId, t, dayId, 2, {.stundeId = lessonId, .klasseId = klasseId}));
        });
    }
    static DateTime day(int y, int m, int d) { return DateTime::utcMidnight(y, m, d); }
};

// Asked on 15 January, a1 has placements on the 6th, 17th and 20th. The 17th wins as the nearest
// one ahead, although the list has both an earlier and a later one.
TEST_F(ContentProgressTest, LessonStatusGivesEveryLessonItsMostRelevantPlacementAndMaterialCounts) {
    seedSubject();
    place(u"e1"_s, u"a1"_s, u"k"_s, day(2025, 1, 6));
    place(u"e2"_s, u"a1"_s, u"k"_s, day(2025, 1, 17));
    place(u"e3"_s, u"a1"_s, u"k"_s, day(2025, 1, 20));
    job([t = *now](sql::Session& s) {
        s.insert(MaterialItemsCompanion::insert(u"m1"_s, t, {.stundeId = u"a1"_s, .erledigt = true}));
        s.insert(MaterialItemsCompanion::insert(u"m2"_s, t, {.stundeId = u"a1"_s}));
        // Done but removed: were it counted, a1 would show 2 of 3 instead of 1 of 2.
        s.insert(MaterialItemsCompanion::insert(u"m3"_s, t, {.deletedAt = t, .stundeId = u"a1"_s, .erledigt = true}));
        s.insert(MaterialItemsCompanion::insert(u"m4"_s, t, {.stundeId = u"a2"_s}));
    });

    const auto status = await(repository().lessonStatus({u"a1"_s, u"a2"_s, u"a3"_s}, DateTime::local(2025, 1, 15, 10)));
    // a3 has neither placement nor material and still gets an entry, so callers find a status for
    // each id they asked for here.
    ASSERT_EQ(status.size(), 3);
    ASSERT_TRUE(status[u"a1"_s].placement);
    EXPECT_EQ(status[u"a1"_s].placement->date, day(2025, 1, 17));  // the next one from Wednesday on
    EXPECT_EQ(status[u"a1"_s].done, 1);
    EXPECT_EQ(status[u"a1"_s].total, 2);
    EXPECT_EQ(status[u"a2"_s], (LessonStatus{.total = 1}));
    EXPECT_EQ(status[u"a3"_s], LessonStatus{});
    EXPECT_EQ(await(repository().lessonStatus({u"a1"_s}, DateTime::local(2025, 2, 1)))[u"a1"_s].placement->date,
              day(2025, 1, 20));  // none coming: the latest before

    // With no ids there is nothing to look up, and the database is not asked at all.
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(await(repository().lessonStatus({}, *now)).isEmpty()); }), 0u);
}

TEST_F(ContentProgressTest, ALessonIsTaughtFromTheDayAfterItsPlacement) {
    // The placement's date is a UTC midnight, while the times asked about are local. The answer
    // turns at local midnight: 13 January 23:59 is still not taught, one minute later it is.
    const LessonStatus placedMonday{.placement = LessonPlacement{.year = 2025, .week = 3, .date = day(2025, 1, 13)}};
    const struct {
        DateTime date;
        bool taught;
    } cases[] = {
        {DateTime::local(2025, 1, 13, 0, 0), false},
        {DateTime::local(2025, 1, 13, 23, 59), false},
        {DateTime::local(2025, 1, 14, 0, 0), true},
        {DateTime::local(2025, 1, 12, 23, 59), false},
    };
    for (const auto& c : cases) EXPECT_EQ(placedMonday.taughtBy(c.date), c.taught) << c.date.toDisplayString().toStdString();
    // Without a placement a lesson does not become taught, however late the date.
    EXPECT_FALSE(LessonStatus{}.taughtBy(DateTime::local(2030, 1, 1)));
}

// Each placement besides p1 and p3 fails exactly one condition: school year, class, or being the
// entry left out. Dropping one of the conditions therefore shows up as an extra lesson in the
// result.
TEST_F(ContentProgressTest, PlanningProgressCountsThisClassesPlacementsInTheSchoolYear) {
    seedSubject();
    place(u"p1"_s, u"a1"_s, u"k"_s, day(2025, 1, 6));     // taught
    place(u"p2"_s, u"a1"_s, u"k"_s, day(2025, 9, 15));    // next school year: left out
    place(u"p3"_s, u"b1"_s, u"k"_s, day(2025, 1, 13));    // today: placed, not taught
    place(u"p4"_s, u"a2"_s, u"k2"_s, day(2025, 1, 6));    // another class
    place(u"p5"_s, u"a3"_s, std::nullopt, day(2025, 1, 6));  // no class
    place(u"p6"_s, u"b2"_s, u"k"_s, day(2024, 3, 4));     // another school year
    place(u"p7"_s, u"b3"_s, u"k"_s, day(2025, 1, 20));    // the entry being planned

    PlanningProgress progress;
    // Five statements here and four for the subject without lessons at the end; the difference is
    // the placement query.
    EXPECT_EQ(statementsOf([&] {
                  progress = await(repository().planningProgress(u"p7"_s, u"f"_s, u"k"_s, u"2024/2025"_s));
              }),
              5u);
    // Left are a1 through p1 and b1 through p3. a1 has a single placement because p2 falls in
    // September, in the next school year.
    EXPECT_EQ(progress.placements.keys().size(), 2);
    ASSERT_EQ(progress.placements.value(u"a1"_s).size(), 1);
    EXPECT_EQ(progress.placements.value(u"a1"_s).at(0).date, day(2025, 1, 6));
    EXPECT_EQ(progress.placements.value(u"b1"_s).at(0).week, 3);

    // Lessons are summed upwards. uA has a1 and a2, seqA adds the direct a3 for 3, and lb adds the
    // three of seqB for 6. Planned are a1 and b1; taught is a1 alone, as its 6 January lies before
    // today, while b1 is placed today.
    const QHash<QString, NodeProgress> expected{
        {u"lb"_s, {.planned = 2, .total = 6, .taught = 1}},
        {u"seqA"_s, {.planned = 1, .total = 3, .taught = 1}},
        {u"uA"_s, {.planned = 1, .total = 2, .taught = 1}},
        {u"seqB"_s, {.planned = 1, .total = 3, .taught = 0}},
        {u"uB"_s, {.planned = 1, .total = 3, .taught = 0}},
    };
    EXPECT_EQ(progress.nodes, expected);  // neither the subject nor the empty lb2

    // Without the entry to leave out, b3 counts; in the next school year only a1 is placed.
    EXPECT_TRUE(await(repository().planningProgress(std::nullopt, u"f"_s, u"k"_s, u"2024/2025"_s)).placements.contains(u"b3"_s));
    // Here a1 counts through p2 on 15 September 2025. The clock still stands in January, so it is
    // planned but not taught.
    const auto next = await(repository().planningProgress(std::nullopt, u"f"_s, u"k"_s, u"2025/2026"_s));
    EXPECT_EQ(next.placements.keys(), QStringList{u"a1"_s});
    EXPECT_EQ(next.nodes.value(u"uA"_s), (NodeProgress{.planned = 1, .total = 2, .taught = 0}));

    // A subject without lessons: the empty progress, without the placement statement.
    fach(u"leer"_s, 5);
    // A Lernbereich without lessons below it, so the subject has content and yet no lesson ids to
    // look up placements for.
    node(L::lernbereich, u"lbLeer"_s, u"leer"_s);
    EXPECT_EQ(statementsOf([&] {
                  EXPECT_EQ(await(repository().planningProgress(std::nullopt, u"leer"_s, u"k"_s, u"2024/2025"_s)),
                            PlanningProgress{});
              }),
              4u);
}

// The seeded rows set traps for the order: u2 goes in before u1, and the lesson "equal" shares
// index 1 with the unit.
TEST_F(ContentProgressTest, LibraryItemsWalkTheTreeDepthFirstWithPathsAndSearchTexts) {
    fach(u"f"_s, 5);
    fach(u"g"_s, 6);
    fach(u"leer"_s, 5, 1);
    node(L::lernbereich, u"lb"_s, u"f"_s);
    node(L::sequenz, u"seq"_s, u"lb"_s);
    node(L::einheit, u"unit"_s, u"seq"_s, 1);
    node(L::stunde, u"u2"_s, u"unit"_s, 1);
    node(L::stunde, u"u1"_s, u"unit"_s, 0);
    directLesson(u"direct"_s, u"seq"_s, 0);
    directLesson(u"equal"_s, u"seq"_s, 1);  // equal to the unit: after it
    node(L::lernbereich, u"lbG"_s, u"g"_s);
    node(L::lernbereich, u"lbGone"_s, u"g"_s, 1);
    // This Sequenz is live itself and must vanish only because its Lernbereich is removed.
    node(L::sequenz, u"seqUnderGone"_s, u"lbGone"_s);
    removeRow(L::lernbereich, u"lbGone"_s);
    job([](sql::Session& s) {
        // The seeding helper fills inhaltText alone, so the other searchable columns are written
        // afterwards.
        s.update(StundenCompanion{.hausaufgabeText = u"AH S. 4"_s, .differenzierungText = u"Hilfekarten"_s,
                                  .fachbegriffe = u"Nenner"_s},
                 u"id = 'u1'"_s);
    });

    // Joined, the list reads f, leer, g; the indexes used below refer to this order.
    const auto subjects = await(repository().subjectsOf(5)) + await(repository().subjectsOf(6));
    QList<LibraryItem> items;
    // Passed as g, f, leer, an order that neither grade nor index would give, to see that the
    // caller's order is kept. Four statements serve all three subjects.
    EXPECT_EQ(statementsOf([&] { items = await(repository().libraryItems({subjects[2], subjects[0], subjects[1]})); }), 4u);
    QStringList order;
    for (const auto& item : items) order << item.item.node.id;
    // Under seq come direct at 0, then the unit at 1 with its lessons u1 and u2, then equal at 1.
    // Going depth first, the unit's lessons stand before its next sibling. Subjects are not items,
    // so leer leaves no trace.
    EXPECT_EQ(order, (QStringList{u"lbG"_s, u"lb"_s, u"seq"_s, u"direct"_s, u"unit"_s, u"u1"_s, u"u2"_s, u"equal"_s}));

    const LibraryItem& lbG = items[0];
    EXPECT_EQ(lbG.subject.id, u"g"_s);
    EXPECT_EQ(lbG.item.level, L::lernbereich);
    // The path holds the ancestors below the subject, without the item itself; for a Lernbereich
    // that is nothing.
    EXPECT_TRUE(lbG.path.isEmpty());
    EXPECT_TRUE(lbG.searchTexts.isEmpty());
    EXPECT_EQ(ids(items[2].path), QStringList{u"lb"_s});
    EXPECT_EQ(items[3].item.level, L::stunde);
    EXPECT_EQ(ids(items[3].path), (QStringList{u"lb"_s, u"seq"_s}));
    EXPECT_EQ(items[4].item.level, L::einheit);
    EXPECT_EQ(items[4].searchTexts, QStringList{u"Inhalt unit"_s});
    EXPECT_EQ(items[4].item.node.detail, u"Inhalt unit"_s);
    const LibraryItem& u1 = items[5];
    EXPECT_EQ(ids(u1.path), (QStringList{u"lb"_s, u"seq"_s, u"unit"_s}));
    EXPECT_EQ(u1.path[2].level, L::einheit);
    // The texts follow in a fixed order, with the lesson's main text first. The node's detail
    // holds only that first one.
    EXPECT_EQ(u1.searchTexts, (QStringList{u"Text u1"_s, u"AH S. 4"_s, u"Hilfekarten"_s, u"Nenner"_s}));
    EXPECT_EQ(u1.item.node.detail, u"Text u1"_s);
    EXPECT_EQ(u1.subject, subjects[0]);

    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(await(repository().libraryItems({})).isEmpty()); }), 0u);
    // A subject that exists but has no content gives an empty list, not an error.
    EXPECT_TRUE(await(repository().libraryItems({subjects[1]})).isEmpty());
}
