/*
 * Checks the document built for one Sequenz: its headings, its lessons grouped into sections, and
 * the material, notebook entry and week label of each lesson. SetUp writes a small content tree,
 * the helpers add related rows to its lessons, and load builds the document anew at each call, so
 * a test can change rows or the clock and load again. Most checks flatten the sections with
 * lessonsOf and pick lessons by position: d1, d2, e1, e2, e3, d3 are 0 to 5.
 */
#include "content_fixture.h"
#include "data/repositories/sequence_document_repository.h"
#include "data/repositories/week_plan_repository.h"

using namespace Qt::StringLiterals;

// Subject "f" (grade 5) › Lernbereich "lb" › Sequenz "s": two direct lessons, a unit with three lessons,
// one more direct lesson.
class SequenceDocumentTest : public ContentFixture {
protected:
    void SetUp() override {
        fach(u"f"_s, 5, 0, 0xFF336699, u"Mathe"_s);
        node(ContentLevel::lernbereich, u"lb"_s, u"f"_s);
        node(ContentLevel::sequenz, u"s"_s, u"lb"_s);
        directLesson(u"d1"_s, u"s"_s, 0);
        directLesson(u"d2"_s, u"s"_s, 1);
        // The unit sits at 2, between the direct lessons at 1 and 3, and so splits these into two
        // runs.
        node(ContentLevel::einheit, u"e"_s, u"s"_s, 2);
        for (int i = 1; i <= 3; ++i) node(ContentLevel::stunde, u"e%1"_s.arg(i), u"e"_s, i);
        directLesson(u"d3"_s, u"s"_s, 3);
    }
    std::optional<SequenceDocument> load(const QString& id = u"s"_s) {
        return await(container.read(sequenceDocumentRepositoryProvider)->load(id));
    }
    // Keeps the order of the sections and of the lessons within them, which is the order of the
    // lesson numbers.
    static QList<DocumentLesson> lessonsOf(const SequenceDocument& d) {
        QList<DocumentLesson> out;
        for (const auto& section : d.sections) out << section.lessons;
        return out;
    }
    // The clock is read here, before the job goes to the database worker; a removed item gets the
    // same time as its removal date.
    void material(const QString& id, const QString& lesson, const QString& text, qint64 sortIndex, bool removed = false) {
        job([=, t = *now](sql::Session& s) {
            s.insert(MaterialItemRow{.id = id, .updatedAt = t, .deletedAt = removed ? std::optional(t) : std::nullopt,
                                     .stundeId = lesson, .material = text, .sortIndex = sortIndex});
        });
    }
    void notebook(const QString& id, const QString& lesson, const QString& text, const DateTime& at, bool removed = false) {
        job([=](sql::Session& s) {
            s.insert(HefteintragRow{.id = id, .updatedAt = at, .deletedAt = removed ? std::optional(at) : std::nullopt,
                                    .elementId = lesson, .plainText = text});
        });
    }
    // The entry needs the id of its week, so the week is created and awaited first. Each call
    // makes a new week of 2025, so a test uses a week number once.
    void place(const QString& lesson, int week) {
        auto& weeks = *container.read(weekPlanRepositoryProvider);
        const QString weekId = await(weeks.createWeek({.week = week, .year = 2025}));
        await(weeks.addEntry({.weekday = 2, .wochenplanId = weekId, .stundeId = lesson}));
    }
};

TEST_F(SequenceDocumentTest, UnitsAndRunsOfDirectLessonsMakeTheSections) {
    const SequenceDocument doc = *load();
    EXPECT_EQ(doc.title, u"s"_s);
    EXPECT_EQ(doc.subjectTitle, u"Mathe"_s);
    EXPECT_EQ(doc.areaTitle, u"lb"_s);
    EXPECT_EQ(doc.subjectStufe, 5);
    EXPECT_EQ(doc.color, 0xFF336699);
    // d1 and d2 form the first section, the unit with e1 to e3 the second, d3 the third. A section
    // of direct lessons has no unit.
    ASSERT_EQ(doc.sections.size(), 3);
    EXPECT_EQ(doc.sections[0].unit, std::nullopt);
    EXPECT_EQ(doc.sections[1].unit, (DocumentUnit{u"e"_s, u"Inhalt e"_s}));
    EXPECT_EQ(doc.sections[2].unit, std::nullopt);
    QStringList titles;
    QList<int> numbers;
    for (const auto& lesson : lessonsOf(doc)) {
        titles << lesson.title;
        numbers << lesson.number;
    }
    EXPECT_EQ(titles, (QStringList{u"d1"_s, u"d2"_s, u"e1"_s, u"e2"_s, u"e3"_s, u"d3"_s}));
    // Numbering runs on through the sections: e1 is 3 and not 1, and d3 after the unit is 6.
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lessonsOf(doc).at(2).content, u"Text e1"_s);
    EXPECT_EQ(lessonsOf(doc).at(2).weekLabel, std::nullopt);

    // Each related table is read once for all lessons: more lessons, no more statements.
    const quint64 statements = statementsOf([&] { load(); });
    for (int i = 4; i <= 9; ++i) directLesson(u"d%1"_s.arg(i), u"s"_s, i);
    // The sequence now has twelve lessons where it had six. A query per lesson would raise the
    // count.
    EXPECT_EQ(statementsOf([&] { load(); }), statements);

    node(ContentLevel::sequenz, u"leer"_s, u"lb"_s);
    // A sequence without lessons still has a document, only without sections; an unknown id has
    // none.
    EXPECT_TRUE(load(u"leer"_s)->sections.isEmpty());
    EXPECT_EQ(load(u"fehlt"_s), std::nullopt);
}

