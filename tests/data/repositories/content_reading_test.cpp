/*
 * Tests the reading side of the content repository: the children of each level, the merged
 * contents of a Sequenz, summaries, counts, paths, and the lists of grades, school years and
 * subject names. Each test seeds rows with the fixture's helpers, awaits one call after another
 * and compares ids, which equal the titles unless a title is given. Removed rows are mixed into
 * many of the seeds, because what a read does with them differs: a child list checks its own rows
 * only, while summaries and paths also look at the ancestors. Where a call should stop early, its
 * statements are counted.
 */
#include "content_fixture.h"
#include "data/repositories/query_support.h"

using namespace Qt::StringLiterals;

using L = ContentLevel;

class ContentReadingTest : public ContentFixture {
protected:
    // Subject mathe: Lernbereich lb (Sequenz seq with Einheiten e1 at 0 and e2 at 1, direct Stunde d at 2;
    // e1 holds s1, s2), and an empty Lernbereich lb2.
    void seedTree() {
        // s2 is inserted before s1, so a result of s1, s2 can't come from insertion order.
        fach(u"mathe"_s, 5);
        node(L::lernbereich, u"lb"_s, u"mathe"_s, 0);
        node(L::lernbereich, u"lb2"_s, u"mathe"_s, 1);
        node(L::sequenz, u"seq"_s, u"lb"_s);
        node(L::einheit, u"e1"_s, u"seq"_s, 0);
        node(L::einheit, u"e2"_s, u"seq"_s, 1);
        directLesson(u"d"_s, u"seq"_s, 2);
        node(L::stunde, u"s2"_s, u"e1"_s, 1);
        node(L::stunde, u"s1"_s, u"e1"_s, 0);
    }
    // Both filters are optional here, since a class has no parent and only the class tests pass a
    // school year.
    QList<ContentNode> children(L level, std::optional<QString> parentId, std::optional<QString> schuljahr = std::nullopt) {
        return await(repository().children(level, {.parentId = parentId, .schuljahr = schuljahr}));
    }
};

// The indexes run against the order of insertion: 6b has 0, 5a has 1 and 7c has 2. The full list
// therefore reads 6b, 5a, 7c.
TEST_F(ContentReadingTest, ClassesOfASchoolYearFallBackToAllWhenNoneMatches) {
    klasse(u"5a"_s, u"2024/2025"_s, u"5"_s, 1);
    klasse(u"6b"_s, u"2025/2026"_s, u"6"_s, 0);
    klasse(u"7c"_s, std::nullopt, u""_s, 2);
    klasse(u"gone"_s, u"2030/2031"_s, u"7"_s, 3);
    removeRow(L::klasse, u"gone"_s);

    const struct {
        std::optional<QString> schuljahr;
        QStringList expected;
    } cases[] = {
        {std::nullopt, {u"6b"_s, u"5a"_s, u"7c"_s}},
        {u"2030/2031"_s, {u"6b"_s, u"5a"_s, u"7c"_s}},  // only a removed class has it
        {u"2024/2025"_s, {u"5a"_s}},
    };
    // A year matched only by a removed class counts as no match and falls back to the three live
    // classes, the same as asking without a year.
    for (const auto& c : cases)
        EXPECT_EQ(ids(children(L::klasse, std::nullopt, c.schuljahr)), c.expected) << c.schuljahr.value_or(u"-"_s).toStdString();

    const auto all = children(L::klasse, std::nullopt);
    // For a class, detail carries the school year and stufen the grades read from the column text,
    // here "6" as {6}.
    EXPECT_EQ(all[0], (ContentNode{.id = u"6b"_s, .title = u"6b"_s, .sortIndex = 0, .detail = u"2025/2026"_s, .stufen = {6}}));
    // A class without a school year gets an empty detail, and an empty grade text gives no grades.
    EXPECT_EQ(all[2].detail, u""_s);
    EXPECT_TRUE(all[2].stufen.isEmpty());

    // klassen has no fallback.
    const auto rows = await(repository().klassen(u"2030/2031"_s));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(await(repository().klassen(u"2025/2026"_s)).at(0).id, u"6b"_s);
}

