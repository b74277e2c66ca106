/*
 * Covers the model for a printed lesson sequence, from grouping its parts into numbered sections
 * to choosing the texts of a lesson. Parts with or without a unit go into sectionsOf, which yields
 * sections; shown then turns one lesson and a set of switches into ordered pairs of field and
 * text. Further cases check the week label, the mapping from the settings row, the labels and
 * headings, and the unifying of line breaks.
 */
#include "domain/models/sequence_document.h"

#include "data/services/database/tables.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The number is left at its default here, since sectionsOf assigns it.
DocumentLesson lesson(const QString& title) {
    DocumentLesson l;
    l.title = title;
    return l;
}

// One lesson per part, so merging neighbouring direct lessons into a section is left to
// sectionsOf.
DocumentPart direct(const QString& title) { return {std::nullopt, {lesson(title)}}; }

// The description is derived from the title, U giving "U beschrieben", so a test can tell the two
// apart. An empty lesson list gives a unit without lessons.
DocumentPart unit(const QString& title, const QStringList& lessons) {
    DocumentPart part{DocumentUnit{title, title + u" beschrieben"_s}, {}};
    for (const QString& t : lessons) part.lessons.append(lesson(t));
    return part;
}

// "U:B1,C2" per section; "-" for a section without unit.
QStringList describe(const QList<DocumentSection>& sections) {
    // Flattening sections to strings puts grouping, order and numbering into one comparison. A
    // unit without lessons leaves nothing after the colon, as in "V:".
    QStringList out;
    for (const DocumentSection& s : sections) {
        QStringList lessons;
        for (const DocumentLesson& l : s.lessons) lessons << l.title + QString::number(l.number);
        out << (s.unit ? s.unit->title : u"-"_s) + u':' + lessons.join(u',');
    }
    return out;
}

}  // namespace

TEST(SequenceDocument, SectionsFollowTheContentAndNumberAcrossTheDocument) {
    // A, unit U (B, C), D: three sections.
    EXPECT_EQ(describe(SequenceDocument::sectionsOf({direct(u"A"_s), unit(u"U"_s, {u"B"_s, u"C"_s}), direct(u"D"_s)})),
              (QStringList{u"-:A1"_s, u"U:B2,C3"_s, u"-:D4"_s}));
    // Consecutive direct lessons share a section; two units in a row stay apart, an empty unit too.
    EXPECT_EQ(describe(SequenceDocument::sectionsOf({unit(u"U"_s, {u"A"_s}), unit(u"V"_s, {}), direct(u"B"_s),
                                                     direct(u"C"_s), unit(u"W"_s, {u"D"_s}), direct(u"E"_s)})),
              (QStringList{u"U:A1"_s, u"V:"_s, u"-:B2,C3"_s, u"W:D4"_s, u"-:E5"_s}));
    EXPECT_TRUE(SequenceDocument::sectionsOf({}).isEmpty());

    // The unit's description has to survive the grouping too. The count below adds up over
    // sections: two lessons in U and one direct lesson make 3.
    const QList<DocumentSection> sections = SequenceDocument::sectionsOf({unit(u"U"_s, {u"B"_s, u"C"_s}), direct(u"D"_s)});
    EXPECT_EQ(sections.first().unit->inhalt, u"U beschrieben"_s);
    SequenceDocument doc;
    EXPECT_EQ(doc.lessonCount(), 0);
    EXPECT_EQ(doc.copyWith({.sections = sections}).lessonCount(), 3);
}

TEST(SequenceDocument, ShownFieldsInPrintOrder) {
    // Homework is set but empty, and differentiation, terms and warm-up are never set; both kinds
    // must be missing from the result even though their switches are on.
    DocumentLesson l = lesson(u"Brüche"_s);
    l.content = u"Einstieg"_s;
    l.homework = u""_s;
    l.notebookEntry = u"Merksatz"_s;
    l.material = {u"Folie"_s, u"Schere"_s};
    l.psy = u"Atemübung"_s;
    l.observation = u"Max ruhig"_s;
    const DocumentFields all;  // the settings' defaults: everything but the observation
    const QList<std::pair<DocumentField, QString>> expected = {
        {DocumentField::content, u"Einstieg"_s},
        {DocumentField::notebookEntry, u"Merksatz"_s},
        {DocumentField::material, u"Folie\nSchere"_s},
        {DocumentField::psy, u"Atemübung"_s},
    };
    EXPECT_EQ(shown(l, all), expected);
    // Switching off two filled fields and adding the observation shows that a switch can hide text
    // as well as reveal it; the remaining order does not change.
    const auto withObservation = shown(l, all.copyWith({.content = false, .material = false, .observation = true}));
    const QList<std::pair<DocumentField, QString>> expected2 = {
        {DocumentField::notebookEntry, u"Merksatz"_s},
        {DocumentField::psy, u"Atemübung"_s},
        {DocumentField::observation, u"Max ruhig"_s},
    };
    EXPECT_EQ(withObservation, expected2);
    // A lesson with nothing but a title yields no pairs, as the title is not one of the fields.
    EXPECT_TRUE(shown(lesson(u"leer"_s), all).isEmpty());
}

