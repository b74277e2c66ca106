#include "await.h"
#include "ui/core/rich_text/rich_text_bridge.h"
#include "ui/core/rich_text/rich_text_controller.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Compares as unordered objects: the bridge writes the drawn keys first, then the ones it carried.
nlohmann::json plain(const Json& j) { return nlohmann::json::parse(j.dump()); }

Json roundTrip(const Json& delta) {
    QTextDocument doc;
    richText::build(doc, *RichTextDocument::fromDelta(delta), 28);
    return richText::read(doc).toDelta();
}

struct RoundTripCase {
    const char* name;
    const char* delta;
    const char* written = nullptr;  // what is written back, when not the delta itself
};

const RoundTripCase kRoundTrips[] = {
    {"plain", R"([{"insert":"Hallo Welt\n"}])"},
    {"bold italic underline",
     R"([{"insert":"a"},{"insert":"fett","attributes":{"b":true}},{"insert":" "},{"insert":"kursiv","attributes":{"i":true}},)"
     R"({"insert":"unter","attributes":{"u":true}},{"insert":"alles","attributes":{"b":true,"i":true,"u":true}},{"insert":"\n"}])"},
    {"three markers",
     R"([{"insert":"gelb","attributes":{"bg":4294960522}},{"insert":"rosa","attributes":{"bg":4294559443}},)"
     R"({"insert":"mint","attributes":{"bg":4290767061}},{"insert":"\n"}])"},
    {"lists and indents",
     R"([{"insert":"Punkt"},{"insert":"\n","attributes":{"block":"ul"}},{"insert":"Aufgabe"},)"
     R"({"insert":"\n","attributes":{"block":"cl"}},{"insert":"tiefer"},{"insert":"\n","attributes":{"block":"cl","indent":2}},)"
     R"({"insert":"eingerückt"},{"insert":"\n","attributes":{"indent":1}},{"insert":"Ende\n"}])"},
    {"formats across lines",
     R"([{"insert":"eins\nzwei","attributes":{"b":true}},{"insert":"\n","attributes":{"block":"ul"}},)"
     R"({"insert":"drei","attributes":{"b":true,"bg":4294960522}},{"insert":"\n"}])"},
    {"unknown inline and line attributes",
     R"([{"insert":"Link","attributes":{"link":"https://x.de","b":true}},{"insert":"\n","attributes":{"align":"center"}},)"
     R"({"insert":"erledigt"},{"insert":"\n","attributes":{"block":"cl","checked":true}},{"insert":"nummeriert"},)"
     R"({"insert":"\n","attributes":{"block":"ol"}}])"},
    {"undrawn values of known keys",
     R"([{"insert":"rot","attributes":{"bg":"#ff0000"}},{"insert":"fremd","attributes":{"bg":123}},)"
     R"({"insert":"nicht fett","attributes":{"b":false}},{"insert":"\n","attributes":{"indent":12}}])"},
    {"embed", R"([{"insert":"Bild: "},{"insert":{"image":"a.png"}},{"insert":{"image":"b.png"},"attributes":{"b":true}},{"insert":"\n"}])"},
    {"ticked checklist lines",
     R"([{"insert":"erledigt"},{"insert":"\n","attributes":{"block":"cl","checked":true}},{"insert":"offen"},)"
     R"({"insert":"\n","attributes":{"block":"cl","checked":false}},{"insert":"tiefer"},)"
     R"({"insert":"\n","attributes":{"block":"cl","checked":true,"indent":1}},{"insert":"kein Haken"},)"
     R"({"insert":"\n","attributes":{"block":"ul","checked":true}}])"},
    // A soft line break (U+2028, pasted) stays inside its list line.
    {"soft line break in list lines",
     R"([{"insert":"Punkt\u2028weiter"},{"insert":"\n","attributes":{"block":"ul"}},)"
     R"({"insert":"Aufgabe\u2028","attributes":{"b":true}},{"insert":"\n","attributes":{"block":"cl"}}])",
     R"([{"insert":"Punkt weiter"},{"insert":"\n","attributes":{"block":"ul"}},{"insert":"Aufgabe ","attributes":{"b":true}},)"
     R"({"insert":"\n","attributes":{"block":"cl"}}])"},
};