// The grades of k56 are stored as "6, 5", out of order and with a blank. Its subjects still come
// out by grade: first those without one, then 5, then 6, each group sorted by index.
TEST_F(ContentReadingTest, SubjectsOfAClassComeFromItsGradeLevelsWithTheGradeLessOnesFirst) {
    klasse(u"k5"_s, std::nullopt, u"5"_s);
    klasse(u"k56"_s, std::nullopt, u"6, 5"_s);
    klasse(u"kNone"_s, std::nullopt, u""_s);
    klasse(u"kGone"_s, std::nullopt, u"6"_s);
    removeRow(L::klasse, u"kGone"_s);  // a removed class still names its grades
    fach(u"musik"_s, std::nullopt, 1);
    fach(u"kunst"_s, std::nullopt, 0);
    fach(u"mathe5"_s, 5, 1);
    fach(u"deutsch5"_s, 5, 0);
    fach(u"mathe6"_s, 6, 0);
    fach(u"mathe7"_s, 7, 0);
    fach(u"alt5"_s, 5, 2);
    removeRow(L::fach, u"alt5"_s);

    // The detail names the grade only where it tells subjects apart. k56 spans two grades and
    // shows "5", "5", "6"; k5 and kGone have one grade each, so theirs stays empty. Subjects
    // without a grade have an empty detail in either case.
    const struct {
        QString klasse;
        QStringList expected;
        QStringList details;
    } cases[] = {
        {u"k5"_s, {u"kunst"_s, u"musik"_s, u"deutsch5"_s, u"mathe5"_s}, {u""_s, u""_s, u""_s, u""_s}},
        {u"k56"_s,
         {u"kunst"_s, u"musik"_s, u"deutsch5"_s, u"mathe5"_s, u"mathe6"_s},
         {u""_s, u""_s, u"5"_s, u"5"_s, u"6"_s}},
        {u"kNone"_s, {u"kunst"_s, u"musik"_s}, {u""_s, u""_s}},
        {u"kGone"_s, {u"kunst"_s, u"musik"_s, u"mathe6"_s}, {u""_s, u""_s, u""_s}},
        {u"missing"_s, {u"kunst"_s, u"musik"_s}, {u""_s, u""_s}},
    };
    for (const auto& c : cases) {
        // An unknown class is no error: it has no grades, so only the subjects without a grade
        // remain, just as for kNone.
        const auto subjects = children(L::fach, c.klasse);
        EXPECT_EQ(ids(subjects), c.expected) << c.klasse.toStdString();
        QStringList details;
        for (const auto& s : subjects) details << s.detail;
        EXPECT_EQ(details, c.details) << c.klasse.toStdString();
    }
    const auto subjects = children(L::fach, u"k56"_s);
    // stufen holds the subject's own grade, not those of the class: nothing for kunst and {5} for
    // deutsch5, although the class has both 5 and 6.
    EXPECT_EQ(subjects[0].stufen, QList<int>{});
    EXPECT_EQ(subjects[2].stufen, QList<int>{5});

    // subjectsOf: one grade level (none for none), plain nodes.
    EXPECT_EQ(ids(await(repository().subjectsOf(5))), (QStringList{u"deutsch5"_s, u"mathe5"_s}));
    EXPECT_EQ(ids(await(repository().subjectsOf(std::nullopt))), (QStringList{u"kunst"_s, u"musik"_s}));
    // The same subject read through children carries its grade in stufen; read by grade level it
    // does not, so the two nodes don't compare equal.
    EXPECT_TRUE(await(repository().subjectsOf(5)).at(0).stufen.isEmpty());
}

TEST_F(ContentReadingTest, LevelsBelowTheSubjectFollowTheirParentColumn) {
    seedTree();
    // A removed unit at the end of the list, which must not turn up among the children of seq.
    node(L::einheit, u"e3"_s, u"seq"_s, 3);
    removeRow(L::einheit, u"e3"_s);

    EXPECT_EQ(ids(children(L::lernbereich, u"mathe"_s)), (QStringList{u"lb"_s, u"lb2"_s}));
    EXPECT_EQ(ids(children(L::sequenz, u"lb"_s)), QStringList{u"seq"_s});
    EXPECT_EQ(ids(children(L::einheit, u"seq"_s)), (QStringList{u"e1"_s, u"e2"_s}));
    EXPECT_EQ(ids(children(L::stunde, u"e1"_s)), (QStringList{u"s1"_s, u"s2"_s}));
    // The lessons directly under a Sequenz are listed by sequenzContents only.
    EXPECT_TRUE(children(L::stunde, u"seq"_s).isEmpty());
    // The detail comes from a different column per level, inhalt for an Einheit and inhaltText for
    // a Stunde; the seeded prefixes show which one was read.
    EXPECT_EQ(children(L::einheit, u"seq"_s).at(0).detail, u"Inhalt e1"_s);
    EXPECT_EQ(children(L::stunde, u"e1"_s).at(0).detail, u"Text s1"_s);

    // Without a parent below klasse: an error before any statement.
    for (L level : {L::fach, L::lernbereich, L::stunde}) {
        // The error arrives through the future, so it is awaited inside the counted call. It names
        // the missing argument, and the count of 0 shows that the check comes before any database
        // work.
        const quint64 statements = statementsOf([&] {
            const auto error = failureOf<repo::ArgumentError>(repository().children(level));
            EXPECT_EQ(error.name(), u"parentId"_s);
        });
        EXPECT_EQ(statements, 0u) << toString(level).toStdString();
    }
}

