/*
 * Checks the way from curriculum JSON to the answers drawn from it. curriculumPlansFromJson turns
 * text into plans, curriculumFor picks one by state, grade and subject, and areasAt cuts that plan
 * down to a grade and numbers it. coversArea compares a free title with an area, and areaFor and
 * missingAreas are tested on such titles against a numbered plan. The early tests use the JSON
 * text below or plans built by hand; the last one runs the files in the Qt resources through the
 * same functions, so it needs those resources linked in.
 */
#include "domain/curriculum.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Keeps the order and any number written before a title, so a single list comparison checks
// selection, order and numbering together.
QStringList titles(const QList<CurriculumArea>& areas) {
    QStringList out;
    for (const auto& a : areas) out << a.title;
    return out;
}

// An empty stufen set means the area is not limited to certain grades of its plan.
CurriculumArea area(const char* title, std::initializer_list<const char*> parts = {}, bool crossCutting = false,
                    QSet<int> stufen = {}) {
    CurriculumArea a;
    a.title = s(title);
    // The fields are filled by position: title first, verified third, stufen last. Adding or
    // moving a field in CurriculumPart means changing this line and the similar one in the
    // numbering test.
    for (const char* p : parts) a.parts << CurriculumPart{s(p), {}, true, {}, {}, {}, {}};
    a.crossCutting = crossCutting;
    a.stufen = std::move(stufen);
    return a;
}

// names holds further subject names under which curriculumFor can find the plan. label and sources
// are left unset, so a test that needs them sets them afterwards.
CurriculumPlan plan(const char* subject, QList<Bundesland> states, QSet<int> stufen, QList<CurriculumArea> areas,
                    QStringList names = {}) {
    CurriculumPlan p;
    p.subject = s(subject);
    p.name = s("Plan");
    p.names = std::move(names);
    p.states = std::move(states);
    p.stufen = std::move(stufen);
    p.areas = std::move(areas);
    return p;
}

// The first plan sets the optional keys, the second gives them as null. The repeated "bayern", the
// empty part {} and the null title are deliberate edge cases that the next test relies on.
const char* kGoodFile = R"({
  "plans": [
    {
      "subject": "Mathematik",
      "name": "Lehrplan Mathematik",
      "label": "Mathe",
      "names": ["Rechnen"],
      "numbered": true,
      "states": ["bayern", "badenWuerttemberg", "bayern"],
      "stufen": [1, 2],
      "sources": ["Lehrplan A", "Lehrplan B"],
      "areas": [
        {
          "title": "Zahlen und Operationen",
          "parts": [
            {"title": "Zahlen darstellen", "contents": ["bis 20", "bis 100"], "verified": false,
             "scope": "Kern", "time": "8 Wochen", "source": "Seite 3", "stufen": [2]},
            {}
          ]
        },
        {"title": "Muster", "parts": [], "crossCutting": true, "stufen": [1]},
        {"title": "Raum und Form", "parts": [{"title": null, "verified": null}], "crossCutting": null}
      ]
    },
    {"subject": "Kunst", "name": "Kunst", "states": [], "stufen": [], "areas": [],
     "label": null, "names": null, "numbered": null, "sources": null}
  ]
})";

}  // namespace

// An optional key that is absent or null takes its default: verified becomes true, crossCutting
// and numbered become false, and texts and lists are empty.
TEST(CurriculumFile, ReadsEveryKeyAndItsDefaults) {
    const QList<CurriculumPlan> plans = curriculumPlansFromJson(s(kGoodFile));
    // The lines below index into the list, so a wrong size must end the test here.
    ASSERT_EQ(plans.size(), 2);
    const CurriculumPlan& m = plans[0];
    EXPECT_EQ(m.subject, s("Mathematik"));
    EXPECT_EQ(m.name, s("Lehrplan Mathematik"));
    EXPECT_EQ(m.label, s("Mathe"));
    EXPECT_EQ(m.names, QStringList{"Rechnen"});
    EXPECT_TRUE(m.numbered);
    // The file names "bayern" twice. The repeat is dropped and the first-seen order kept, which
    // matters because a plan's level terms come from its first state.
    EXPECT_EQ(m.states, (QList<Bundesland>{Bundesland::bayern, Bundesland::badenWuerttemberg}));
    EXPECT_EQ(m.stufen, (QSet<int>{1, 2}));
    EXPECT_EQ(m.sources, (QStringList{"Lehrplan A", "Lehrplan B"}));
    ASSERT_EQ(m.areas.size(), 3);
    const CurriculumPart& p = m.areas[0].parts[0];
    EXPECT_EQ(p.title, s("Zahlen darstellen"));
    EXPECT_EQ(p.contents, (QStringList{"bis 20", "bis 100"}));
    EXPECT_FALSE(p.verified);
    EXPECT_EQ(p.scope, s("Kern"));
    EXPECT_EQ(p.time, s("8 Wochen"));
    EXPECT_EQ(p.source, s("Seite 3"));
    EXPECT_EQ(p.stufen, QSet<int>{2});
    // An empty object is a valid part. It has no title, counts as verified and is not limited to a
    // grade.
    const CurriculumPart& empty = m.areas[0].parts[1];
    EXPECT_TRUE(empty.title.isEmpty());
    EXPECT_TRUE(empty.contents.isEmpty());
    EXPECT_TRUE(empty.verified);
    EXPECT_TRUE(empty.stufen.isEmpty());
    EXPECT_TRUE(m.areas[1].crossCutting);
    EXPECT_EQ(m.areas[1].stufen, QSet<int>{1});
    EXPECT_FALSE(m.areas[2].crossCutting);
    EXPECT_TRUE(m.areas[2].parts[0].verified);

    const CurriculumPlan& k = plans[1];
    EXPECT_EQ(k.label, QString());
    EXPECT_TRUE(k.names.isEmpty());
    EXPECT_FALSE(k.numbered);
    EXPECT_TRUE(k.sources.isEmpty());
}

