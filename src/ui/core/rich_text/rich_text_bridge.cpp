/*
 * Translates between stored rich text, a list of JSON ops, and the QTextDocument that shows it.
 * linesOf() splits the ops into lines with ready character formats, build() and append() put those
 * lines into a document at once or in portions, and read() turns the document back into ops.
 * Attributes without a drawn form travel as JSON text in user properties of the formats, from
 * which read() restores them. setInline(), joinList() and fixLineHeights() keep edited text in the
 * shape that read() expects.
 */
#include "ui/core/rich_text/rich_text_bridge.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <map>

namespace richText {

namespace {

// Attributes the editor does not draw, kept as JSON text on the format.
constexpr int kInlineExtras = QTextFormat::UserProperty + 1;
// Set on an embed's placeholder character; holds the JSON of the embedded object, from which
// read() rebuilds the op.
constexpr int kEmbed = QTextFormat::UserProperty + 2;
constexpr int kLineExtras = QTextFormat::UserProperty + 3;

// The Unicode object replacement character, so an embed takes exactly one position in the text.
const QChar kEmbedChar = QChar(0xFFFC);

// The type is checked first, because get() throws on text or objects and would cut a fraction down
// to a whole number.
bool isMarker(const Json& v) {
    if (!v.is_number_integer() && !v.is_number_unsigned()) return false;
    const auto n = v.get<qint64>();
    return n == kYellow || n == kPink || n == kMint;
}

// A missing property, broken JSON or a value that is no object gives an empty object, so callers
// can iterate and erase without checks.
Json parseObject(const QVariant& stored) {
    if (!stored.isValid()) return Json::object();
    try {
        Json j = Json::parse(stored.toString().toStdString());
        return j.is_object() ? j : Json::object();
    } catch (const Json::exception&) {
        return Json::object();
    }
}

// Invalid UTF-8 is replaced, where the default handler would throw in the middle of a build or an
// edit.
QString dumped(const Json& j) {
    return QString::fromStdString(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The known part of the format; unknown keys and undrawn values go to `extras`.
QTextCharFormat charFormatOf(const Json& attributes) {
    QTextCharFormat f;
    if (!attributes.is_object()) return f;
    Json extras = Json::object();
    for (const auto& [key, value] : attributes.items()) {
        // Only a literal true is drawn. A value such as "b": false goes to the extras and comes
        // back unchanged from read().
        if ((key == "b" || key == "i" || key == "u") && value == Json(true)) {
            setInline(f, key, value);
        } else if (key == "bg" && isMarker(value)) {
            setInline(f, key, value);
        } else {
            extras[key] = value;
        }
    }
    // Stored after the loop, so setInline() above finds no extras to parse and rewrite for each
    // key.
    if (!extras.empty()) f.setProperty(kInlineExtras, dumped(extras));
    return f;
}

// Adds characters [from, to) of the line's runs at the cursor.
void insertRuns(QTextCursor& cursor, const Line& line, qsizetype from, qsizetype to) {
    // `at` is the run's start within the line, and [a, b) the part of the run inside the asked
    // range. For runs of 4 and 5 characters and the range [2, 6), the first gives its last two
    // characters and the second its first two.
    qsizetype at = 0;
    for (const auto& [text, format] : line.runs) {
        const qsizetype a = std::max(from, at);
        const qsizetype b = std::min(to, at + text.size());
        if (a < b) cursor.insertText(b - a == text.size() ? text : text.mid(a - at, b - a), format);
        at += text.size();
        if (at >= to) break;
    }
    // The line keeps its shaped glyphs after its layout, so a text field draws it without shaping it again.
    cursor.block().layout()->setCacheEnabled(true);
}

// Adds the lines [from, to) at the cursor, of the last one its first `chars` characters when positive; the
// first one takes over the cursor's (empty) block when `intoCurrent`, every other one starts a block of its own.
void insertLines(QTextCursor& cursor, const Lines& lines, qsizetype from, qsizetype to, double lineHeight,
                 bool intoCurrent, qsizetype chars = 0) {
    QTextBlockFormat base;
    base.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    base.setTopMargin(0);
    base.setBottomMargin(0);
    for (qsizetype n = from; n < to; ++n) {
        const Line& line = lines[n];
        QTextBlockFormat bf = base;
        Json extras = Json::object();
        std::optional<QString> kind;
        int indent = 0;
        // Looked up before the loop because "checked" means something only on a checklist line; on
        // other lines it is kept as an extra.
        const bool checklist = line.attributes.value("block", Json()) == Json("cl");
        bool ticked = false;
        for (const auto& [key, value] : line.attributes.items()) {
            if (key == "block" && (value == Json("ul") || value == Json("cl"))) {
                kind = json::qstr(value);
            } else if (key == "checked" && checklist && value == Json(true)) {
                ticked = true;
            } else if (key == "indent" && value.is_number_integer() && value.get<int>() >= 1 &&
                       value.get<int>() <= kMaxIndent) {
                // Whole numbers from 1 to kMaxIndent become the indent; others, such as 0 or a
                // text, are kept as extras.
                indent = value.get<int>();
            } else {
                extras[key] = value;
            }
        }
        if (!extras.empty()) bf.setProperty(kLineExtras, dumped(extras));
        if (kind == QStringLiteral("cl"))
            bf.setMarker(ticked ? QTextBlockFormat::MarkerType::Checked : QTextBlockFormat::MarkerType::Unchecked);
        // A list line carries its depth in the list format instead, through joinList(); setting it
        // here as well would indent the line twice.
        if (!kind) bf.setIndent(indent);
        // A cleared document still has one empty block. Taking it over keeps a blank line from
        // appearing above the text.
        if (n == from && intoCurrent) cursor.setBlockFormat(bf);
        else cursor.insertBlock(bf, QTextCharFormat());
        if (kind) joinList(cursor, indent);
        insertRuns(cursor, line, 0, n == to - 1 && chars > 0 ? chars : lengthOf(line));
    }
}

}  // namespace

// The list format's indent is one more than the stored one: a stored 0 becomes 1, and
// lineAttributes() takes the one off again. A neighbouring list of the same depth is joined, the
// previous one first, so consecutive items share a list. Bullets and checklist lines may share one
// too, because the tick box is the block's marker and not part of the list.
void joinList(QTextCursor& cursor, int indent) {
    const QTextBlock block = cursor.block();
    const auto fits = [indent](const QTextBlock& b) {
        return b.isValid() && b.textList() && b.textList()->format().indent() == indent + 1;
    };
    if (fits(block.previous())) return block.previous().textList()->add(block);
    if (fits(block.next())) return block.next().textList()->add(block);
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    lf.setIndent(indent + 1);
    cursor.createList(lf);
}

// Without a value the attribute is removed by clearing its property, not by writing a normal
// weight or style, so the format looks as if it had never been set. A "bg" value that is no marker
// colour clears the marker as well.
void setInline(QTextCharFormat& f, const std::string& key, const std::optional<Json>& value) {
    const bool on = value.has_value();
    if (key == "b") {
        if (on) f.setFontWeight(QFont::Bold);
        else f.clearProperty(QTextFormat::FontWeight);
    } else if (key == "i") {
        if (on) f.setFontItalic(true);
        else f.clearProperty(QTextFormat::FontItalic);
    } else if (key == "u") {
        if (on) f.setFontUnderline(true);
        else {
            // Qt can keep an underline in either property, so both are cleared; one left behind
            // could still read as underlined.
            f.clearProperty(QTextFormat::TextUnderlineStyle);
            f.clearProperty(QTextFormat::FontUnderline);
        }
    } else if (key == "bg") {
        if (on && isMarker(*value)) {
            f.setBackground(QColor::fromRgba(QRgb(value->get<qint64>())));
            // The marker and its ink are set and cleared together, so no text keeps the ink
            // without its marker.
            f.setForeground(QColor::fromRgba(kMarkerInk));
        } else {
            f.clearBackground();
            f.clearForeground();
        }
    }
    // A drawn value replaces an undrawn one of the same key.
    if (f.hasProperty(kInlineExtras)) {
        Json extras = parseObject(f.property(kInlineExtras));
        extras.erase(key);
        // An empty set of extras is removed altogether, so the format equals one that never had
        // any and the text can share a fragment with its neighbours.
        if (extras.empty()) f.clearProperty(kInlineExtras);
        else f.setProperty(kInlineExtras, dumped(extras));
    }
}

// Reads back what setInline() writes, then adds the extras, which never replace a drawn value of
// the same key. Weights from DemiBold up count as bold, and a background other than the three
// marker colours is not reported.
Json inlineAttributes(const QTextCharFormat& f) {
    Json out = Json::object();
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::DemiBold) out["b"] = true;
    if (f.hasProperty(QTextFormat::FontItalic) && f.fontItalic()) out["i"] = true;
    if (f.fontUnderline()) out["u"] = true;
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
        // The colour is unsigned, so widening it keeps an opaque one positive: 0xFF000000 becomes
        // 4278190080. setInline() narrows it back.
        const qint64 argb = f.background().color().rgba();
        if (argb == kYellow || argb == kPink || argb == kMint) out["bg"] = argb;
    }
    if (f.hasProperty(kInlineExtras)) {
        const Json extras = parseObject(f.property(kInlineExtras));
        for (const auto& [key, value] : extras.items())
            if (!out.contains(key)) out[key] = value;
    }
    return out;
}

Json lineAttributes(const QTextBlock& block) {
    Json out = Json::object();
    int indent = block.blockFormat().indent();
    if (const QTextList* list = block.textList()) {
        const auto marker = block.blockFormat().marker();
        // The marker alone tells the kinds apart: none is a bullet, ticked or unticked a checklist
        // line.
        out["block"] = marker == QTextBlockFormat::MarkerType::NoMarker ? "ul" : "cl";
        if (marker == QTextBlockFormat::MarkerType::Checked) out["checked"] = true;
        // Undoes the extra step of joinList(): a list indent of 3 is stored as 2. For list lines
        // this replaces the block's own indent.
        indent = std::max(0, list->format().indent() - 1);
    }
    // Capped because insertLines() would not draw a deeper value; zero is left out, as the stored
    // form has no entry for it.
    if (indent > 0) out["indent"] = std::min(indent, kMaxIndent);
    if (block.blockFormat().hasProperty(kLineExtras)) {
        const Json extras = parseObject(block.blockFormat().property(kLineExtras));
        for (const auto& [key, value] : extras.items())
            if (!out.contains(key)) out[key] = value;
    }
    return out;
}

// Touches only blocks that deviate, so a document already in order gets no edit and no undo step.
// The block at `to` is included; when that position lies outside the document, the walk runs to
// the last block.
void fixLineHeights(QTextDocument& doc, int from, int to, double lineHeight) {
    QTextBlock block = doc.findBlock(from);
    const QTextBlock last = doc.findBlock(to);
    QTextCursor cursor(&doc);
    bool started = false;
    while (block.isValid()) {
        const QTextBlockFormat bf = block.blockFormat();
        if (bf.lineHeightType() != QTextBlockFormat::FixedHeight || bf.lineHeight() != lineHeight ||
            bf.topMargin() != 0 || bf.bottomMargin() != 0) {
            if (!started) {
                // Joining the previous edit block lets one undo take back the correction together
                // with the edit before it.
                cursor.joinPreviousEditBlock();
                started = true;
            }
            QTextBlockFormat fixed;
            fixed.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
            fixed.setTopMargin(0);
            fixed.setBottomMargin(0);
            cursor.setPosition(block.position());
            // Merging changes the height and margins and leaves the block's indent, marker and
            // stored extras in place.
            cursor.mergeBlockFormat(fixed);
        }
        if (block == last) break;
        block = block.next();
    }
    if (started) cursor.endEditBlock();
}

// Stops once `count` lines are complete. A negative count never equals the number of lines, so the
// whole source is read.
Lines linesOf(const RichTextDocument& source, qsizetype count) {
    if (count == 0) return {};
    // Split the ops into lines; a "\n" inside a text op carries that op's attributes as line attributes.
    Lines lines(1);
    // A long text has thousands of runs but few distinct attribute sets: each format is made once.
    std::map<Json, QTextCharFormat> formats;
    const auto formatOf = [&formats](const Json& attributes) {
        auto it = formats.find(attributes);
        if (it == formats.end()) it = formats.emplace(attributes, charFormatOf(attributes)).first;
        return it->second;
    };
    for (const RichTextOp& op : source.ops()) {
        if (!op.isText()) {
            // The embed's own JSON goes onto this format, so it is made fresh and the shared ones
            // stay free of it.
            QTextCharFormat f = charFormatOf(op.attributes);
            f.setProperty(kEmbed, dumped(op.insert));
            lines.last().runs.append({QString(kEmbedChar), f});
            continue;
        }
        const QString text = op.text();
        const QTextCharFormat f = formatOf(op.attributes);
        qsizetype start = 0;
        // Runs one step past the end, so the rest after the last break is taken like any other
        // piece: "ab\ncd" adds "ab", closes that line, then adds "cd" to the next one.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != QLatin1Char('\n')) continue;
            if (i > start) lines.last().runs.append({text.mid(start, i - start), f});
            if (i < text.size()) {
                // Kept an object even when the op has no attributes, because insertLines() calls
                // value() on it, which throws on other types.
                lines.last().attributes = op.attributes.is_object() ? op.attributes : Json::object();
                if (lines.size() == count) return lines;
                lines.append(Line{});
            }
            start = i + 1;
        }
    }
    // The document ends with a line break, so the last element is the empty rest after it.
    if (lines.size() > 1 && lines.last().runs.isEmpty()) lines.removeLast();
    return lines;
}