// By index, the units are e1 at 0 and e2 at 1, the direct lessons d0 at 0, d1 at 1 and d at 2. The
// two lists are merged, and the unit goes first on each tie: e1, d0, e2, d1, d.
TEST_F(ContentReadingTest, SequenzContentsMergesUnitsAndDirectLessonsUnitFirstOnEqualIndex) {
    seedTree();
    directLesson(u"d1"_s, u"seq"_s, 1);  // equal to e2
    directLesson(u"d0"_s, u"seq"_s, 0);  // equal to e1
    const auto contents = await(repository().sequenzContents(u"seq"_s));
    EXPECT_EQ(ids(contents), (QStringList{u"e1"_s, u"d0"_s, u"e2"_s, u"d1"_s, u"d"_s}));
    EXPECT_EQ(contents[0].level, L::einheit);
    // With units and lessons mixed in one list, the level on each entry is what tells them apart.
    EXPECT_EQ(contents[1].level, L::stunde);
    EXPECT_EQ(contents[1].node.detail, u"Text d0"_s);
}

TEST_F(ContentReadingTest, SubjectSummariesCountLiveContentAndARemovedNodeHidesItsSubtree) {
    seedTree();
    fach(u"leer"_s, 5, 1);
    fach(u"sechs"_s, 6);
    node(L::lernbereich, u"lb6"_s, u"sechs"_s);
    // With e1 gone, only the direct lesson d is left of the three lessons in mathe.
    removeRow(L::einheit, u"e1"_s);  // hides s1 and s2

    QHash<QString, SubjectSummary> summaries;
    const quint64 statements = statementsOf([&] { summaries = await(repository().subjectSummaries(5)); });
    EXPECT_EQ(statements, 5u);
    // leer is in the result with zeros, while sechs belongs to another grade and is absent. A
    // missing key therefore means the subject is not of this grade, not that it is empty.
    EXPECT_EQ(summaries.size(), 2);
    EXPECT_EQ(summaries.value(u"mathe"_s), (SubjectSummary{.lernbereiche = 2, .lessons = 1}));
    EXPECT_EQ(summaries.value(u"leer"_s), (SubjectSummary{}));
    // Each read checks only its own rows: the lessons of the removed unit are still its children.
    EXPECT_EQ(ids(children(L::stunde, u"e1"_s)), (QStringList{u"s1"_s, u"s2"_s}));

    EXPECT_TRUE(await(repository().subjectSummaries(9)).isEmpty());
    EXPECT_EQ(await(repository().subjectSummaries(6)).value(u"sechs"_s), (SubjectSummary{.lernbereiche = 1}));
    // When the grade has no subjects, the first statement settles it and the other four are not
    // run.
    EXPECT_EQ(statementsOf([&] { await(repository().subjectSummaries(9)); }), 1u);
}

// 5 comes from both the class and subject a, and appears once. 11 and 12 belong to removed rows,
// and a subject without a grade adds nothing. The result is sorted although the class stores "6,
// 5".
TEST_F(ContentReadingTest, GradeLevelsInUseComeFromLiveClassesAndSubjects) {
    EXPECT_TRUE(await(repository().stufen()).isEmpty());
    klasse(u"k"_s, std::nullopt, u"6, 5"_s);
    klasse(u"alt"_s, std::nullopt, u"11"_s);
    removeRow(L::klasse, u"alt"_s);
    fach(u"a"_s, 5);
    fach(u"b"_s, 7);
    fach(u"c"_s, std::nullopt);
    fach(u"d"_s, 12);
    removeRow(L::fach, u"d"_s);
    EXPECT_EQ(await(repository().stufen()), (QList<int>{5, 6, 7}));
}