TEST(CurriculumFile, StrictAboutRequiredKeysAndTypes) {
    // withArea puts one area at %1 inside a plan that is otherwise valid, so only that area can be
    // the reason for a throw.
    const char* plan = R"({"subject": "M", "name": "N", "states": ["bayern"], "stufen": [1], "areas": [%1]})";
    const auto withArea = [&](const char* areaJson) {
        return s(R"({"plans": [)") + s(plan).arg(s(areaJson)) + s("]}");
    };
    // Some rows look nearly right. "Bayern" is the label and not the enum name, and 1.0 is refused
    // although its value is whole. 4294967297 is 2^32 + 1 and would turn into grade 1 if it were
    // cut to 32 bits unchecked. The last text nests arrays 100 deep, and its failure must surface
    // as the same exception type as the others.
    const QString broken[] = {
        s(""),
        s("[]"),
        s("{}"),
        s(R"({"plans": null})"),
        s(R"({"plans": {}})"),
        s(R"({"plans": [1]})"),
        s(R"({"plans": [{"name": "N", "states": [], "stufen": [], "areas": []}]})"),
        s(R"({"plans": [{"subject": null, "name": "N", "states": [], "stufen": [], "areas": []}]})"),
        s(R"({"plans": [{"subject": "M", "name": "N", "states": ["Bayern"], "stufen": [], "areas": []}]})"),
        s(R"({"plans": [{"subject": "M", "name": "N", "states": [], "stufen": [1.0], "areas": []}]})"),
        s(R"({"plans": [{"subject": "M", "name": "N", "states": [], "stufen": ["1"], "areas": []}]})"),
        s(R"({"plans": [{"subject": "M", "name": "N", "states": [], "stufen": [4294967297], "areas": []}]})"),
        s(R"({"plans": [{"subject": "M", "name": "N", "states": [], "stufen": [], "areas": [], "numbered": 1}]})"),
        s(R"({"plans": [{"subject": "M", "name": "N", "states": [], "stufen": [], "areas": [], "names": "x"}]})"),
        s(R"({"plans": [{"subject": 5, "name": "N", "states": [], "stufen": [], "areas": []}]})"),
        withArea(R"({"parts": []})"),
        withArea(R"({"title": "A"})"),
        withArea(R"({"title": "A", "parts": [{"contents": "x"}]})"),
        withArea(R"({"title": "A", "parts": [{"verified": "false"}]})"),
        withArea(R"({"title": "A", "parts": [{"time": 3}]})"),
        withArea(R"({"title": "A", "parts": [], "stufen": [null]})"),
        withArea(R"({"title": "A", "parts": [], "crossCutting": "ja"})"),
        withArea(R"({"title": "A", "parts": ["x"]})"),
        s(R"({"plans": [)") + QString(100, u'[') + QString(100, u']') + s("]}"),
    };
    for (const QString& text : broken) {
        // The type matters as well as the failure: the test over the resource files catches only
        // CurriculumFormatException. The text is printed because all rows share this line.
        EXPECT_THROW(curriculumPlansFromJson(text), CurriculumFormatException) << text.toStdString();
    }
    // Unknown keys are ignored, so a file with additional keys still loads.
    EXPECT_NO_THROW(curriculumPlansFromJson(withArea(R"({"title": "A", "parts": [], "unknown": 1})")));
}