void build(QTextDocument& doc, const RichTextDocument& source, double lineHeight) {
    build(doc, linesOf(source), lineHeight);
}

void build(QTextDocument& doc, const Lines& lines, double lineHeight, qsizetype count, qsizetype chars) {
    doc.clear();
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    const qsizetype whole = count < 0 ? lines.size() : std::min(count, lines.size());
    const bool begun = chars > 0 && whole < lines.size();
    insertLines(cursor, lines, 0, whole + (begun ? 1 : 0), lineHeight, true, begun ? chars : 0);
    cursor.endEditBlock();
}

// Adds the lines [from, to), a negative `to` meaning up to the end. `at` must be the number of
// characters of line `from` already in the document, or text would be doubled or lost.
void append(QTextDocument& doc, const Lines& lines, double lineHeight, qsizetype from, qsizetype at, qsizetype to) {
    const qsizetype end = to < 0 ? lines.size() : std::min(to, lines.size());
    if (from >= end) return;
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // A line begun by the build goes on in the document's last block.
    if (at > 0) insertRuns(cursor, lines[from], at, lengthOf(lines[from]));
    const qsizetype next = at > 0 ? from + 1 : from;
    insertLines(cursor, lines, next, end, lineHeight, next == 0);
    cursor.endEditBlock();
}

