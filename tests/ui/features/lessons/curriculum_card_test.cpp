/*
 * Checks the curriculum card in two steps: sheetCurriculum decides whether there is a card, and
 * curriculumCardData turns it into the map whose keys are read here. For a subject, the plan's
 * areas are compared with the Lernbereiche that exist; for a Lernbereich, the points come from the
 * area with the same title. The tests share one small plan built in memory, so its area order and
 * count are part of the expected values.
 */
#include "ui/features/lessons/view_models/contents_sheet_model.h"

#include <gtest/gtest.h>

namespace {

CurriculumArea area(const QString& title, bool crossCutting = false, QList<CurriculumPart> parts = {}) {
    CurriculumArea a;
    a.title = title;
    a.crossCutting = crossCutting;
    a.parts = std::move(parts);
    return a;
}

CurriculumPart part(const QString& title, QStringList contents) {
    CurriculumPart p;
    p.title = title;
    p.contents = std::move(contents);
    return p;
}

// Mathematik in Baden-Württemberg: five ordinary Leitideen, one cross-cutting area.
SubjectCurriculum bwMaths(bool numbered) {
    CurriculumPlan plan;
    plan.subject = QStringLiteral("Mathematik");
    plan.name = QStringLiteral("Bildungsplan Mathematik");
    // Only the flag is set; the titles below stay without numbers, so a number in a result was
    // added by the tested code.
    plan.numbered = numbered;
    plan.states = {Bundesland::badenWuerttemberg};
    // Order matters: tests reach "Messen" as index 1 and compare flags by position. The first area
    // mixes a titled part with an untitled one on purpose of the parts case.
    plan.areas = {area("Zahl – Variable – Operation", false,
                       {part("Zahlen", {"a", "b"}), part("", {"c"})}),
                  area("Messen"), area("Raum und Form"), area("Muster und Strukturen"), area("Daten und Zufall"),
                  area("Sprachbildung", true)};
    return {plan, Bundesland::badenWuerttemberg};
}

// An entry without a title yields an empty string rather than being skipped, so the list keeps its
// length.
QStringList titlesOf(const QVariant& list) {
    QStringList out;
    for (const auto& v : list.toList()) out << v.toMap().value("title").toString();
    return out;
}

ContentEntry lernbereich(const QString& title) { return {ContentLevel::lernbereich, ContentNode{"id-" + title, title}}; }

}  // namespace

TEST(CurriculumCard, CountsCoveredOrdinaryAreasWithTheDativePlural) {
    const auto card = sheetCurriculum(bwMaths(false), 3, ContentLevel::fach, "Mathematik",
                                      {lernbereich("Messen"), lernbereich("Daten und Zufall"), lernbereich("Eigenes")});
    // Stops the test here when there is no card, since the next line dereferences it.
    ASSERT_TRUE(card);
    const QVariantMap data = curriculumCardData(*card);
    EXPECT_EQ(data.value("mode").toString(), QStringLiteral("areas"));
    EXPECT_EQ(data.value("heading").toString(), QStringLiteral("2 von 5 Leitideen angelegt"));
    EXPECT_EQ(data.value("stateLine").toString(), QStringLiteral("Baden-Württemberg · Klasse 3"));
    EXPECT_EQ(data.value("createTooltip").toString(), QStringLiteral("Als Leitidee anlegen"));
    const QVariantList areas = data.value("areas").toList();
    ASSERT_EQ(areas.size(), 5);
    QList<bool> covered, creatable;
    for (const auto& a : areas) {
        covered << a.toMap().value("covered").toBool();
        creatable << a.toMap().value("creatable").toBool();
    }
    // "Messen" and "Daten und Zufall" match the areas at index 1 and 4, which gives the 2 in the
    // heading. "Eigenes" matches no area and adds nothing. In this case an area can be created
    // exactly where it is not covered.
    EXPECT_EQ(covered, QList<bool>({false, true, false, false, true}));
    EXPECT_EQ(creatable, QList<bool>({true, false, true, true, false}));
    // cross-cutting areas stand apart and never count
    EXPECT_EQ(titlesOf(data.value("crossCutting")), QStringList({"Sprachbildung"}));
}

TEST(CurriculumCard, NumberingIsIgnoredWhenCoveringAndKeptWhenCreating) {
    const auto card = sheetCurriculum(bwMaths(true), 3, ContentLevel::fach, "Mathematik", {lernbereich("Messen")});
    ASSERT_TRUE(card);
    const QVariantMap data = curriculumCardData(*card);
    const QStringList titles = titlesOf(data.value("areas"));
    ASSERT_EQ(titles.size(), 5);
    // The number is the area's position counted from one, so index 1 reads "2 Messen". The
    // existing entry is plain "Messen" and still covers it.
    EXPECT_EQ(titles[1], QStringLiteral("2 Messen"));  // what a create writes
    EXPECT_TRUE(data.value("areas").toList()[1].toMap().value("covered").toBool());
    EXPECT_EQ(data.value("heading").toString(), QStringLiteral("1 von 5 Leitideen angelegt"));
}

TEST(CurriculumCard, ALernbereichShowsItsAreasPartsOrNothing) {
    // the area with titled parts: the part titles
    auto card = sheetCurriculum(bwMaths(false), 3, ContentLevel::lernbereich, "Zahl – Variable – Operation", {});
    ASSERT_TRUE(card);
    QVariantMap data = curriculumCardData(*card);
    EXPECT_EQ(data.value("mode").toString(), QStringLiteral("parts"));
    // The untitled part is left out along with its content "c", and the titled part shows its
    // title instead of "a" and "b".
    EXPECT_EQ(data.value("points").toStringList(), QStringList({"· Zahlen"}));

    // a Lernbereich of its own: no card; no grade or another level: none either
    EXPECT_FALSE(sheetCurriculum(bwMaths(false), 3, ContentLevel::lernbereich, "Eigenes", {}));
    // These calls take away one condition at a time: the grade, then a fitting level, then the
    // curriculum itself.
    EXPECT_FALSE(sheetCurriculum(bwMaths(false), std::nullopt, ContentLevel::fach, "Mathematik", {}));
    EXPECT_FALSE(sheetCurriculum(bwMaths(false), 3, ContentLevel::sequenz, "Brüche", {}));
    EXPECT_FALSE(sheetCurriculum(std::nullopt, 3, ContentLevel::fach, "Mathematik", {}));

    // parts without titles: the first four contents of every part
    SubjectCurriculum plain = bwMaths(false);
    // Index 1 is "Messen", which has no parts in the shared plan. bwMaths returns a new value, so
    // this change stays within the test.
    plain.plan.areas[1].parts = {part("", {"1", "2", "3", "4", "5"}), part("", {"6"})};
    card = sheetCurriculum(plain, 3, ContentLevel::lernbereich, "Messen", {});
    ASSERT_TRUE(card);
    data = curriculumCardData(*card);
    // The limit of four starts again for each part: "5" is cut from the first, yet "6" from the
    // second still appears, making five points.
    EXPECT_EQ(data.value("points").toStringList(), QStringList({"· 1", "· 2", "· 3", "· 4", "· 6"}));
}