TEST(Curriculum, AreasAtNumbersAreasAndParts) {
    CurriculumPlan p = plan("Mathematik", {Bundesland::bayern}, {1, 2, 3, 4},
                            {area("A", {"Eins", "", "Zwei"}), area("B", {"Quer"}, true),
                             area("C", {}, false, {3, 4}), area("D", {"Rechnen im Zahlenraum bis 100"})});
    // "Zwei" now belongs to grade 3 alone, and the part put before D's own belongs to grade 1
    // alone. The parts, and with them their numbers, therefore differ between the two grades
    // checked below.
    p.areas[0].parts[2].stufen = {3};
    p.areas[3].parts.prepend(CurriculumPart{s("Nur Klasse 1"), {}, true, {}, {}, {}, {1}});
    p.numbered = true;

    // Numbers are given after the grade has been applied, and the cross-cutting B uses none up: A
    // is 1, C is 2, D is 3. At grade 1 C drops out and D moves up to 2, so a number does not
    // identify an area across grades.
    const auto grade3 = p.areasAt(3);
    EXPECT_EQ(titles(grade3), (QStringList{"1 A", "B", "2 C", "3 D"}));
    ASSERT_EQ(grade3[0].parts.size(), 3);
    EXPECT_EQ(grade3[0].parts[0].title, s("1.1 Eins"));
    EXPECT_EQ(grade3[0].parts[1].title, s(""));  // untitled parts are not counted
    EXPECT_EQ(grade3[0].parts[2].title, s("1.2 Zwei"));
    EXPECT_EQ(grade3[1].parts[0].title, s("Quer"));  // a cross-cutting area has no numbers
    EXPECT_TRUE(grade3[1].crossCutting);
    EXPECT_EQ(grade3[3].parts.size(), 1);
    EXPECT_EQ(grade3[3].parts[0].title, s("3.1 Rechnen im Zahlenraum bis 100"));
    // C is limited to grades 3 and 4 in the plan, but the returned area carries no limit, as the
    // grade has already been applied. The plan itself keeps it: the call for grade 1 below still
    // leaves C out.
    EXPECT_TRUE(grade3[2].stufen.isEmpty());

    // A keeps "Eins" and the untitled part, which is returned although it gets no number. D now
    // has two parts, so "Rechnen im Zahlenraum bis 100" is 2.2 here and 3.1 at grade 3.
    const auto grade1 = p.areasAt(1);
    EXPECT_EQ(titles(grade1), (QStringList{"1 A", "B", "2 D"}));
    EXPECT_EQ(grade1[0].parts.size(), 2);
    EXPECT_EQ(grade1[2].parts[0].title, s("2.1 Nur Klasse 1"));
    EXPECT_EQ(grade1[2].parts[1].title, s("2.2 Rechnen im Zahlenraum bis 100"));

    p.numbered = false;
    EXPECT_EQ(titles(p.areasAt(3)), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(p.areasAt(3)[0].parts[2].title, s("Zwei"));
}

// The cases show the steps of the comparison. A leading number or letter such as "1 " or "b) " is
// removed, then a whole-word prefix counts in either direction, and otherwise the words are
// compared regardless of their order. Long words may differ slightly, as "Additionen" and
// "Addition" do, while short ones must be equal. Stop words alone do not make a match.
TEST(Curriculum, CoversArea) {
    const struct {
        const char* title;
        const char* area;
        bool covered;
    } cases[] = {
        {"Zahlen und Operationen", "1 Zahlen und Operationen", true},  // the number is removed
        {"3 Zahlen und Operationen", "Zahlen und Operationen", true},
        {"Zahlen", "Zahlen und Operationen", true},  // whole-word prefix
        {"Zahlen und Operationen", "Zahlen", true},
        {"Zahl", "Zahlen", false},  // no whole-word prefix, too short to be alike
        {"Größen und Messen", "Messen und Größen", true},
        {"Groessen und Messen", "Größen und Messen", false},  // "groessen" and "grossen" are not alike
        {"Raum und Form", "Raum und Form", true},
        {"Raum und Form", "Form und Raum", true},  // equal words are alike at any length
        {"Raum und Form", "Räume und Formen", false},  // "raum", "form": too short to be alike to longer words
        {"Additionen", "Addition und Subtraktion", false},  // 1 shared of 3 words
        {"Addition Subtraktion", "Additionen und Subtraktionen", true},
        {"und oder", "und oder sowie", true},  // a prefix still counts
        {"und anderen", "oder anderen", false},  // only stop words and short words left
        {"", "Zahlen", false},
        {"1.", "1 Zahlen", false},
        {"Sprechen und Zuhören", "b) Sprechen und Zuhören", true},
        {"Daten, Häufigkeit und Wahrscheinlichkeit", "Daten Haufigkeit Wahrscheinlichkeit", true},
        {"Lesen – mit Texten und Medien umgehen", "Lesen - mit Texten und weiteren Medien umgehen", true},
    };
    // A title that is empty, or empty once its number is gone as with "1.", must cover nothing.
    // Without that rule it would be a prefix of every area title.
    for (const auto& c : cases) {
        EXPECT_EQ(coversArea(s(c.title), area(c.area)), c.covered) << c.title << " / " << c.area;
    }
}

TEST(Curriculum, AreaForAndMissingAreas) {
    CurriculumPlan p = plan("Mathematik", {Bundesland::bayern}, {1, 2},
                            {area("Zahlen und Operationen"), area("Muster und Strukturen", {}, true),
                             area("Raum und Form"), area("Größen und Messen")});
    p.numbered = true;
    // The result carries the number for the grade. It is 2 and not 3, because the cross-cutting
    // "Muster und Strukturen" before it is not counted.
    EXPECT_EQ(areaFor(p, 1, s("Raum und Form"))->title, s("2 Raum und Form"));
    EXPECT_EQ(areaFor(p, 1, s("Muster und Strukturen")), std::nullopt);  // cross-cutting areas never match
    EXPECT_EQ(areaFor(p, 1, s("Sachrechnen")), std::nullopt);
    // "Zahlen" covers the first area as a prefix, and "Messen und Größen" covers the last one by
    // its words. "Muster und Strukturen" covers nothing, since cross-cutting areas stay out of the
    // comparison, so only "Raum und Form" is left.
    EXPECT_EQ(titles(missingAreas(p, 1, {s("Zahlen"), s("Messen und Größen"), s("Muster und Strukturen")})),
              QStringList{"2 Raum und Form"});
    // With no titles given, all areas but the cross-cutting one are missing, in plan order.
    EXPECT_EQ(titles(missingAreas(p, 1, {})), (QStringList{"1 Zahlen und Operationen", "2 Raum und Form",
                                                            "3 Größen und Messen"}));
}

// A plan must fit in state, grade and subject together. The name "HSU" is listed twice on purpose:
// a repeat within one plan must not look like two plans that fit.
TEST(Curriculum, CurriculumForMatchesSubjectNames) {
    const QList<CurriculumPlan> plans = {
        plan("Mathematik", {Bundesland::bayern}, {1, 2, 3, 4}, {area("Zahlen")}),
        plan("Heimat- und Sachunterricht", {Bundesland::bayern}, {1, 2, 3, 4}, {area("Natur")}, {"HSU", "HSU"}),
        plan("Religion ev", {Bundesland::bayern}, {1, 2, 3, 4}, {area("Glaube")}),
        plan("Religion kath", {Bundesland::bayern}, {1, 2, 3, 4}, {area("Glaube")}),
        plan("Englisch", {Bundesland::bayern}, {3, 4}, {area("Sprechen")}),
        plan("Mathematik", {Bundesland::hessen}, {1, 2, 3, 4}, {area("Hessen")}),
    };
    // Without a grade there is no plan, even though "Mathe" finds one at grade 2 in the next line.
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, std::nullopt, s("Mathe")), std::nullopt);
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 2, s("Mathe"))->areas[0].title, s("Zahlen"));
    EXPECT_EQ(curriculumFor(plans, Bundesland::hessen, 2, s("Mathematik"))->areas[0].title, s("Hessen"));
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 2, s("HSU"))->subject, s("Heimat- und Sachunterricht"));
    // This name is not listed in names, yet it must lead to the plan for "Heimat- und
    // Sachunterricht".
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 2, s("Sachunterricht"))->subject,
              s("Heimat- und Sachunterricht"));
    // "Religion" fits the plans "Religion ev" and "Religion kath" equally well, so the answer is
    // none and not the first of them. "Religion kath." settles it, and its full stop does not
    // matter.
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 2, s("Religion")), std::nullopt);
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 2, s("Religion kath."))->subject, s("Religion kath"));
    // The subject and state fit, but this plan starts at grade 3.
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 2, s("Englisch")), std::nullopt);
    EXPECT_EQ(curriculumFor(plans, Bundesland::bayern, 3, s("Englisch"))->subject, s("Englisch"));
    EXPECT_EQ(curriculumFor(plans, Bundesland::sachsen, 3, s("Englisch")), std::nullopt);
}

