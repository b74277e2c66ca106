#pragma once

// The fonts of the printed documents: only the bundled families are ever embedded. A family lacks
// glyphs (the hand fonts have no Greek, no arrows …); such runs are set in a bundled fallback instead of
// being dropped, and never in a system font.

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

class QPaintDevice;

namespace pdf_fonts {

// One bundled face by its own family and style: a family holds several faces ("Caveat" Regular and Bold,
// both loaded when the screen's fonts are), and a font asked for by family alone gets the regular one.
struct FontFace {
    QString family;
    QString style;  // as the font file names it, e.g. "Bold"
    int weight = QFont::Normal;
    bool operator==(const FontFace&) const = default;
};

// A bundled face at a size in points, as `font` below makes a family's.
QFont font(const FontFace& face, double size);

// A bundled family at a size in points: its own glyphs only (no system font merged in) and its plain
// forms (contextual alternates of the hand fonts would leave letters without a text mapping, so the
// document could not be searched or copied from).
QFont font(const QString& family, double size, bool bold = false);

// The runs of `text` that `primary`'s family has no glyph for, as formats that set them in `fallback`;
// empty when the family has every glyph. Safe on any thread.
QList<QTextLayout::FormatRange> fallbackRuns(const QString& text, const QFont& primary, const QFont& fallback);

// A device of 72 dots per inch: text laid out for it measures in points, as the PDF writers draw.
const QPaintDevice* pointDevice();

}  // namespace pdf_fonts
