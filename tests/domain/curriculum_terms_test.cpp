/*
 * Checks which German word names a curriculum level: the term for an area and, where a state and
 * subject have one, the term for its parts. The table test asks areaTermFor and partTermFor
 * directly, while the later tests reach terms through a state given as text and through a
 * CurriculumPlan. Where no term is found, the expected answer is "Lernbereich" with no part term.
 * The tests share only the helper s and keep no state, so they can run in any order.
 */
#include "domain/curriculum_terms.h"

#include "domain/curriculum.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// The expected forms add an n only where the plural does not already end in one: "Themenfelder"
// becomes "Themenfeldern", while "Leitideen" and "Kompetenzen" stay as they are.
TEST(LevelTerms, DativePlural) {
    EXPECT_EQ((LevelTerm{s("Lernbereich"), s("Lernbereiche"), Genus::m, {}}).dativePlural(), s("Lernbereichen"));
    EXPECT_EQ((LevelTerm{s("Leitidee"), s("Leitideen"), Genus::f, {}}).dativePlural(), s("Leitideen"));
    EXPECT_EQ((LevelTerm{s("Kompetenz"), s("Kompetenzen"), Genus::f, {}}).dativePlural(), s("Kompetenzen"));
    EXPECT_EQ((LevelTerm{s("Themenfeld"), s("Themenfelder"), Genus::n, {}}).dativePlural(), s("Themenfeldern"));
    // In a two-word term the adjective is inflected as well, "Ästhetische" to "Ästhetischen", so
    // appending an n to the whole text would not be enough.
    const LevelTerm aesthetic = areaTermFor(Bundesland::rheinlandPfalz, s("Kunst"));
    EXPECT_EQ(aesthetic.singular, s("Ästhetisches Aktionsfeld"));
    EXPECT_EQ(aesthetic.plural, s("Ästhetische Aktionsfelder"));
    EXPECT_EQ(aesthetic.genus, Genus::n);
    EXPECT_EQ(aesthetic.dativePlural(), s("Ästhetischen Aktionsfeldern"));
}

TEST(LevelTerms, AreaAndPartTermsByStateAndSubject) {
    // Rows are independent of each other. The subject column mixes full names with short forms:
    // "Mathe" and "M" must both reach the row that gives "Leitidee" in Baden-Württemberg.
    const struct {
        std::optional<Bundesland> state;
        const char* subject;
        const char* area;
        const char* part;  // nullptr: none
    } cases[] = {
        {std::nullopt, "Mathematik", "Lernbereich", nullptr},
        {Bundesland::bayern, "Deutsch", "Lernbereich", "Teilbereich"},
        {Bundesland::bayern, "Kunst", "Lernbereich", nullptr},
        {Bundesland::badenWuerttemberg, "Mathe", "Leitidee", "Teilbereich"},
        {Bundesland::badenWuerttemberg, "M", "Leitidee", "Teilbereich"},
        {Bundesland::berlin, "Mathematik", "Leitidee", "Thema"},
        {Bundesland::brandenburg, "Sport", "Kompetenzbereich", "Bewegungsfeld"},
        {Bundesland::bremen, "Sachunterricht", "Bereich", nullptr},
        {Bundesland::hamburg, "Kunst", "Kompetenzbereich", "Arbeitsbereich"},
        {Bundesland::hessen, "Mathematik", "Inhaltsfeld", nullptr},
        {Bundesland::mecklenburgVorpommern, "Sport", "Themenfeld", "Thema"},
        {Bundesland::niedersachsen, "HSU", "Perspektive", "Kompetenzbereich"},
        {Bundesland::nordrheinWestfalen, "Sport", "Bewegungsfeld", "Schwerpunkt"},
        {Bundesland::rheinlandPfalz, "Englisch", "Wissens- und Kompetenzbereich", nullptr},
        {Bundesland::saarland, "Sachunterricht", "Themenkomplex", "Thema"},
        {Bundesland::saarland, "Englisch", "Lernbereich", nullptr},  // the row names no term
        {Bundesland::saarland, "Sport", "Lernbereich", nullptr},
        {Bundesland::sachsen, "Deutsch", "Lernbereich", nullptr},
        {Bundesland::sachsenAnhalt, "Kunst", "Kompetenzbereich", "Kompetenzschwerpunkt"},
        {Bundesland::schleswigHolstein, "Kunst", "Arbeitsfeld", nullptr},
        {Bundesland::thueringen, "Sachunterricht", "Lernbereich", "Thema"},
        {Bundesland::thueringen, "Englisch", "Kompetenzbereich", nullptr},
        {Bundesland::bayern, "Musik", "Lernbereich", nullptr},  // a subject the table lacks
        {Bundesland::bayern, "Religion", "Lernbereich", nullptr},
    };
    for (const auto& c : cases) {
        // All rows fail on the same source lines, so state and subject go into the message; "-"
        // stands for a row without a state.
        const QString where = (c.state ? c.state->name() : s("-")) + u' ' + s(c.subject);
        EXPECT_EQ(areaTermFor(c.state, s(c.subject)).singular, s(c.area)) << where.toStdString();
        const auto part = partTermFor(c.state, s(c.subject));
        if (c.part) {
            // The optional is dereferenced next, so an empty one must stop here. This ends the
            // whole test, and later rows are then not checked.
            ASSERT_TRUE(part) << where.toStdString();
            EXPECT_EQ(part->singular, s(c.part)) << where.toStdString();
        } else {
            EXPECT_EQ(part, std::nullopt) << where.toStdString();
        }
    }
    EXPECT_EQ(areaTermFor(Bundesland::hessen, s("Mathematik")).plural, s("Inhaltsfelder"));
    EXPECT_EQ(areaTermFor(Bundesland::hessen, s("Mathematik")).genus, Genus::n);
    EXPECT_EQ(genusName(Genus::f), s("f"));
}

TEST(LevelTerms, AreaTermInTakesTheEnumName) {
    EXPECT_EQ(areaTermIn(s("badenWuerttemberg"), s("Mathematik")).singular, s("Leitidee"));
    EXPECT_EQ(areaTermIn(s("hessen"), s("Mathematik")).singular, s("Inhaltsfeld"));
    // A label or any other text is no enum name: Bayern.
    EXPECT_EQ(areaTermIn(s("Baden-Württemberg"), s("Mathematik")).singular, s("Lernbereich"));
    EXPECT_EQ(areaTermIn(s("Hessen"), s("Sport")).singular, s("Lernbereich"));
    EXPECT_EQ(areaTermIn(std::nullopt, s("Mathematik")).singular, s("Lernbereich"));
}

// The order of plan.states matters: Nordrhein-Westfalen comes first, so its "Bereich" wins over
// Bayern's "Lernbereich". With the list emptied, the plan gets the same answers as the table row
// without a state.
TEST(LevelTerms, OfAPlanUseItsFirstState) {
    CurriculumPlan plan;
    plan.subject = s("Mathematik");
    plan.states = {Bundesland::nordrheinWestfalen, Bundesland::bayern};
    EXPECT_EQ(areaTermOf(plan).singular, s("Bereich"));
    EXPECT_EQ(partTermOf(plan)->singular, s("Schwerpunkt"));
    plan.states.clear();
    EXPECT_EQ(areaTermOf(plan).singular, s("Lernbereich"));
    EXPECT_EQ(partTermOf(plan), std::nullopt);
}