qsizetype lengthOf(const Line& line) {
    qsizetype length = 0;
    for (const auto& run : line.runs) length += run.first.size();
    return length;
}

// Gives the start of the next word after the first blanks at or behind `at`, or the line's length
// when there is none, so a cut there splits no word. For "one two" and 1 the result is 4. The
// blank is remembered across runs, since a format may change between a word and its space.
qsizetype wordEnd(const Line& line, qsizetype at) {
    qsizetype start = 0;
    bool blank = false;  // a blank seen at or after `at`
    for (const auto& [text, format] : line.runs) {
        for (qsizetype i = std::max<qsizetype>(0, at - start); i < text.size(); ++i) {
            const bool space = text[i].isSpace();
            if (blank && !space) return start + i;
            blank = blank || space;
        }
        start += text.size();
    }
    return start;
}

RichTextDocument read(const QTextDocument& doc) {
    Json ops = Json::array();
    QString pending;
    Json pendingAttributes;
    const auto flush = [&] {
        if (pending.isEmpty()) return;
        Json op = Json::object();
        op["insert"] = json::utf8(pending);
        if (!pendingAttributes.empty()) op["attributes"] = pendingAttributes;
        ops.push_back(std::move(op));
        pending.clear();
    };
    // Neighbouring text with equal attributes grows into one op. Plain lines without attributes
    // therefore merge, breaks included, into a single insert such as "a\nb\n".
    const auto append = [&](const QString& text, Json attributes) {
        if (!pending.isEmpty() && attributes != pendingAttributes) flush();
        pendingAttributes = std::move(attributes);
        pending += text;
    };
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            QString text = fragment.text();
            // A soft line break (pasted from another program) stays inside its line: the stored form has
            // line breaks only, each ending a line with its own attributes.
            text.replace(QChar::LineSeparator, QLatin1Char(' '));
            if (f.hasProperty(kEmbed) && text.contains(kEmbedChar)) {
                // Embeds stand alone; text beside one in the same fragment stays text.
                qsizetype start = 0;
                for (qsizetype i = 0; i <= text.size(); ++i) {
                    if (i < text.size() && text[i] != kEmbedChar) continue;
                    if (i > start) append(text.mid(start, i - start), inlineAttributes(f));
                    if (i < text.size()) {
                        // The text collected so far must go out first, or it would land behind the
                        // embed.
                        flush();
                        Json op = Json::object();
                        try {
                            op["insert"] = Json::parse(f.property(kEmbed).toString().toStdString());
                        } catch (const Json::exception&) {
                            op["insert"] = Json::object();
                        }
                        if (const Json a = inlineAttributes(f); !a.empty()) op["attributes"] = a;
                        ops.push_back(std::move(op));
                    }
                    start = i + 1;
                }
                continue;
            }
            append(text, inlineAttributes(f));
        }
        // Each block adds its own break with the line's attributes, the last one too, which is the
        // closing break that linesOf() expects.
        append(QStringLiteral("\n"), lineAttributes(block));
    }
    flush();
    if (auto result = RichTextDocument::fromDelta(ops)) return *result;
    return RichTextDocument::fromPlainText(QString());
}

}  // namespace richText