// The level passed is that of the parents, not of the children being counted.
TEST_F(ContentReadingTest, ChildCountsCountLiveChildrenAndUnitsWithDirectLessonsForASequenz) {
    seedTree();
    node(L::sequenz, u"seq2"_s, u"lb"_s, 1);
    node(L::einheit, u"gone"_s, u"seq"_s, 4);
    removeRow(L::einheit, u"gone"_s);

    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(await(repository().childCounts({}, L::sequenz)).isEmpty()); }), 0u);
    QHash<QString, int> counts;
    // A Sequenz has two kinds of children, units and direct lessons, hence two statements.
    // Together they give e1, e2 and d, which makes 3.
    EXPECT_EQ(statementsOf([&] { counts = await(repository().childCounts({u"seq"_s, u"seq2"_s}, L::sequenz)); }), 2u);
    // seq2 has no children and is missing from the result instead of standing there with 0, so a
    // caller must read an absent key as zero.
    EXPECT_EQ(counts, (QHash<QString, int>{{u"seq"_s, 3}}));
    EXPECT_EQ(await(repository().childCounts({u"mathe"_s}, L::fach)), (QHash<QString, int>{{u"mathe"_s, 2}}));
    EXPECT_EQ(await(repository().childCounts({u"lb"_s, u"lb2"_s}, L::lernbereich)), (QHash<QString, int>{{u"lb"_s, 2}}));
    EXPECT_EQ(await(repository().childCounts({u"e1"_s, u"e2"_s}, L::einheit)), (QHash<QString, int>{{u"e1"_s, 2}}));
    // Nothing lies below a Stunde, so the result is empty for an existing lesson too.
    EXPECT_TRUE(await(repository().childCounts({u"s1"_s}, L::stunde)).isEmpty());
}