TEST(Curriculum, SubjectsTaughtAtAndSources) {
    CurriculumPlan math = plan("Mathematik", {Bundesland::bayern}, {1, 2}, {area("Zahlen")});
    math.label = s("Mathe");
    const QList<CurriculumPlan> plans = {
        math,
        plan("Englisch", {Bundesland::bayern}, {1, 2, 3, 4}, {area("Sprechen", {}, false, {3, 4})}),
        plan("Deutsch", {Bundesland::bayern}, {1, 2}, {area("Lesen")}),
        plan("Deutsch", {Bundesland::bayern}, {1, 2}, {area("Schreiben")}),
        plan("Musik", {Bundesland::hessen}, {1, 2}, {area("Singen")}),
    };
    // A label replaces the subject, so "Mathe" is listed. "Englisch" is missing although its plan
    // includes grade 1, because its only area starts at grade 3. The two plans for "Deutsch" give
    // one entry, and "Musik" belongs to Hessen.
    EXPECT_EQ(subjectsTaughtAt(plans, Bundesland::bayern, 1), (QStringList{"Mathe", "Deutsch"}));
    EXPECT_EQ(subjectsTaughtAt(plans, Bundesland::bayern, 3), QStringList{"Englisch"});

    CurriculumPlan p = plan("Deutsch", {Bundesland::bayern}, {1}, {area("Lesen", {"a", "b"}), area("Schreiben")});
    // The source is looked up in steps: a source on one of the area's parts comes first, then the
    // first source of the plan, and otherwise there is none. The part that has one here is the
    // second, so looking at the first part alone would not do.
    EXPECT_EQ(p.areas[0].sourceIn(p), std::nullopt);
    p.sources = QStringList{"Lehrplan", "Anhang"};
    EXPECT_EQ(p.areas[0].sourceIn(p), s("Lehrplan"));
    p.areas[0].parts[1].source = s("Seite 12");
    EXPECT_EQ(p.areas[0].sourceIn(p), s("Seite 12"));
}

