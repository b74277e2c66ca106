/*
 * Checks the rules behind the library's sheets, binder tabs, clipboard, name dialog and lesson
 * margins by calling them with plain values, so no database, window or running app takes part.
 * Most tests hold a table of cases with the inputs first and the expected result last, and a loop
 * compares them and names the failing case. Labels that depend on the federal state take a term as
 * an argument, and the margin rule takes the current time, so the expected German texts hold on
 * whatever day the tests run. The tests share only two small helpers and keep no state between
 * them.
 */
#include "ui/features/lessons/view_models/contents_sheet_model.h"
#include "ui/features/lessons/view_models/library_rules.h"

#include <gtest/gtest.h>

using namespace library;

namespace {
// Leaves every field but id and title at its default, which is enough here because the rules under
// test look at a node's identity and title. Without a title argument the title is empty.
ContentNode node(const QString& id, const QString& title = {}) {
    ContentNode n;
    n.id = id;
    n.title = title;
    return n;
}
// Reduces menu items to their keys in menu order, so a comparison catches a missing, additional or
// misplaced item while labels stay free to change.
QStringList keysOf(const QList<MenuItem>& items) {
    QStringList out;
    for (const auto& i : items) out << i.key;
    return out;
}
}  // namespace

TEST(LibraryRules, NodeMenuItemsFollowLevelParentAndNeighbours) {
    struct Case {
        ContentLevel level;
        bool parent, earlier, later;
        QStringList keys;
    };
    // The three flags stand for parent, earlier neighbour and later neighbour. A middle card has
    // {false, true, true} and so gets both move entries, "earlier" before "later"; the first card
    // loses "earlier" and the last loses "later". "delete" closes every list.
    const std::vector<Case> cases = {
        // subject cards: first, middle, last, single
        {ContentLevel::fach, false, false, true, {"rename", "recolor", "later", "delete"}},
        {ContentLevel::fach, false, true, true, {"rename", "recolor", "earlier", "later", "delete"}},
        {ContentLevel::fach, false, true, false, {"rename", "recolor", "earlier", "delete"}},
        {ContentLevel::fach, false, false, false, {"rename", "recolor", "delete"}},
        // a subject never copies, even with a parent
        {ContentLevel::fach, true, false, false, {"rename", "recolor", "delete"}},
        // sheet lines
        {ContentLevel::lernbereich, true, false, false, {"rename", "copy", "cut", "delete"}},
        {ContentLevel::stunde, true, false, false, {"rename", "copy", "cut", "delete"}},
        // without a parent no clipboard
        {ContentLevel::einheit, false, false, false, {"rename", "delete"}},
    };
    for (const auto& c : cases) {
        // Puts level and set flags into the failure message, since the comparison alone would
        // print two key lists without saying which case they belong to.
        SCOPED_TRACE(contentLevelName(c.level).toStdString() + (c.parent ? " parent" : "") + (c.earlier ? " earlier" : "") +
                     (c.later ? " later" : ""));
        EXPECT_EQ(keysOf(nodeMenuItems(c.level, c.parent, c.earlier, c.later)), c.keys);
    }
}