// Two kinds of nothing are kept apart: an empty path means the node was found but has no steps to
// show, as for a subject; no value means there is no path.
TEST_F(ContentReadingTest, PathToRunsFromTheLernbereichDownToTheNode) {
    seedTree();
    node(L::sequenz, u"seqGone"_s, u"lb"_s, 1);
    // The unit is live, but the Sequenz above it is removed, and one removed ancestor is enough to
    // leave the unit without a path.
    node(L::einheit, u"eUnderGone"_s, u"seqGone"_s);
    removeRow(L::sequenz, u"seqGone"_s);

    const auto path = await(repository().pathTo(u"e1"_s, L::einheit));
    ASSERT_TRUE(path);
    EXPECT_EQ(ids(*path), (QStringList{u"lb"_s, u"seq"_s, u"e1"_s}));
    EXPECT_EQ((*path)[0].level, L::lernbereich);
    EXPECT_EQ((*path)[1].level, L::sequenz);
    EXPECT_EQ((*path)[2].node.detail, u"Inhalt e1"_s);

    const struct {
        QString id;
        L level;
        std::optional<QStringList> expected;
    } cases[] = {
        {u"lb"_s, L::lernbereich, QStringList{u"lb"_s}},
        {u"mathe"_s, L::fach, QStringList{}},
        {u"s1"_s, L::stunde, std::nullopt},
        {u"k"_s, L::klasse, std::nullopt},
        {u"eUnderGone"_s, L::einheit, std::nullopt},
        {u"missing"_s, L::sequenz, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = await(repository().pathTo(c.id, c.level));
        // Presence is compared first and the ids only when both sides have a value; an unexpected
        // nullopt is then reported as a failure and not dereferenced.
        EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.id.toStdString();
        if (found && c.expected) {
            EXPECT_EQ(ids(*found), *c.expected) << c.id.toStdString();
        }
    }
}

// The current year is in the list even without a class. 2024/2025 is used by two classes and
// listed once; the empty year, the missing one and that of the removed class are left out.
TEST_F(ContentReadingTest, SchoolYearsAreTheClassesYearsAndTheCurrentOneNewestFirst) {
    EXPECT_EQ(await(repository().schuljahre(u"2025/2026"_s)), QStringList{u"2025/2026"_s});
    klasse(u"a"_s, u"2024/2025"_s, u""_s);
    klasse(u"b"_s, u"2025/2026"_s, u""_s);
    klasse(u"c"_s, u"2024/2025"_s, u""_s);
    klasse(u"d"_s, u""_s, u""_s);
    klasse(u"e"_s, std::nullopt, u""_s);
    klasse(u"f"_s, u"2019/2020"_s, u""_s);
    removeRow(L::klasse, u"f"_s);
    EXPECT_EQ(await(repository().schuljahre(u"2025/2026"_s)), (QStringList{u"2025/2026"_s, u"2024/2025"_s}));
    EXPECT_EQ(await(repository().schuljahre(u"2026/2027"_s)),
              (QStringList{u"2026/2027"_s, u"2025/2026"_s, u"2024/2025"_s}));
}

// The provider delivers again when a class is written. waitForData takes the running total of
// deliveries, so 2 means one more after the first.
TEST_F(ContentReadingTest, SchoolYearsProviderFixesTheCurrentYearAndFollowsTheClasses) {
    Deliveries<QStringList> years;
    auto subscription = container.listen<AsyncValue<QStringList>>(
        schoolYearsProvider, [&](const auto& v) { years.values.push_back(v); }, true);
    ASSERT_TRUE(years.waitForData(1));
    EXPECT_EQ(years.lastData(), QStringList{u"2024/2025"_s});  // the clock stands in January 2025

    *now = DateTime::local(2025, 8, 20, 9);  // the run goes on past August: the year stays
    // This insert sets off the second delivery, at a time when the clock is already in the next
    // school year. Were the year worked out again, 2025/2026 would head the list.
    klasse(u"a"_s, u"2023/2024"_s, u""_s);
    ASSERT_TRUE(years.waitForData(2));
    EXPECT_EQ(years.lastData(), (QStringList{u"2024/2025"_s, u"2023/2024"_s}));
}

// For grade 3, Mathe is found three times elsewhere, in grades 1, 2 and 4, and leads the list. "
// Mathe " counts towards it because names are trimmed, and the name made of blanks drops out.
// Mathe also stands under here: a name used in this grade is not taken out of the other list.
TEST_F(ContentReadingTest, SubjectNamesCountTheOtherGradesAndListThisOne) {
    fach(u"m1"_s, 1, 0, std::nullopt, u"Mathe"_s);
    fach(u"d1"_s, 1, 1, std::nullopt, u"Deutsch"_s);
    fach(u"m2"_s, 2, 0, std::nullopt, u" Mathe "_s);
    fach(u"m4"_s, 4, 0, std::nullopt, u"Mathe"_s);
    fach(u"m3"_s, 3, 0, std::nullopt, u"Mathe"_s);
    fach(u"blank"_s, 5, 0, std::nullopt, u"   "_s);
    fach(u"gone"_s, 5, 0, std::nullopt, u"Sport"_s);
    removeRow(L::fach, u"gone"_s);
    fach(u"none"_s, std::nullopt, 0, std::nullopt, u"Religion"_s);

    EXPECT_EQ(await(repository().subjectNames(3)),
              (SubjectNames{.elsewhere = {u"Mathe"_s, u"Deutsch"_s, u"Religion"_s}, .here = {u"Mathe"_s}}));
    // No grade level is a grade of its own.
    EXPECT_EQ(await(repository().subjectNames(std::nullopt)),
              (SubjectNames{.elsewhere = {u"Mathe"_s, u"Deutsch"_s}, .here = {u"Religion"_s}}));
}

// Both nodes have to be live for a result; a removed class or an unknown subject gives none.
TEST_F(ContentReadingTest, PathToFachGivesTheSubjectAndClassNodesOrNone) {
    fach(u"kunst"_s, std::nullopt, 2, 0xFF00897B);
    fach(u"mathe"_s, 5);
    // The grades are stored without a blank after the comma, unlike "6, 5" in the other tests;
    // both forms must be read.
    klasse(u"5a"_s, std::nullopt, u"5,6"_s, 3);
    klasse(u"6a"_s, u"2024/2025"_s, u"6"_s);
    klasse(u"alt"_s, u"2024/2025"_s, u"6"_s);
    removeRow(L::klasse, u"alt"_s);

    const auto head = await(repository().pathToFach(u"kunst"_s, u"5a"_s));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->fach, (ContentNode{.id = u"kunst"_s, .title = u"kunst"_s, .sortIndex = 2, .color = 0xFF00897B}));
    EXPECT_EQ(head->klasse, (ContentNode{.id = u"5a"_s, .title = u"5a"_s, .sortIndex = 3, .stufen = {5, 6}}));
    // mathe is a subject of grade 5 and 6a a class of grade 6. The pair is still returned, so the
    // call does not check that subject and class fit together.
    EXPECT_EQ(await(repository().pathToFach(u"mathe"_s, u"6a"_s))->fach.stufen, QList<int>{5});
    EXPECT_EQ(await(repository().pathToFach(u"mathe"_s, u"6a"_s))->klasse.detail, u"2024/2025"_s);
    EXPECT_FALSE(await(repository().pathToFach(u"mathe"_s, u"alt"_s)));
    EXPECT_FALSE(await(repository().pathToFach(u"missing"_s, u"6a"_s)));
}