TEST(SequenceDocument, WeekLabelOfTheMostRelevantPlacement) {
    // Monday of week 11 lies between the two placements. Alone, the past one gives week 10; with
    // both, the coming one wins and gives week 12.
    const DateTime now = DateTime::local(2025, 3, 10, 8, 0);
    EXPECT_EQ(documentWeekLabel({}, now), std::nullopt);
    const LessonPlacement past{2025, 10, DateTime::utcMidnight(2025, 3, 3), 0, false};
    const LessonPlacement coming{2025, 12, DateTime::utcMidnight(2025, 3, 17), 0, false};
    EXPECT_EQ(documentWeekLabel({past}, now), u"KW 10"_s);
    EXPECT_EQ(documentWeekLabel({past, coming}, now), u"KW 12"_s);
}

TEST(DocumentFields, FromTheSettingsDokuSwitches) {
    // On and off alternate from line to line, so a switch wired to its neighbour's field changes
    // the result. The expected value is filled by position and therefore depends on the order in
    // which DocumentFields declares its members.
    EinstellungenRow s;
    s.dokuZeigeInhalt = true;
    s.dokuZeigeHausaufgabe = false;
    s.dokuZeigeMaterial = true;
    s.dokuZeigeDifferenzierung = false;
    s.dokuZeigeFachbegriffe = true;
    s.dokuZeigeAue = false;
    s.dokuZeigePsy = true;
    s.dokuZeigeHefteintrag = false;
    s.dokuZeigeSchuelerbeobachtung = true;
    const DocumentFields f = DocumentFields::of(s);
    EXPECT_EQ(f, (DocumentFields{true, false, true, false, true, false, true, false, true}));
}

TEST(DocumentField, LabelsHeadingsAndOrder) {
    QStringList labels, headings;
    // Both lists are filled in the same pass, so an index means the same field in each: 6 is the
    // warm-up and 8 the observation. Those two headings are checked because their umlauts must be
    // capitalised as well.
    for (DocumentField f : documentFieldsInOrder()) {
        labels << documentFieldLabel(f);
        headings << documentFieldHeading(f);
    }
    EXPECT_EQ(labels, (QStringList{u"Inhalt"_s, u"Hefteintrag"_s, u"Hausaufgabe"_s, u"Material"_s, u"Differenzierung"_s,
                                   u"Fachbegriffe"_s, u"Aufwärmübung"_s, u"Psychomotorik"_s, u"Schülerbeobachtung"_s}));
    EXPECT_EQ(headings.at(6), u"AUFWÄRMÜBUNG"_s);
    EXPECT_EQ(headings.at(8), u"SCHÜLERBEOBACHTUNG"_s);

    // Each switch answers for its own field only.
    for (DocumentField f : documentFieldsInOrder()) {
        DocumentFields none{false, false, false, false, false, false, false, false, false};
        // Every field has text, so a field missing from the result can only have been held back by
        // its switch.
        const DocumentLesson full = [] {
            DocumentLesson l;
            l.content = l.homework = l.differentiation = l.observation = l.terms = l.warmUp = l.psy = l.notebookEntry = u"x"_s;
            l.material = {u"x"_s};
            return l;
        }();
        // Switch exactly f on through the struct's member that isOn reads.
        DocumentFields one = none;
        // There is no default branch, which lets a compiler with switch warnings point here when a
        // field is added to the enum.
        switch (f) {
        case DocumentField::content: one.content = true; break;
        case DocumentField::notebookEntry: one.notebookEntry = true; break;
        case DocumentField::homework: one.homework = true; break;
        case DocumentField::material: one.material = true; break;
        case DocumentField::differentiation: one.differentiation = true; break;
        case DocumentField::terms: one.terms = true; break;
        case DocumentField::warmUp: one.warmUp = true; break;
        case DocumentField::psy: one.psy = true; break;
        case DocumentField::observation: one.observation = true; break;
        }
        // Comparing with g == f checks both directions: the chosen field reads as on and the other
        // eight as off.
        for (DocumentField g : documentFieldsInOrder()) EXPECT_EQ(one.isOn(g), g == f) << documentFieldLabel(g).toStdString();
        const auto fields = shown(full, one);
        // The size has to be asserted, because first() on an empty list is not allowed.
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(fields.first().first, f);
    }
}

TEST(SequenceDocument, LineBreaksOfEveryKindBecomeLineFeeds) {
    // CR followed by LF is one break, but LF followed by CR is two, so the fourth case gains a
    // line feed. Existing line feeds, also at the end, are kept.
    const std::pair<QString, QString> cases[] = {
        {u"a\r\nb"_s, u"a\nb"_s},
        {u"a\rb"_s, u"a\nb"_s},
        {u"a\r\n\r\nb\n"_s, u"a\n\nb\n"_s},
        {u"a\n\rb"_s, u"a\n\nb"_s},
        {u"ohne"_s, u"ohne"_s},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(withLineFeeds(in), out) << in.toStdString();
    DocumentLesson l;
    l.content = u"Zeile 1\r\nZeile 2"_s;
    // The material lines must be joined before the breaks are converted. Converting first would
    // turn the CR into a line feed of its own and leave a blank line between the two items.
    l.material = {u"Folie\r"_s, u"Schere"_s};
    const auto fields = shown(l, DocumentFields{});
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields.at(0).second, u"Zeile 1\nZeile 2"_s);
    EXPECT_EQ(fields.at(1).second, u"Folie\nSchere"_s);  // the CR and the joining LF are one break
}