TEST(LibraryRules, BinderTabsSelectionColumnsAndGradeInput) {
    // tabs: in use and added, ascending, once; a stored grade 0 or below is no second "ohne Klasse"
    EXPECT_EQ(binderTabs({}, {}), QList<int>({0}));
    // The grades in use come out sorted, but 0 stands at the end although it is the smallest
    // number, because it is the tab for subjects without a grade.
    EXPECT_EQ(binderTabs({7, 5, 6}, {}), QList<int>({5, 6, 7, 0}));
    // Here 0 and -1 both fold into the closing 0, and 4, which is in use and also added, appears
    // once: 3, 4, 9, then 0.
    EXPECT_EQ(binderTabs({0, 4, -1, 3}, {4, 9}), QList<int>({3, 4, 9, 0}));
    // selected: the page's grade when a tab, else the first
    EXPECT_EQ(selectedTab(std::nullopt, {5, 6, 0}), 5);
    EXPECT_EQ(selectedTab(6, {5, 6, 0}), 6);
    // Grade 8 has no tab, so the choice falls back to the first one, 5, as it does when no grade
    // is given.
    EXPECT_EQ(selectedTab(8, {5, 6, 0}), 5);
    // Zero is a real tab and must not be treated like a missing grade: it selects the last tab
    // here, whereas nullopt selects 5.
    EXPECT_EQ(selectedTab(0, {5, 6, 0}), 0);
    EXPECT_EQ(selectedTab(std::nullopt, {0}), 0);

    // Each step is pinned from both sides: 547 still gives one column and 548 gives two. The steps
    // at 548, 836 and 1124 lie 288 apart. Width 0, as before the first layout, still gives one
    // column, and beyond four the count does not grow, as 3000 shows.
    const std::vector<std::pair<double, int>> columns = {{0, 1},    {547, 1},  {548, 2},  {835, 2},
                                                         {836, 3},  {1123, 3}, {1124, 4}, {3000, 4}};
    for (const auto& [w, n] : columns) EXPECT_EQ(binderColumns(w), n) << w;

    // Blanks around the number are accepted and the range is 1 to 13 inclusive. Signs, decimals
    // and trailing letters are refused outright, so "7a" gives no grade instead of 7.
    const std::vector<std::pair<const char*, std::optional<int>>> grades = {
        {" 7 ", 7}, {"1", 1}, {"13", 13}, {"0", std::nullopt}, {"14", std::nullopt}, {"-3", std::nullopt},
        {"7a", std::nullopt}, {"", std::nullopt}, {"+7", std::nullopt}, {"7.0", std::nullopt}};
    for (const auto& [text, want] : grades) EXPECT_EQ(parseGrade(QString::fromUtf8(text)), want) << text;

    EXPECT_EQ(stufeLabel(0), QStringLiteral("ohne Klasse"));
    EXPECT_EQ(stufeLabel(4), QStringLiteral("Klasse 4"));
    EXPECT_DOUBLE_EQ(cardTilt(0), -0.5);
    EXPECT_DOUBLE_EQ(cardTilt(7), 0.4);
    EXPECT_DOUBLE_EQ(cardTapeAngle(0.0), 2.5);
    EXPECT_DOUBLE_EQ(cardTapeAngle(-0.3), -3.0);
}

TEST(LibraryRules, SheetLabelsByLevelAndTerm) {
    // A feminine term built by hand, so the label checks depend neither on the table of states nor
    // on its subjects. The gender matters where an article precedes the term.
    const LevelTerm leitidee{QStringLiteral("Leitidee"), QStringLiteral("Leitideen"), Genus::f, std::nullopt};
    // Without a state and with an empty subject the lookup must still return a usable term, the
    // default "Lernbereich".
    const LevelTerm standard = areaTermFor(std::nullopt, QString());
    EXPECT_EQ(standard.singular, QStringLiteral("Lernbereich"));
    struct Case {
        ContentLevel opened;
        QList<ContentLevel> levels;
        const char* listed;
        const char* more;
    };
    // The listed label names the children of the opened level, the other label its siblings.
    // Opening a Lernbereich therefore lists "Sequenzen" and offers "Weitere Leitideen": the given
    // term replaces the level's own name wherever that level is meant, as child or as sibling.
    const std::vector<Case> cases = {
        {ContentLevel::fach, {ContentLevel::lernbereich}, "Leitideen", "Weitere Fächer"},
        {ContentLevel::lernbereich, {ContentLevel::sequenz}, "Sequenzen", "Weitere Leitideen"},
        {ContentLevel::sequenz, {ContentLevel::einheit, ContentLevel::stunde}, "Einheiten und Stunden", "Weitere Sequenzen"},
        {ContentLevel::einheit, {ContentLevel::stunde}, "Stunden", "Weitere Einheiten"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sheetLevels(c.opened), c.levels);
        EXPECT_EQ(listedLabel(c.opened, leitidee), QString::fromUtf8(c.listed));
        EXPECT_EQ(moreLabel(c.opened, leitidee), QString::fromUtf8(c.more));
    }
    EXPECT_EQ(addLabel(ContentLevel::lernbereich, leitidee), QStringLiteral("Leitidee hinzufügen"));
    EXPECT_EQ(addLabel(ContentLevel::lernbereich, standard), QStringLiteral("Lernbereich hinzufügen"));
    // The term applies to the Lernbereich level alone; Einheit and Stunde keep their fixed names
    // whichever term is passed.
    EXPECT_EQ(addLabel(ContentLevel::einheit, standard), QStringLiteral("Einheit hinzufügen"));
    EXPECT_EQ(addLabel(ContentLevel::stunde, standard), QStringLiteral("Stunde hinzufügen"));

    // The term follows the stored state's display name (the enum name would always give Bayern's terms);
    // while the settings load the default term stands.
    EXPECT_EQ(areaTermOfState(QStringLiteral("Baden-Württemberg"), QStringLiteral("Mathematik")).singular,
              QStringLiteral("Leitidee"));
    EXPECT_EQ(areaTermOfState(std::nullopt, QStringLiteral("Mathematik")).singular, QStringLiteral("Lernbereich"));
}

