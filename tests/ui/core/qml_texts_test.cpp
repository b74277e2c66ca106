#include "qml_text_check.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The elements that show markup the program built, with every text from data in it escaped.
const QMap<QString, QString> allowedMarkup = {
    {u"ClipboardStrip.qml: clipboardText"_s, u"the copied title in bold, escaped in the binding"_s},
    {u"ContentClipboardStrip.qml: clipStripText"_s, u"the copied title in bold, escaped in the binding"_s},
    {u"MarginLine.qml: text"_s, u"WeekMarginModel's lines, escaped in C++; the muted line is plain"_s},
    {u"NodeRow.qml: nodeKind"_s, u"the lesson picker's kind line in italics, escaped in C++"_s},
    {u"SequenceLesson.qml: sequenceFieldEditor"_s, u"a field's paragraphs, escaped in C++ (sequence_sheet_rows.cpp)"_s},
    {u"YearPlanStripPill.qml: yearPlanPillText"_s, u"the strip's tests and dates, escaped in C++"_s},
    {u"YearPlanStripPill.qml: yearPlanPillMeasure"_s, u"the same text, unwrapped, for its natural width"_s},
};

QString describe(const QList<QmlTextProblem>& problems) {
    QString out;
    for (const QmlTextProblem& p : problems) out += u"\n%1:%2: %3"_s.arg(p.file).arg(p.line).arg(p.what);
    return out;
}

}  // namespace

// Every QML file of the program, as compiled into it: no element can read a text from data as markup.
TEST(QmlTexts, NoElementReadsADataTextAsMarkup) {
    QMap<QString, QString> sources;
    QDirIterator it(u":/Mirvo"_s, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        sources.insert(it.fileName(), QString::fromUtf8(file.readAll()));
    }
    ASSERT_GT(sources.size(), 100) << "the program's QML is not in the resources where the check looks";
    const QList<QmlTextProblem> problems = checkQmlTexts(sources, allowedMarkup);
    EXPECT_TRUE(problems.isEmpty()) << describe(problems).toStdString();
}

// The check itself: each element that reads markup is found, with a data text and not with a written one.
TEST(QmlTexts, TheCheckFindsEveryElementThatReadsMarkup) {
    struct Case {
        const char* qml;
        int problems;
    };
    const Case cases[] = {
        // Text and Label: a data text needs textFormat PlainText; written texts and choices between them do not.
        {"Item { Label { text: model.title } }", 1},
        {"Item { Text { text: \"Fach: \" + title } }", 1},
        {"Item { Label { text: model.title; textFormat: Text.PlainText } }", 0},
        {"Item { Label { text: busy ? \"Läuft…\" : (done ? \"Fertig\" : \"\") } }", 0},
        {"Item { Label { text: \"<b>Hinweis</b>\" } }", 0},
        {"Item {\n Label {\n  text: wide\n   ? \"lang\"\n   : \"kurz\"\n  elide: Text.ElideRight\n }\n}", 0},
        {"Item { Label { text: model.html; textFormat: Text.StyledText } }", 1},
        {"Item { Label { text: model.html; textFormat: plain ? Text.PlainText : Text.RichText } }", 1},
        {"Item { Label { objectName: \"built\"; text: model.html; textFormat: Text.StyledText } }", 0},  // allowed
        // A project type: plain when its root says so, else its callers are checked.
        {"Item { PlainOne { text: title } }", 0},
        {"Item { BareOne { text: title } }", 1},
        {"Item { property alias caption: inner.text\n Text { id: inner } }", 1},
        // Controls draw their text through Qt's IconLabel unless they bring their own content item.
        {"Menu { MenuItem { text: modelData } }", 1},
        {"Item { Button { text: \"Abbrechen\" } }", 0},
        {"Item { Button { id: b; text: verb; contentItem: Label { text: b.text; textFormat: Text.PlainText } } }", 0},
        {"Item { CheckDelegate { text: modelData.label } }", 1},
        {"Item { PlainRow { text: modelData } }", 0},
        // Drop-downs never use Qt's delegate, whatever their model.
        {"Item { ComboBox { model: [\"A\", \"B\"] } }", 1},
        {"Item { ComboBox { model: years; delegate: MenuItem { text: modelData } } }", 1},
        {"Item { ComboBox { model: years; delegate: PlainRow { text: modelData } } }", 0},
        // Tooltips, dialog and menu titles.
        {"Item { ToolTip { text: status.tooltip } }", 1},
        {"Item { Button { ToolTip.text: model.title } }", 1},
        {"Item { Button { ToolTip.text: \"Speichern\" } }", 0},
        {"Item { Dialog { title: klasse.title } }", 1},
        {"Item { Dialog { title: klasse.title; header: Label { text: \"x\" } } }", 0},
        {"Item { Menu { title: subject } }", 1},
        // Editors are plain unless told otherwise.
        {"Item { TextEdit { text: note } }", 0},
        {"Item { TextArea { text: note; textFormat: TextEdit.RichText } }", 1},
        // JavaScript around the elements does not confuse the reading.
        {"Item {\n function f(a) { return a.replace(/[{\"']/g, \"\") }\n property var m: ({ text: x })\n"
         " Label { text: f(\"}\"); font { pixelSize: 12 } }\n}",
         1},
        {"Item { component Row2: Label { textFormat: Text.PlainText }\n Row2 { text: title } }", 0},
    };
    const QMap<QString, QString> project = {
        {u"PlainOne.qml"_s, u"import QtQuick\nText { textFormat: Text.PlainText }"_s},
        {u"BareOne.qml"_s, u"import QtQuick\nText { font.pixelSize: 12 }"_s},
        {u"PlainRow.qml"_s, u"import QtQuick\nMenuItem { id: r; contentItem: PlainOne { text: r.text } }"_s},
    };
    for (const Case& c : cases) {
        QMap<QString, QString> sources = project;
        sources.insert(u"Case.qml"_s, u"import QtQuick\nimport QtQuick.Controls\n"_s + QString::fromUtf8(c.qml));
        QList<QmlTextProblem> problems = checkQmlTexts(sources, {{u"Case.qml: built"_s, u"test"_s}});
        EXPECT_EQ(problems.size(), c.problems) << c.qml << describe(problems).toStdString();
    }
}
