/*
 * Compares the lesson editor's text and mark helpers with literal German strings, icon names and
 * action lists; no app or database is started. Inputs are plain structs built in the test. Several
 * are changed field by field between calls, so a later expectation rests on the assignments above
 * it. Splitting terms also feeds two other results: the joined text and the number on the terms
 * mark.
 */
#include "ui/features/lesson_editor/view_models/lesson_editor_texts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace lessonEditor;

// Comma, semicolon and newline all separate terms. Pieces are trimmed and blank ones dropped, so a
// text of separators alone gives an empty list.
TEST(LessonEditorTexts, TermsSplitAndJoin) {
    const struct {
        QString text;
        QStringList terms;
    } cases[] = {
        {u"Satz; Wort, Laut,\n"_s, {u"Satz"_s, u"Wort"_s, u"Laut"_s}},
        {u"  ,;\n "_s, {}},
        {u"Silbe, Silbe"_s, {u"Silbe"_s, u"Silbe"_s}},  // duplicates stay
        {u"Bruch;Nenner\nZähler"_s, {u"Bruch"_s, u"Nenner"_s, u"Zähler"_s}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitTerms(c.text), c.terms) << c.text.toStdString();
    // Joining does not restore the typed separators: the semicolon after "Satz" comes back as a
    // comma and a space.
    EXPECT_EQ(joinTerms(splitTerms(u"Satz; Wort, Laut"_s) << u"Silbe"_s), u"Satz, Wort, Laut, Silbe"_s);
}

TEST(LessonEditorTexts, TitleIsOneParagraph) {
    // A run of breaks becomes a single space, so "\r\n" does not give two. U+2028 and U+2029 count
    // as breaks as well.
    EXPECT_EQ(oneParagraph(u"a\r\nb"_s), u"a b"_s);
    EXPECT_EQ(oneParagraph(u"a\n\n\rb\u2028c\u2029d"_s), u"a b c d"_s);
    EXPECT_EQ(oneParagraph(u"ohne"_s), u"ohne"_s);
}

TEST(LessonEditorTexts, BreadcrumbAndDoubleChip) {
    EditableLesson lesson;
    lesson.path = u"4a · Mathe"_s;
    // Without a context the stored path is shown as it is; once a context is set, the crumb is
    // built from its fields.
    EXPECT_EQ(breadcrumb(lesson), u"4a · Mathe"_s);
    LessonContext c;
    c.subjectStufe = 4;
    c.subjectTitle = u"Mathe"_s;
    c.unitTitle = u"Brüche"_s;
    lesson.context = c;
    EXPECT_EQ(breadcrumb(lesson), u"Klasse 4 · Mathe · Brüche"_s);
    // A class name replaces the "Klasse 4" made from the grade, and an empty unit title drops out
    // together with its separator.
    lesson.context->klasse = u"4a"_s;
    lesson.context->unitTitle.clear();
    EXPECT_EQ(breadcrumb(lesson), u"4a · Mathe"_s);
    EXPECT_EQ(positionText(lesson), QString());
    lesson.context->index = 3;
    lesson.context->count = 8;
    EXPECT_EQ(positionText(lesson), u"Stunde 3 von 8"_s);

    EXPECT_EQ(doubleChipReason(DoubleBlock::nextTaken, false), u"Die folgende Stunde ist schon belegt."_s);
    EXPECT_EQ(doubleChipReason(DoubleBlock::lastPeriod, false),
              u"Die letzte Stunde des Tages kann keine Doppelstunde sein."_s);
    EXPECT_EQ(doubleChipReason(DoubleBlock::lastPeriod, true), QString());  // a double can always be undone
    EXPECT_EQ(doubleChipReason(std::nullopt, false), QString());
}

TEST(LessonEditorTexts, MarginMarks) {
    // Reduces the marks to their section names, so that one comparison covers both which marks
    // exist and their order.
    const auto sections = [](const QList<MarginMark>& marks) {
        QStringList out;
        for (const auto& m : marks) out << m.section;
        return out;
    };
    MarginInput none;
    none.homework = none.material = none.terms = none.observation = false;
    EXPECT_TRUE(marginMarks(none).isEmpty());

    MarginInput in;  // the default switches: homework, material, observation
    EXPECT_EQ(sections(marginMarks(in)), (QStringList{u"homework"_s, u"material"_s, u"observation"_s}));
    auto marks = marginMarks(in);
    EXPECT_TRUE(marks[0].faint);
    EXPECT_FALSE(marks[0].filled);
    EXPECT_EQ(marks[1].icon, u"backpack"_s);  // no materials
    EXPECT_EQ(marks[1].tooltip, u"Material: 0 von 0 offen"_s);

    in.homeworkText = u"  AH S. 12 "_s;
    in.materialsOpen = 1;
    in.materialsTotal = 2;
    in.terms = true;
    in.termsText = u"Satz, Wort; Laut"_s;
    // The marks are a result, not a live view, so they are fetched again after the input changes.
    // With terms switched on, that mark takes index 2, where observation stood before.
    marks = marginMarks(in);
    EXPECT_EQ(marks[0].number, u"HA"_s);
    EXPECT_TRUE(marks[0].filled);
    EXPECT_FALSE(marks[0].faint);
    EXPECT_EQ(marks[1].number, u"1"_s);
    EXPECT_EQ(marks[1].caption, u"offen"_s);
    EXPECT_EQ(marks[1].tooltip, u"Material: 1 von 2 offen"_s);
    EXPECT_EQ(marks[2].section, u"terms"_s);
    EXPECT_EQ(marks[2].number, u"3"_s);
    EXPECT_EQ(marks[2].caption, u"Begr."_s);

    // The total is still 2 here. None open out of 2 gives the check, while 0 out of 0 gave the
    // backpack above.
    in.materialsOpen = 0;
    EXPECT_EQ(marginMarks(in)[1].icon, u"check"_s);  // all done
}

TEST(LessonEditorTexts, EntryMenuFollowsTheSlot) {
    const auto actions = [](const QList<EntryMenuItem>& items) {
        QList<EntryAction> out;
        for (const auto& i : items) out << i.action;
        return out;
    };
    using A = EntryAction;
    EntrySlot plain;
    plain.classStufen = {4};
    EntrySlot special = plain;
    special.isSpecial = true;
    EntrySlot mixed = plain;
    mixed.classStufen = {5, 6};
    // Copied from the mixed slot, so it keeps grades 5 and 6 and adds its own grade 5. That turns
    // the offer from split into together.
    EntrySlot part = mixed;
    part.stufe = 5;
    EntrySlot continued = plain;
    continued.continuedIn = LessonPlacement{};
    EntrySlot swapping = plain;
    swapping.weekSwap = WeekSwap{WeekType::b, {u"Deutsch"_s, u"Kunst"_s}, false};

    const struct {
        const char* name;
        EntrySlot slot;
        bool hasContent;
        QList<A> items;
    } cases[] = {
        {"plain entry", plain, true, {A::assignOther, A::continueLater, A::copy, A::remove}},
        {"empty entry", plain, false, {A::assignOther, A::remove}},
        {"special period", special, true, {A::remove}},
        {"grades 5 and 6", mixed, true, {A::assignOther, A::split, A::continueLater, A::copy, A::remove}},
        {"one grade part", part, true, {A::assignOther, A::together, A::continueLater, A::copy, A::remove}},
        {"continued later", continued, true, {A::assignOther, A::finished, A::copy, A::remove}},
        {"A/B week", swapping, false, {A::assignOther, A::swapWeek, A::remove}},
    };
    for (const auto& c : cases) EXPECT_EQ(actions(entryMenu(c.slot, c.hasContent)), c.items) << c.name;
    // Index 1 is the swap action, after assignOther. The two subject names are joined with a slash
    // and the week type supplies the "B".
    EXPECT_EQ(entryMenu(swapping, false)[1].label, u"Stattdessen Deutsch / Kunst (B-Woche)"_s);
    EntrySlot pending = plain;
    pending.notFinished = true;
    // The action at this place stays the same kind of entry; notFinished shows in its icon.
    EXPECT_EQ(entryMenu(pending, true)[1].icon, u"pending"_s);
    EXPECT_EQ(entryMenu(plain, true)[1].icon, u"redo"_s);
}