TEST(Curriculum, EveryShippedFileParsesAndBelongsToItsState) {
    const QDir dir(s(":/assets/lehrplan"));
    const QStringList files = dir.entryList({s("*.json")}, QDir::Files, QDir::Name);
    // With an empty directory the loop over the files would pass without checking anything. These
    // names make sure that the resources are present.
    for (const char* required : {"bayern.json", "badenWuerttemberg.json", "nordrheinWestfalen.json",
                                 "niedersachsen.json"}) {
        EXPECT_TRUE(files.contains(s(required))) << required;
    }
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<CurriculumPlan> plans;
        // A file that cannot be read fails with the reader's own message. FAIL also leaves the
        // test, so files later in name order are then not checked.
        try {
            plans = curriculumPlansFromJson(QString::fromUtf8(file.readAll()));
        } catch (const CurriculumFormatException& e) {
            FAIL() << e.what();
        }
        // Cuts off ".json", five characters, so "bayern.json" gives "bayern". A file must
        // therefore be named after the enum name of its state.
        const auto state = bundeslandByEnumName(name.chopped(5));
        ASSERT_TRUE(state);
        EXPECT_FALSE(plans.isEmpty());
        for (const CurriculumPlan& plan : plans) {
            SCOPED_TRACE(plan.subject.toStdString());
            EXPECT_TRUE(plan.states.contains(*state));
            EXPECT_FALSE(plan.sources.isEmpty());
            EXPECT_FALSE(plan.stufen.isEmpty());
            // Every grade level of the plan shows at least one area.
            for (int stufe : plan.stufen) EXPECT_FALSE(plan.areasAt(stufe).isEmpty()) << stufe;
            // Nothing here was compared with the published text line by line.
            for (const CurriculumArea& area : plan.areas) {
                // verified defaults to true when the key is left out, so each part in these files
                // has to state "verified": false itself. A new part without the key fails here.
                for (const CurriculumPart& part : area.parts) EXPECT_FALSE(part.verified) << part.title.toStdString();
            }
            // The subject finds its own plan.
            for (int stufe : plan.stufen) {
                // Looks the plan up by its label where it has one, the same name subjectsTaughtAt
                // lists, so a subject picked from that list leads back to its plan. If two plans
                // in a file answer to the same subject and grade, this lookup or the comparison of
                // names below fails, unless the plans share a name.
                const auto found = curriculumFor(plans, *state, stufe, plan.label.isEmpty() ? plan.subject : plan.label);
                ASSERT_TRUE(found) << stufe;
                EXPECT_EQ(found->name, plan.name);
            }
        }
    }
}
