#pragma once

// Between the stored delta (RichTextDocument) and the QTextDocument that a text field edits.
//
// Inline "b", "i", "u" are bold, italic and underline; "bg" with one of the three marker colours is the
// background. Line attributes sit on the line break: "block" "ul" is a disc list item, "cl" a list item
// with a box, ticked with "checked" true, "indent" 1..8 the indentation. Everything else (unknown keys,
// known keys with values the editor does not draw, embeds) rides along on the formats and is written
// back unchanged. A soft line break inside a line is written as a blank.

#include "domain/rich_text.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <optional>

namespace richText {

inline constexpr quint32 kYellow = 0xFFFFE58A;
inline constexpr quint32 kPink = 0xFFF9C6D3;
inline constexpr quint32 kMint = 0xFFBFE8D5;
// Marked text is drawn in the light theme's ink, so it stays readable on the light markers in a dark theme.
inline constexpr quint32 kMarkerInk = 0xFF1A1B20;
inline constexpr int kMaxIndent = 8;

// A stored value split into its lines, so that a document can be filled in parts.
struct Line {
    QList<QPair<QString, QTextCharFormat>> runs;
    Json attributes;  // of the line break
};
using Lines = QList<Line>;
// The first `count` lines (all when negative): fewer are all there are.
Lines linesOf(const RichTextDocument& source, qsizetype count = -1);

// Replaces the document's content by `source`; every line is exactly `lineHeight` high. Leaves the undo
// stack as it was: callers clear it.
void build(QTextDocument& doc, const RichTextDocument& source, double lineHeight);
// The same with the first `count` lines (all when negative) and the first `chars` characters of the line
// after them; `append` adds the lines from character `at` of line `from` on to line `to` (the end when
// negative) after the document's end, so that the parts together build what one `build` of all lines would.
void build(QTextDocument& doc, const Lines& lines, double lineHeight, qsizetype count = -1, qsizetype chars = 0);
void append(QTextDocument& doc, const Lines& lines, double lineHeight, qsizetype from, qsizetype at = 0,
            qsizetype to = -1);
// The number of characters of the line, without its break.
qsizetype lengthOf(const Line& line);
// The end of the word at character `at` of the line, with the blanks after it: a line cut there keeps the
// shape of every word before the cut.
qsizetype wordEnd(const Line& line, qsizetype at);
// The delta of the document, adjacent runs with equal attributes merged.
RichTextDocument read(const QTextDocument& doc);

// The inline attributes of one character format, as the delta stores them.
Json inlineAttributes(const QTextCharFormat& format);
// Sets (value) or removes (nullopt) one inline attribute on the format.
void setInline(QTextCharFormat& format, const std::string& key, const std::optional<Json>& value);
// The line attributes of a block.
Json lineAttributes(const QTextBlock& block);

// Makes the cursor's block a list item at `indent`: it joins the list of the line above or below at that
// indent, or starts a disc list of its own.
void joinList(QTextCursor& cursor, int indent);

// Gives every block from `from` to `to` (positions) the fixed line height and no margins.
void fixLineHeights(QTextDocument& doc, int from, int to, double lineHeight);

}  // namespace richText