TEST(LibraryRules, ClipboardHintsAndPasteOffer) {
    const LevelTerm leitidee{QStringLiteral("Leitidee"), QStringLiteral("Leitideen"), Genus::f, std::nullopt};
    const LevelTerm standard = areaTermFor(std::nullopt, QString());
    // The hint names the level that can receive the clip, one step above it. For a Lernbereich
    // that is the Fach, so the term plays no part; for a Sequenz it is the term, whose gender
    // decides between "eine Leitidee" and "einen Lernbereich".
    EXPECT_EQ(clipStripHint(ContentLevel::lernbereich, standard), QStringLiteral("In ein Fach einfügen"));
    EXPECT_EQ(clipStripHint(ContentLevel::sequenz, leitidee), QStringLiteral("In eine Leitidee einfügen"));
    EXPECT_EQ(clipStripHint(ContentLevel::sequenz, standard), QStringLiteral("In einen Lernbereich einfügen"));
    EXPECT_EQ(clipStripHint(ContentLevel::einheit, standard), QStringLiteral("In eine Sequenz einfügen"));
    EXPECT_EQ(clipStripHint(ContentLevel::stunde, standard), QStringLiteral("In eine Einheit oder Sequenz einfügen"));
    // The clip's members are level, node, id of the parent it came from, and whether it was cut.
    // An empty title shows as a dash between the quotation marks, so the strip never shows empty
    // quotes.
    EXPECT_EQ(clipStripTitle({ContentLevel::sequenz, node("s", ""), "lb", true}), QStringLiteral("„–“ ausgeschnitten"));
    EXPECT_EQ(clipStripTitle({ContentLevel::sequenz, node("s", "Brüche"), "lb", false}), QStringLiteral("„Brüche“ kopiert"));

    // What may be pasted follows from the levels a sheet lists. Taking them from sheetLevels keeps
    // this test in step with the sheets instead of repeating the lists.
    const auto sequenzSheet = sheetLevels(ContentLevel::sequenz);
    const auto einheitSheet = sheetLevels(ContentLevel::einheit);
    const auto lbSheet = sheetLevels(ContentLevel::lernbereich);
    struct Case {
        std::optional<ContentClip> clip;
        QList<ContentLevel> levels;
        const char* opened;
        bool offered;
    };
    // Two conditions decide: the clip's level must be among the sheet's levels, and a cut clip
    // must not go back to the parent it came from. The Sequenz cut from "lb1" is thus refused in
    // "lb1" and offered in "lb2". Without a clip nothing is offered.
    const std::vector<Case> cases = {
        {std::nullopt, lbSheet, "lb1", false},
        // a cut Sequenz: not into its own Lernbereich, into another one
        {ContentClip{ContentLevel::sequenz, node("s"), "lb1", true}, lbSheet, "lb1", false},
        {ContentClip{ContentLevel::sequenz, node("s"), "lb1", true}, lbSheet, "lb2", true},
        // a copy goes also into its own parent
        {ContentClip{ContentLevel::sequenz, node("s"), "lb1", false}, lbSheet, "lb1", true},
        // a Stunde into an Einheit and into a Sequenz; an Einheit only into a Sequenz
        {ContentClip{ContentLevel::stunde, node("st"), "e1", false}, einheitSheet, "e2", true},
        {ContentClip{ContentLevel::stunde, node("st"), "e1", false}, sequenzSheet, "q1", true},
        {ContentClip{ContentLevel::einheit, node("e"), "q1", false}, sequenzSheet, "q2", true},
        {ContentClip{ContentLevel::einheit, node("e"), "q1", false}, einheitSheet, "e2", false},
        {ContentClip{ContentLevel::sequenz, node("s"), "lb1", false}, sequenzSheet, "q1", false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(pasteOffered(c.clip, c.levels, QString::fromUtf8(c.opened)), c.offered) << i;
    }
    EXPECT_TRUE(clipFits(ContentLevel::lernbereich, ContentLevel::fach));
    EXPECT_FALSE(clipFits(ContentLevel::lernbereich, ContentLevel::lernbereich));
}

TEST(LibraryRules, NameDialogChipsAndNames) {
    const QStringList s = {QStringLiteral("Zahlen und Operationen"), QStringLiteral("Raum und Form"),
                           QStringLiteral("Größen und Messen"), QStringLiteral("Daten und Zufall")};
    EXPECT_EQ(visibleSuggestions(s, QString()), s);
    // the one typed exactly goes (and the others hold not every word); words filter, folded, in any order
    EXPECT_TRUE(visibleSuggestions(s, QStringLiteral(" Raum und Form ")).isEmpty());
    // "Raum" is dropped because it equals the typed text, while "Raum und Form" stays because it
    // merely contains it.
    EXPECT_EQ(visibleSuggestions(QStringList({"Raum", "Raum und Form"}), QStringLiteral("Raum")), QStringList({"Raum und Form"}));
    // Both typed words must occur, in whatever order. Folding ignores case and umlaut dots, so
    // "gro" finds the start of "Größen".
    EXPECT_EQ(visibleSuggestions(s, QStringLiteral("messen gro")), QStringList({"Größen und Messen"}));
    EXPECT_EQ(visibleSuggestions(s, QStringLiteral("und")).size(), 4);
    EXPECT_TRUE(visibleSuggestions(s, QStringLiteral("Sachkunde")).isEmpty());

    // Each line break becomes a single space, "\r\n" included, and the blanks at both ends go. A
    // name made of nothing but blanks and breaks ends up empty, as the next check shows.
    EXPECT_EQ(cleanName(QStringLiteral("  Brüche\nund\r\nDezimal  ")), QStringLiteral("Brüche und Dezimal"));
    EXPECT_EQ(cleanName(QStringLiteral(" \n ")), QString());
}

TEST(LibraryRules, LessonMarginUnderAFixedClock) {
    // Wednesday 8 October 2025, 10:00 local
    const DateTime now = DateTime::local(2025, 10, 8, 10, 0);
    // The date is midnight UTC while the clock is local. In Central Europe today's lesson would
    // then lie at 02:00, before the clock's 10:00, yet the table expects it not to be taught: the
    // rule has to compare calendar days, not instants.
    const auto placed = [](int y, int m, int d, int week) {
        LessonPlacement p;
        p.year = 2025;
        p.week = week;
        p.date = DateTime::utc(y, m, d);
        return LessonStatus{p, 0, 0};
    };
    struct Case {
        const char* name;
        LessonStatus status;
        bool taught;
        const char* placement;
    };
    const std::vector<Case> cases = {
        {"unplaced", LessonStatus{}, false, "noch frei"},
        {"today", placed(2025, 10, 8, 41), false, "KW 41"},
        {"yesterday", placed(2025, 10, 7, 41), true, "KW 41"},
        // a lesson placed last week and next week carries next week's placement (mostRelevant)
        {"next week", placed(2025, 10, 15, 42), false, "KW 42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = lessonMargin(c.status, now);
        EXPECT_EQ(m.taught, c.taught);
        EXPECT_EQ(m.placement, QString::fromUtf8(c.placement));
    }
    // chips: none without items, faint when all done
    EXPECT_EQ(lessonMargin({std::nullopt, 0, 0}, now).chip, QString());
    // The two numbers are items done and items in total, in that order. The chip appears as soon
    // as there are items; chipDone turns true when both numbers are equal.
    const auto all = lessonMargin({std::nullopt, 3, 3}, now);
    EXPECT_EQ(all.chip, QStringLiteral("Material 3/3"));
    EXPECT_TRUE(all.chipDone);
    const auto some = lessonMargin({std::nullopt, 2, 3}, now);
    EXPECT_EQ(some.chip, QStringLiteral("Material 2/3"));
    EXPECT_FALSE(some.chipDone);
}

TEST(LibraryRules, ReorderCountsTheTargetWithoutTheMovedLine) {
    // The list mixes Stunden and an Einheit on purpose, because a Sequenz shows both in one common
    // order.
    const QList<ContentEntry> lines = {{ContentLevel::stunde, node("1")}, {ContentLevel::stunde, node("2")},
                                       {ContentLevel::einheit, node("3")}};
    const auto ids = [](const QList<ContentEntry>& es) {
        QStringList out;
        for (const auto& e : es) out << e.node.id;
        return out;
    };
    struct Case {
        int from, to;
        QStringList want;
    };
    // The target index counts in the list after the moved line has been taken out. For {0, 2},
    // removing "1" leaves "2", "3", and inserting at index 2 appends it: "2", "3", "1". A source
    // index outside the list returns the lines unchanged.
    const std::vector<Case> cases = {
        {0, 2, {"2", "3", "1"}},  // line 1 below line 3
        {2, 0, {"3", "1", "2"}},
        {1, 1, {"1", "2", "3"}},  // onto its own place
        {0, 1, {"2", "1", "3"}},
        {5, 0, {"1", "2", "3"}},  // a line that is gone
    };
    for (const auto& c : cases) EXPECT_EQ(ids(reordered(lines, c.from, c.to)), c.want) << c.from << "->" << c.to;
}

// After writes a sheet reads again only what the written tables feed: its lines, their counts, the lesson
// margins, its siblings and their counts.
TEST(LibraryRules, ASheetReadsAgainWhatTheWrittenTablesFeed) {
    struct Case {
        ContentLevel opened;
        QSet<QString> tables;
        SheetReads reads;
    };
    const SheetReads none = SheetReads::none();
    // The five flags are lines, their counts, lesson margins, siblings and the siblings' counts.
    // Several tables add up: for an Einheit, "einheiten" sets the siblings and "wochenplaene" the
    // margins, so both flags are true. Tables above the opened level's own leave everything as it
    // is.
    const std::vector<Case> cases = {
        // a lesson of a Sequenz renamed: its lines, the Einheiten's counts and the siblings' counts
        {ContentLevel::sequenz, {"stunden"}, {true, true, false, false, true}},
        {ContentLevel::sequenz, {"einheiten"}, {true, false, false, false, true}},
        {ContentLevel::sequenz, {"wochenplan_items"}, {false, false, true, false, false}},
        {ContentLevel::sequenz, {"wochenplan_tage", "material_items"}, {false, false, true, false, false}},
        {ContentLevel::sequenz, {"sequenzen"}, {false, false, false, true, false}},
        {ContentLevel::sequenz, {"klassen", "faecher", "lernbereiche"}, none},
        {ContentLevel::einheit, {"stunden"}, {true, false, false, false, true}},
        {ContentLevel::einheit, {"einheiten", "wochenplaene"}, {false, false, true, true, false}},
        {ContentLevel::lernbereich, {"sequenzen"}, {true, false, false, false, true}},
        {ContentLevel::lernbereich, {"einheiten", "stunden"}, {false, true, false, false, false}},
        // no lessons listed: no margins to read
        {ContentLevel::lernbereich, {"wochenplan_items", "material_items"}, none},
        {ContentLevel::fach, {"faecher"}, {false, false, false, true, false}},
        {ContentLevel::fach, {"lernbereiche"}, {true, false, false, false, true}},
        {ContentLevel::fach, {"sequenzen"}, {false, true, false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetReadsAfter(c.opened, c.tables), c.reads) << toString(c.opened).toStdString() << " "
                                                                 << QStringList(c.tables.values()).join(u',').toStdString();
}