Json writtenOf(const RoundTripCase& c) { return Json::parse(c.written ? c.written : c.delta); }

// The lists a document's lines belong to, as the index of each line's list in order of first use (-1: none).
std::vector<int> listsOf(const QTextDocument& doc) {
    std::vector<const QTextList*> seen;
    std::vector<int> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextList* list = b.textList();
        auto it = std::find(seen.begin(), seen.end(), list);
        if (list && it == seen.end()) it = seen.insert(seen.end(), list);
        out.push_back(list ? int(it - seen.begin()) : -1);
    }
    return out;
}

}  // namespace

// Delta → document → delta gives the normalised input back, whatever the editor draws or not.
TEST(RichTextBridge, RoundTripsEveryKindOfFormatting) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plain(roundTrip(Json::parse(c.delta))), plain(writtenOf(c)));
    }
}

// A document filled in parts, split at any character of any line, is the one a single build makes: the
// same delta and the same lists (a list split across the parts goes on as one). The first part is built
// from the first lines read alone; the rest comes in one part, or as the rest of the cut line and then the
// lines after it.
TEST(RichTextBridge, FillsInPartsAsInOne) {
    for (const auto& c : kRoundTrips) {
        const Json delta = Json::parse(c.delta);
        const RichTextDocument source = *RichTextDocument::fromDelta(delta);
        const richText::Lines lines = richText::linesOf(source);
        QTextDocument whole;
        richText::build(whole, lines, 28);
        for (qsizetype first = 0; first <= lines.size(); ++first) {
            const qsizetype length = first < lines.size() ? richText::lengthOf(lines[first]) : 0;
            for (qsizetype chars = 0; chars == 0 || chars < length; ++chars) {
                SCOPED_TRACE(std::string(c.name) + ", split after line " + std::to_string(first) + " and " +
                             std::to_string(chars) + " characters");
                const qsizetype read = first + (chars > 0 ? 1 : 0);
                const richText::Lines head = richText::linesOf(source, read);
                EXPECT_EQ(head.size(), std::min(read, lines.size()));
                QTextDocument once, twice;
                for (QTextDocument* doc : {&once, &twice}) {
                    richText::build(*doc, head, 28, first, chars);
                    EXPECT_EQ(doc->blockCount(), std::max<qsizetype>(1, first + (chars > 0 ? 1 : 0)));
                }
                EXPECT_TRUE(whole.toPlainText().startsWith(once.toPlainText()));
                if (chars > 0) {
                    EXPECT_EQ(once.lastBlock().length() - 1, chars);
                }
                richText::append(once, lines, 28, first, chars);
                richText::append(twice, lines, 28, first, chars, first + 1);
                richText::append(twice, lines, 28, first + 1);
                for (const QTextDocument* doc : {&once, &twice}) {
                    EXPECT_EQ(plain(richText::read(*doc).toDelta()), plain(writtenOf(c)));
                    EXPECT_EQ(listsOf(*doc), listsOf(whole));
                }
            }
        }
    }
}

// A line is cut after a word and the blanks that follow it, wherever in the word the cut was wanted.
TEST(RichTextBridge, CutsAfterWholeWords) {
    const richText::Line line{{{u"Die Kin"_s, {}}, {u"der  üben"_s, {}}}, Json::object()};
    const std::pair<qsizetype, qsizetype> cases[] = {{0, 4}, {2, 4}, {3, 4}, {4, 12}, {7, 12}, {10, 12}, {12, 16}, {15, 16}};
    for (const auto& [at, end] : cases) EXPECT_EQ(richText::wordEnd(line, at), end) << "at " << at;
    EXPECT_EQ(richText::lengthOf(line), 16);
}