TEST_F(SequenceDocumentTest, MaterialNotebookEntryAndWeekOfEachLesson) {
    // m2 is written before m1 but has the higher index, so the expected order can only come from
    // sorting by index. The removed m3 is left out.
    material(u"m2"_s, u"e1"_s, u"Folie"_s, 1);
    material(u"m1"_s, u"e1"_s, u"Zirkel"_s, 0);
    material(u"m3"_s, u"e1"_s, u"weg"_s, 2, true);
    // The newest live entry wins, whatever order the rows were written in.
    notebook(u"h1"_s, u"e2"_s, u"neu"_s, DateTime::local(2025, 1, 10, 9));
    notebook(u"h2"_s, u"e2"_s, u"alt"_s, DateTime::local(2025, 1, 9, 9));
    // The newest entry of e2, but removed, so "neu" of 10 January has to win over it and over the
    // older "alt". In e3 the removed entry is the only one, which leaves an empty text.
    notebook(u"h3"_s, u"e2"_s, u"entfernt"_s, DateTime::local(2025, 1, 11, 9), true);
    notebook(u"h4"_s, u"e3"_s, u"entfernt"_s, DateTime::local(2025, 1, 11, 9), true);
    place(u"d1"_s, 5);
    place(u"d1"_s, 12);

    const QList<DocumentLesson> lessons = lessonsOf(*load());
    EXPECT_EQ(lessons[2].material, (QStringList{u"Zirkel"_s, u"Folie"_s}));
    EXPECT_EQ(lessons[3].notebookEntry, u"neu"_s);
    EXPECT_EQ(lessons[4].notebookEntry, QString());
    EXPECT_TRUE(lessons[4].material.isEmpty());

    struct Case {
        DateTime now;
        const char* label;
    };
    // Lesson d1 stands in weeks 5 and 12. On 15 January (week 3) the next one is 5; on 26 February
    // (week 9) week 5 has passed and 12 is next; on 2 April (week 14) both have passed and the
    // later one stays.
    for (const Case& c : {Case{DateTime::local(2025, 1, 15, 10), "KW 5"}, Case{DateTime::local(2025, 2, 26, 10), "KW 12"},
                          Case{DateTime::local(2025, 4, 2, 10), "KW 12"}}) {
        setClock(c.now);
        EXPECT_EQ(lessonsOf(*load())[0].weekLabel, QString::fromUtf8(c.label)) << c.label;
    }
    EXPECT_EQ(lessonsOf(*load())[1].weekLabel, std::nullopt);
}

TEST_F(SequenceDocumentTest, RemovedOrMissingRowsAboveTheSequence) {
    removeRow(ContentLevel::lernbereich, u"lb"_s);
    removeRow(ContentLevel::fach, u"f"_s);
    EXPECT_EQ(load()->areaTitle, u"lb"_s);  // removed rows are still named
    EXPECT_EQ(load()->subjectTitle, u"Mathe"_s);

    job([](sql::Session& s) {
        s.exec(u"PRAGMA foreign_keys = OFF"_s);
        s.exec(u"UPDATE sequenzen SET lernbereich_id = 'fehlt' WHERE id = 's'"_s);
        s.exec(u"PRAGMA foreign_keys = ON"_s);
    });
    // The subject is reached through the Lernbereich, so losing that link loses both, although the
    // row of "f" is still in the table. Texts become empty, grade and colour have no value, and
    // the sections are unaffected.
    const SequenceDocument doc = *load();
    EXPECT_EQ(doc.areaTitle, QString());
    EXPECT_EQ(doc.subjectTitle, QString());
    EXPECT_EQ(doc.subjectStufe, std::nullopt);
    EXPECT_EQ(doc.color, std::nullopt);
    EXPECT_EQ(doc.sections.size(), 3);
}

// A removed Sequenz is gone for its document, as an unknown or empty id is.
TEST_F(SequenceDocumentTest, ARemovedSequenceHasNoDocument) {
    EXPECT_EQ(load(u"gibt-es-nicht"_s), std::nullopt);
    EXPECT_EQ(load(QString()), std::nullopt);
    // Shows that the document was there before, so that its absence below comes from the removal.
    ASSERT_TRUE(load().has_value());
    removeRow(ContentLevel::sequenz, u"s"_s);
    EXPECT_EQ(load(), std::nullopt);
}

