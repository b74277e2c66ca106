/*
 * Checks the library search and the sorting of the picker's actions on plain values, without a
 * window or a database. Lessons are built from a title and a list of text fields, searched, and
 * the hits turned back into short strings, so that order and snippet can be compared in one go.
 * The sorting test feeds in labelled actions and looks at which group they end up in.
 */
#include "ui/shared/pickers/library_search.h"
#include "ui/shared/pickers/picker_action.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The title serves as id too. The order of texts matters, as the snippet comes from the first
// field that matches.
LibraryItem lesson(const QString& title, QStringList texts = {}) {
    return LibraryItem{{ContentLevel::stunde, ContentNode{.id = title, .title = title}}, {}, {}, texts};
}

QStringList titles(const QList<LibrarySearchHit>& hits) {
    QStringList out;
    // A hit reads "title | snippet", or just the title when the title alone matched and there is
    // no snippet.
    for (const auto& h : hits) out << h.item.item.node.title + (h.snippet ? u" | "_s + *h.snippet : QString());
    return out;
}

}  // namespace

TEST(LibrarySearch, TitleHitsFirstThenTextHitsWithTheFirstMatchingFieldsSnippet) {
    // Fields of a lesson: content, homework, differentiation, technical terms.
    const QList<LibraryItem> items{
        lesson(u"Wiederholung"_s, {u"Rechnen"_s, u"Brüche kürzen, AH S. 4"_s}),
        lesson(u"Bruchrechnung"_s),
        lesson(u"Äpfel teilen"_s, {u"Ein Apfel für vier"_s}),
        lesson(u"apfel"_s),
        lesson(u"Apfel-Diktat"_s),
        lesson(u"Zahlen"_s, {u"Addieren"_s, u"Textaufgaben mit Geld"_s, QString(), u"Summe"_s}),
        lesson(u"Geld zählen"_s, {u"Münzen <b>&</b> Scheine"_s}),
    };
    struct Case {
        QString query;
        QStringList expected;
    };
    // Case and umlauts don't count: "Bruch" also finds "Brüche", and "zahlen" finds "Geld zählen".
    // Several words must all occur, but may be spread over fields; for "geld scheine" the title is
    // the first field with one of them and becomes the snippet itself. Hits of the same rank keep
    // the list's order, so "Äpfel teilen" stays ahead of the exact "apfel". A blank query finds
    // nothing rather than everything.
    const std::vector<Case> cases{
        {u"Bruch"_s, {u"Bruchrechnung"_s, u"Wiederholung | Brüche kürzen, AH S. 4"_s}},
        {u"ÄPFEL"_s, {u"Äpfel teilen"_s, u"apfel"_s, u"Apfel-Diktat"_s}},
        // One word in the title, the other in the homework: the snippet of the first field holding any word.
        {u"addieren geld"_s, {u"Zahlen | Addieren"_s}},
        {u"zahlen"_s, {u"Zahlen"_s, u"Geld zählen"_s}},
        {u"geld scheine"_s, {u"Geld zählen | Geld zählen"_s}},
        {u"   "_s, {}},
        {u"xyz"_s, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(titles(searchLibrary(items, SearchQuery(c.query))), c.expected) << c.query.toStdString();
}

TEST(LibrarySearch, ShowsAtMostTheLimitAndCountsAll) {
    // 101 is the smallest number past the limit of 100, 250 lies well beyond it.
    for (const int n : {101, 250}) {
        QList<LibraryItem> items;
        for (int i = 0; i < n; ++i) items << lesson(u"Stunde %1"_s.arg(i));
        const auto result = LibraryIndex(items).search(SearchQuery(u"stunde"_s), 100);
        EXPECT_EQ(result.shown.size(), 100);
        EXPECT_EQ(result.total, n);
        // The first hundred in list order run from 0 to 99. Sorting by title would end on another
        // lesson, as "Stunde 100" comes before "Stunde 2" there.
        EXPECT_EQ(result.shown.last().item.item.node.title, u"Stunde 99"_s);
    }
}

TEST(PickerActions, SortingKeepsTheFirstTitleActionOnly) {
    // What makes a title action is its onTitle handler, not its place. Sorting never runs the
    // handler, so an empty future will do.
    const auto action = [](QString label, PickerPlace place, bool title) {
        PickerAction a;
        a.label = label;
        a.place = place;
        if (title) a.onTitle = [](const QString&) { return QFuture<void>(); };
        return a;
    };
    const auto sorted = sortPickerActions({action(u"weiter"_s, PickerPlace::suggestion, false),
                                           action(u"Titel im Slot"_s, PickerPlace::slot, true),
                                           action(u"Doppelstunde"_s, PickerPlace::slot, false),
                                           action(u"zweiter Titel"_s, PickerPlace::suggestion, true),
                                           action(u"Entfernen"_s, PickerPlace::slotMore, false)});
    ASSERT_TRUE(sorted.title);
    EXPECT_EQ(sorted.title->label, u"Titel im Slot"_s);
    // "zweiter Titel" is a suggestion by its place, but is dropped and not listed here: there is
    // only one title field.
    ASSERT_EQ(sorted.suggestions.size(), 1);
    EXPECT_EQ(sorted.suggestions[0].label, u"weiter"_s);
    // slot and slotMore end up in one list, with the slotMore action last.
    ASSERT_EQ(sorted.slot.size(), 2);
    EXPECT_EQ(sorted.slot[0].label, u"Doppelstunde"_s);
    EXPECT_EQ(sorted.slot[1].label, u"Entfernen"_s);
}