TEST(RichTextBridge, DrawsWhatItReads) {
    QTextDocument doc;
    const Json delta = Json::parse(
        R"([{"insert":"fett","attributes":{"b":true,"bg":4294960522}},{"insert":"\n","attributes":{"block":"ul"}},)"
        R"({"insert":"box"},{"insert":"\n","attributes":{"block":"cl","indent":1}},)"
        R"({"insert":"fertig"},{"insert":"\n","attributes":{"block":"cl","indent":1,"checked":true}}])");
    richText::build(doc, *RichTextDocument::fromDelta(delta), 26);
    const QTextBlock first = doc.begin();
    ASSERT_NE(first.textList(), nullptr);
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(first.blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_EQ(first.blockFormat().lineHeight(), 26);
    const QTextCharFormat f = first.begin().fragment().charFormat();
    EXPECT_EQ(f.fontWeight(), QFont::Bold);
    EXPECT_EQ(f.background().color().rgba(), richText::kYellow);
    EXPECT_EQ(f.foreground().color().rgba(), richText::kMarkerInk);  // readable in a dark theme too
    const QTextBlock second = first.next();
    EXPECT_EQ(second.blockFormat().marker(), QTextBlockFormat::MarkerType::Unchecked);
    ASSERT_NE(second.textList(), nullptr);
    EXPECT_NE(second.textList(), first.textList());  // another indent, another list
    EXPECT_EQ(second.next().blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
    EXPECT_EQ(second.next().textList(), second.textList());
}

// A NULL delta (old-app import) and unreadable JSON open the plain copy.
TEST(RichTextBridge, OpensThePlainTextWithoutAReadableDelta) {
    RichTextController controller(u"Inhalt"_s, 28);
    for (const std::optional<QString>& delta : {std::optional<QString>(), std::optional<QString>(u"{kaputt"_s),
                                                std::optional<QString>(u"[]"_s)}) {
        controller.load({delta, u"Zeile eins\nZeile zwei"_s});
        EXPECT_EQ(controller.plainText().trimmed(), u"Zeile eins\nZeile zwei"_s);
        EXPECT_EQ(controller.value().text, u"Zeile eins\nZeile zwei"_s);
    }
}

namespace {

// A controller on its own document with "Hallo Welt\nzweite Zeile".
struct Field {
    RichTextController c{u"Inhalt"_s, 28};
    Field(const char* delta = R"([{"insert":"Hallo Welt\nzweite Zeile\n"}])") {
        c.load({QString::fromUtf8(delta), {}});
        c.document();  // build before counting edits
    }
    void type(int at, const QString& text) {
        QTextCursor cursor(&c.document());
        cursor.setPosition(at);
        cursor.insertText(text);
        c.setCursorPosition(at + int(text.size()));
        drainEvents();
    }
    nlohmann::json delta() const { return plain(Json::parse(c.value().delta->toStdString())); }
};

}  // namespace

TEST(RichTextController, PendingFormatAtACollapsedCursor) {
    Field f(R"([{"insert":"fett","attributes":{"b":true}},{"insert":" normal\n"}])");
    f.c.setCursorPosition(4);  // after "fett"
    EXPECT_TRUE(f.c.isActive(u"b"_s));
    f.c.toggle(u"b"_s);  // typing goes on plain
    EXPECT_FALSE(f.c.isActive(u"b"_s));
    EXPECT_EQ(f.delta(), plain(Json::parse(R"([{"insert":"fett","attributes":{"b":true}},{"insert":" normal\n"}])")));
    f.type(4, u"X"_s);
    f.type(5, u"Y"_s);
    EXPECT_EQ(f.delta(),
              plain(Json::parse(R"([{"insert":"fett","attributes":{"b":true}},{"insert":"XY normal\n"}])")));

    // Pending bold is dropped by a cursor move.
    f.c.setCursorPosition(0);
    f.c.toggle(u"i"_s);
    EXPECT_TRUE(f.c.isActive(u"i"_s));
    f.c.setCursorPosition(2);
    f.c.setCursorPosition(0);
    EXPECT_FALSE(f.c.isActive(u"i"_s));
}

TEST(RichTextController, SelectionsMarkersAndLines) {
    Field f(R"([{"insert":"ab"},{"insert":"cd","attributes":{"b":true,"bg":4294960522}},{"insert":"\nzwei"},)"
            R"({"insert":"\n","attributes":{"block":"cl"}}])");
    // A mixed selection is inactive, so a tap makes all of it bold.
    f.c.select(0, 4);
    EXPECT_FALSE(f.c.isActive(u"b"_s));
    f.c.toggle(u"b"_s);
    EXPECT_TRUE(f.c.isActive(u"b"_s));
    // Pink over partly yellow colours all of it pink; pink again removes the marker.
    f.c.toggle(u"bg"_s, richText::kPink);
    EXPECT_TRUE(f.c.isActive(u"bg"_s, richText::kPink));
    EXPECT_FALSE(f.c.isActive(u"bg"_s, richText::kYellow));
    EXPECT_EQ(f.delta()[0], plain(Json::parse(R"({"insert":"abcd","attributes":{"b":true,"bg":4294559443}})")));
    f.c.toggle(u"bg"_s, richText::kPink);
    EXPECT_EQ(f.delta()[0], plain(Json::parse(R"({"insert":"abcd","attributes":{"b":true}})")));
    EXPECT_FALSE(f.c.document().begin().begin().fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));

    // A checklist line shows "cl" active and "ul" not; "ul" turns it into a bulleted line.
    f.c.setCursorPosition(7);
    f.c.select(7, 7);
    EXPECT_TRUE(f.c.isActive(u"block"_s, u"cl"_s));
    EXPECT_FALSE(f.c.isActive(u"block"_s, u"ul"_s));
    f.c.toggle(u"block"_s, u"ul"_s);
    EXPECT_TRUE(f.c.isActive(u"block"_s, u"ul"_s));
    EXPECT_EQ(f.delta().back(), plain(Json::parse(R"({"insert":"\n","attributes":{"block":"ul"}})")));
    f.c.toggle(u"block"_s, u"ul"_s);
    EXPECT_EQ(f.delta().back(), plain(Json::parse(R"({"insert":"\nzwei\n"})")));
}

TEST(RichTextController, KeysFormatIndentAndUndoInOneStep) {
    Field f;
    int edits = 0;
    QObject::connect(&f.c, &RichTextController::edited, [&] { ++edits; });
    f.c.select(0, 5);
    EXPECT_TRUE(f.c.handleKey(Qt::Key_B, Qt::ControlModifier));
    EXPECT_TRUE(f.c.isActive(u"b"_s));
    EXPECT_GT(edits, 0);
    f.c.document().undo();
    EXPECT_FALSE(f.c.isActive(u"b"_s));

    f.c.select(12, 12);
    EXPECT_TRUE(f.c.handleKey(Qt::Key_Tab, 0));
    EXPECT_TRUE(f.c.handleKey(Qt::Key_Tab, 0));
    EXPECT_EQ(f.delta().back(), plain(Json::parse(R"({"insert":"\n","attributes":{"indent":2}})")));
    EXPECT_TRUE(f.c.handleKey(Qt::Key_Backtab, Qt::ShiftModifier));
    EXPECT_EQ(f.delta().back(), plain(Json::parse(R"({"insert":"\n","attributes":{"indent":1}})")));
    EXPECT_FALSE(f.c.handleKey(Qt::Key_A, 0));

    // Moving the cursor and selecting mark nothing.
    edits = 0;
    f.c.select(2, 8);
    f.c.setCursorPosition(3);
    EXPECT_EQ(edits, 0);
}
