/*
 * Checks how a sequence document becomes a flat list of sheet rows, and how a model takes over a
 * new list while views are attached. A small document of units and loose lessons goes through
 * rowsOf together with the field switches, and the result is handed to SequenceSheetRows::update.
 * The first test looks at the rows and their rendered fields. The second feeds one model a series
 * of lists, so each step there depends on the state left by the step before.
 */
#include "ui/features/sequence_document/view_models/sequence_sheet_rows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sequence_sheet::Row;

namespace {

DocumentLesson lesson(const QString& title, const QString& content = {}) {
    DocumentLesson l;
    l.title = title;
    l.content = content;
    return l;
}

// Unit "U" (A, B), then C directly in the sequence.
SequenceDocument document(const QString& secondTitle = u"B"_s, bool extraBeforeC = false) {
    // Only A has content. That is why switching content off later touches A's row and no other.
    QList<DocumentPart> parts{{DocumentUnit{u"U"_s, u"Notiz"_s}, {lesson(u"A"_s, u"x"_s), lesson(secondTitle)}},
                              {std::nullopt, {lesson(u"C"_s)}}};
    // Index 1 lies between U and the loose part, so C's section moves from position 1 to 2.
    if (extraBeforeC) parts.insert(1, {DocumentUnit{u"V"_s, {}}, {lesson(u"Neu"_s)}});
    SequenceDocument doc;
    doc.sections = SequenceDocument::sectionsOf(parts);
    return doc;
}

QStringList keys(const QList<Row>& rows) {
    QStringList out;
    for (const Row& r : rows) out << r.key;
    return out;
}

}  // namespace

TEST(SequenceSheetRows, KeysTitlesAndFieldTexts) {
    // The empty second title is what gives row 2 its dash.
    SequenceDocument doc = document(QString());
    doc.sections[0].lessons[0].material = {u"Folie"_s, u"Schere"_s};
    doc.sections[0].lessons[0].content = u"<b>fett</b> & mehr\n\nEnde"_s;
    const QList<Row> rows = sequence_sheet::rowsOf(doc, DocumentFields{});
    EXPECT_EQ(keys(rows), (QStringList{u"s0"_s, u"s0:1"_s, u"s0:2"_s, u"s1"_s, u"s1:3"_s}));
    EXPECT_EQ(rows[0].kind, Row::unit);
    EXPECT_EQ(rows[3].kind, Row::loose);
    EXPECT_EQ(rows[2].title, u"–"_s);
    const QVariantList fields = rows[1].fields;
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[1].toMap().value(u"label"_s), u"MATERIAL"_s);
    EXPECT_EQ(fields[1].toMap().value(u"text"_s), u"• Folie\n• Schere"_s);
    // Markup in a field is text; an empty line keeps its height.
    SequenceSheetRows model;
    model.update(rows);
    // Field 0 is the content; the html is read through the model's role, not from the row's own
    // field map.
    const QString html =
        model.data(model.index(1), SequenceSheetRows::FieldsRole).toList().at(0).toMap().value(u"html"_s).toString();
    EXPECT_TRUE(html.contains(u"&lt;b&gt;fett&lt;/b&gt; &amp; mehr"_s)) << html.toStdString();
    // The text splits at each line break into "<b>fett</b> & mehr", an empty line and "Ende",
    // hence three paragraphs.
    EXPECT_EQ(html.count(u"<p "_s), 3);
    EXPECT_TRUE(html.contains(u"&nbsp;"_s));
    EXPECT_TRUE(html.contains(u"line-height:20px"_s));
}

TEST(SequenceSheetRows, AReloadChangesRowsInPlace) {
    SequenceSheetRows model;
    // Attached before the first update so that it follows every change; a breach of the model
    // contract ends the test at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.update(sequence_sheet::rowsOf(document(), DocumentFields{}));
    ASSERT_EQ(model.rowCount(), 5);

    // The spies start after the first fill, so its insertions are not counted.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The same document: nothing happens. A renamed lesson: its row alone changes.
    model.update(sequence_sheet::rowsOf(document(), DocumentFields{}));
    EXPECT_EQ(changed.count() + inserted.count() + removed.count(), 0);
    model.update(sequence_sheet::rowsOf(document(u"B2"_s), DocumentFields{}));
    ASSERT_EQ(changed.count(), 1);
    // The signal's first argument is the top left index; row 2 is the second lesson, after the
    // unit and A.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    // Switches: only rows whose fields change.
    changed.clear();
    model.update(sequence_sheet::rowsOf(document(u"B2"_s), DocumentFields{}.copyWith({.content = false})));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);

    // A unit inserted before C: the rows before it stay, C's section moves; only the middle is replaced.
    changed.clear();
    model.update(sequence_sheet::rowsOf(document(u"B2"_s, true), DocumentFields{}));
    // Keys name positions: lesson numbers run on across sections, so "s1:3" now means Neu, and C
    // goes from "s1:3" to "s2:4".
    EXPECT_EQ(keys(model.rows()), (QStringList{u"s0"_s, u"s0:1"_s, u"s0:2"_s, u"s1"_s, u"s1:3"_s, u"s2"_s, u"s2:4"_s}));
    EXPECT_EQ(model.data(model.index(4), SequenceSheetRows::TitleRole), u"Neu"_s);
    EXPECT_EQ(model.data(model.index(6), SequenceSheetRows::TitleRole), u"C"_s);
    EXPECT_EQ(model.data(model.index(5), SequenceSheetRows::KindRole), u"loose"_s);
    // Back to no document: every row goes.
    model.update({});
    EXPECT_EQ(model.rowCount(), 0);
}
