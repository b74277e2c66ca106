#pragma once

// The print style shared by the week sheets: the theme a report prints with, its colour roles, the fonts
// (each loaded once per process from the bundled assets) and the measuring of text without a layout pass.

#include "data/services/report/pdf_fonts.h"
#include "domain/models/week_report.h"

#include <QString>

namespace week_print {

// For the clean style the report with the built-in "classic" theme; otherwise the report itself.
WeekReport drawnReport(const WeekReport& report);
// The page colour printed under the sheet: the theme's page for likeScreen or a dark theme, else -1
// (no page colour and no paper).
qint64 printedPageColour(const WeekReport& drawn);

// The print's fonts: families registered from the bundled assets. Loading throws std::runtime_error
// when an asset cannot be read; every font is loaded once per process (the cache is locked, so a
// document may be built on a worker while another is built elsewhere).
class PrintFonts {
public:
    static QString text();                         // Noto Sans (regular and bold)
    static QString family(const QString& asset);  // "assets/fonts/..."
    // The face the asset holds, to be asked for by its own style: another face of its family may be loaded.
    static pdf_fonts::FontFace face(const QString& asset);
    static void loadText();
};

// The fonts and colour roles of one drawn report.
struct PrintStyle {
    WeekReport report;  // drawn
    const PlannerTheme* theme = nullptr;
    bool clean = false;
    qint64 printedPage = -1;
    QString textFamily;
    pdf_fonts::FontFace accentFace;      // _accent
    pdf_fonts::FontFace accentBoldFace;  // _accentBold
    pdf_fonts::FontFace displayFace;     // _display: the theme's display font, else the hand font

    // Loads the fonts the report needs (throws when one cannot be loaded).
    static PrintStyle of(const WeekReport& report);

    quint32 ink() const { return theme->ink; }
    quint32 mutedInk() const { return theme->mutedInk; }
    quint32 faintInk() const { return theme->faintInk; }
    quint32 outline() const { return theme->outline; }
    // The page colour used in blends: opaque white when no page colour is printed.
    quint32 pageColour() const { return printedPage < 0 ? 0xFFFFFFFFu : quint32(printedPage); }
    double accentSize(double nominal) const;
};

// A nominal size s printed in a hand or display font: s * min(scale / 1.15, 1).
double _accentSize(const PlannerTheme& theme, double nominal);

// Width in em of the regular text font: per code point its advance, 0.5 em without a glyph; before the
// font is loaded every UTF-16 unit counts 0.5 em.
double _widthOf(const QString& text);
// Lines of 7.5-point text at the given width, by the advance widths, each line break starting a new line;
// at least 1.
int _wrappedLines(const QString& text, double width);

// Content lines that did not fit into their cells during one rendering.
struct _Cut {
    int count = 0;
};

}  // namespace week_print
