/*
 * Paints the year plan's sheets from their computed boxes and writes them as a PDF. Both builders
 * load the fonts and pass them to render, which splits the rows into sheets, gets the boxes of
 * each from sheetBox and has one SheetPainter draw them, a page per sheet. buildYearPlanPdf does
 * the rendering on the pool and reports font errors through its future, while buildYearPlanPdfNow
 * works on the caller's thread. paintSheet draws a single sheet on a given painter by the same
 * route. Text goes through drawLine and drawWrapped, apart from the two-font title line.
 */
#include "data/services/report/year_plan_pdf.h"

#include "data/services/report/pdf_fonts.h"
#include "data/services/report/pdf_marks.h"
#include "data/services/report/pdf_writing.h"
#include "data/services/report/week_print_style.h"
#include "domain/hand_drawn.h"
#include "platform/async/coroutine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace year_plan_pdf;

namespace {

const QString kRegularAsset = u"assets/fonts/NotoSans-Regular.ttf"_s;
const QString kBoldAsset = u"assets/fonts/NotoSans-Bold.ttf"_s;
const QString kHandAsset = u"assets/fonts/Caveat-Bold.ttf"_s;
constexpr double kPageMargin = 26;

// Holds names and styles rather than font objects, so it can be loaded on the calling thread and
// copied into the pool job.
struct Fonts {
    QString text;              // Noto Sans, regular and bold
    pdf_fonts::FontFace hand;  // Caveat Bold, by its style: the screen loads Caveat Regular too

    static Fonts load() {
        Fonts f;
        f.text = week_print::PrintFonts::family(kRegularAsset);
        // The returned family is not needed; the call registers the bold face, so that bold text
        // in the text family finds it.
        week_print::PrintFonts::family(kBoldAsset);
        f.hand = week_print::PrintFonts::face(kHandAsset);
        return f;
    }
};

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
QColor colour(quint32 argb) { return QColor::fromRgba(argb); }

QFont fontOf(const QString& family, double size, bool bold = false) { return pdf_fonts::font(family, size, bold); }
QFont fontOf(const pdf_fonts::FontFace& face, double size) { return pdf_fonts::font(face, size); }

// One line: no wrapping, clipped to the box, vertically centred. Glyphs `font` lacks are set in
// `fallback` when one is given (the hand font has no Greek, no arrows …).
void drawLine(QPainter& p, const QFont& font, quint32 ink, const QRectF& box, const QString& text,
              Qt::Alignment align = Qt::AlignLeft, bool verticallyCentred = true,
              const std::optional<QFont>& fallback = std::nullopt) {
    if (text.isEmpty() || box.width() <= 0 || box.height() <= 0) return;
    QTextLayout layout(text, font, pdf_fonts::pointDevice());
    if (fallback) layout.setFormats(pdf_fonts::fallbackRuns(text, font, *fallback));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line gets practically endless room, and the alignment is worked out below from its
    // natural width.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double w = line.naturalTextWidth();
    double x = box.left();
    // In a box from 0 to 100, a text 40 wide starts at 30 when centred and at 60 when
    // right-aligned. One 120 wide starts at -10 when centred, and the clip cuts both ends.
    if (align & Qt::AlignHCenter) x = box.left() + (box.width() - w) / 2;
    if (align & Qt::AlignRight) x = box.right() - w;
    const double y = verticallyCentred ? box.top() + (box.height() - line.ascent() - line.descent()) / 2 : box.top();
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setPen(colour(ink));
    // draw() adds the line's own position to the given point, so that position is taken off first.
    line.draw(&p, QPointF(x, y) - QPointF(line.x(), line.y()));
    p.restore();
}

// Wrapped text from `y` down, at most `maxLines` lines (0: any), `spacing` between lines; the bottom.
double drawWrapped(QPainter& p, const QFont& font, quint32 ink, double x, double y, double width, const QString& text,
                   int maxLines, double spacing) {
    // Returning y unchanged lets callers stack texts without checking for empty ones.
    if (text.isEmpty() || width <= 0) return y;
    QTextLayout layout(text, font, pdf_fonts::pointDevice());
    QTextOption option;
    // A word longer than the width is broken inside, so it does not run out of the column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    double top = 0;
    // Text beyond the last permitted line is dropped without an ellipsis; an invalid line means
    // the text is used up.
    while (maxLines <= 0 || lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        // The font's own height: QTextLine::height() is rounded up to whole points.
        top += line.ascent() + line.descent() + spacing;
        lines.append(line);
    }
    layout.endLayout();
    p.save();
    p.setPen(colour(ink));
    for (const QTextLine& line : lines) line.draw(&p, QPointF(x, y));
    p.restore();
    return lines.isEmpty() ? y : y + lines.last().y() + lines.last().ascent() + lines.last().descent();
}

// Uses ascent plus descent, as drawLine does for centring, so a box of exactly this height fits
// one line.
double lineHeight(const QFont& font) {
    QTextLayout layout(u"Xg"_s, font, pdf_fonts::pointDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.ascent() + line.descent();
}

// Keeps references to the painter and the fonts, so both must outlive it. Clips and pens are set
// between save and restore, which leaves the caller's painter state as it was.
class SheetPainter {
public:
    SheetPainter(QPainter& painter, const Fonts& fonts) : p_(painter), f_(fonts) {}

    // The order of the steps decides what covers what. Row shading lies under the week cells and
    // column rules, topic bars lie over the rules, and test chips lie over the bars. Holiday rows
    // are skipped in the first pass and painted last, so their bands run across everything beneath
    // them.
    void paint(const SheetBox& s) {
        p_.save();
        p_.setClipRect(QRectF(QPointF(0, 0), s.area));
        title(s);                                           // 1
        for (const RowBox& r : s.rows) {                    // 2
            if (r.holiday) continue;
            const QRectF band(0, r.top, s.area.width(), r.height);
            if (r.shaded) p_.fillRect(band, colour(kShade));
            // The rule takes the row's own last half point: a row from 100 to 140 has it at 139.5,
            // where a fill starting at 140 does not touch it.
            p_.fillRect(QRectF(0, band.bottom() - 0.5, band.width(), 0.5), colour(kRule));
        }
        for (const WeekCellBox& c : s.weekCells) weekCell(c);  // 3
        for (const ColumnBox& c : s.columns)                    // 4
            p_.fillRect(QRectF(c.left, kTitleHeight, 0.5, s.rowsEnd - kTitleHeight), colour(kRule));
        for (const ColumnBox& c : s.columns) subjectHead(c);  // 5
        drawLine(p_, fontOf(f_.hand, 12), kInk, QRectF(0, kTitleHeight, kWeekColumn, kHeaderHeight), u"Woche"_s);  // 6
        for (const BarBox& b : s.bars) topic(b);        // 7
        for (const TestsBox& t : s.tests) tests(t);     // 8
        for (const RowBox& r : s.rows) {                // 9
            if (!r.holiday) continue;
            const QRectF band(0, r.top, s.area.width(), r.height);
            p_.fillRect(band, colour(kHolidayBand));
            QFont font = fontOf(f_.text, 7);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
            drawLine(p_, font, kMutedInk, band, r.name, Qt::AlignHCenter);
        }
        p_.restore();
    }

private:
    // Year and class are one line of text in two fonts, so they share a baseline. The format
    // ranges count UTF-16 units in the joined string: a year of 7 units and a class of 5 give the
    // ranges 0 to 6 and 7 to 11.
    void title(const SheetBox& s) {
        // First line: the year in the hand font, then the class; second line: the weeks of the sheet.
        const QFont year = fontOf(f_.hand, 18);
        const QFont klasse = fontOf(f_.text, 10);
        QTextLayout layout(s.titleYear + s.classLine, year, pdf_fonts::pointDevice());
        QTextCharFormat small;
        small.setFont(klasse);
        small.setForeground(colour(kMutedInk));
        QTextCharFormat big;
        big.setFont(year);
        big.setForeground(colour(kInk));
        QList<QTextLayout::FormatRange> formats{{0, int(s.titleYear.size()), big},
                                                {int(s.titleYear.size()), int(s.classLine.size()), small}};
        // The year begins at position 0, so runs found in it alone fit the joined string
        // unchanged. The class needs none, being set in the text font already.
        for (QTextLayout::FormatRange run : pdf_fonts::fallbackRuns(s.titleYear, year, fontOf(f_.text, 18))) {
            run.format.setForeground(colour(kInk));
            formats.append(run);
        }
        layout.setFormats(formats);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        p_.save();
        p_.setClipRect(QRectF(0, 0, s.area.width(), kTitleHeight), Qt::IntersectClip);
        layout.draw(&p_, QPointF(0, 0));
        p_.restore();
        // The second line starts below the taller of the two fonts and takes what is left of the
        // title height.
        const double second = line.ascent() + line.descent();
        drawLine(p_, fontOf(f_.text, 7.5), kMutedInk, QRectF(0, second, s.area.width() * 0.7, kTitleHeight - second),
                 s.weeksLine, Qt::AlignLeft, false);
        // Right-aligned on the level of the first line; a single sheet has an empty label and
        // drawLine then does nothing.
        drawLine(p_, fontOf(f_.text, 8), kMutedInk, QRectF(0, 0, s.area.width(), kTitleHeight), s.label,
                 Qt::AlignRight, false);
    }

    void weekCell(const WeekCellBox& c) {
        // The tint fills the whole cell, before the text's inset of 3 at the sides and 2 at the
        // top is applied.
        if (c.tinted) p_.fillRect(c.rect, colour(kDatedWeek));
        p_.save();
        p_.setClipRect(c.rect, Qt::IntersectClip);
        const double x = c.rect.left() + 3;
        const double width = c.rect.width() - 6;
        double y = c.rect.top() + 2;
        // Each call returns the bottom of its text, which becomes the top of the next one.
        y = drawWrapped(p_, fontOf(f_.text, 8, true), kInk, x, y, width, c.week, 1, 0);
        y = drawWrapped(p_, fontOf(f_.text, 6), kMutedInk, x, y, width, c.days, 1, 0);
        // A date may take two lines; dates that run past the cell's bottom are cut by the clip.
        for (const QString& d : c.dates) y = drawWrapped(p_, fontOf(f_.text, 6), kInk, x, y, width, d, 2, 0);
        p_.restore();
    }

    void subjectHead(const ColumnBox& c) {
        // Three points off each side make the box 6 narrower and 6 lower than the header, the same
        // size paintSubjectMark works out for itself. Changing one inset means changing the other.
        const QRectF inset = QRectF(c.left, kTitleHeight, c.width, kHeaderHeight).adjusted(3, 3, -3, -3);
        if (inset.width() <= 0) return;
        {
            // The mark is painted first, and its surface is gone before the title is written over
            // it.
            PainterSurface surface(p_, inset);
            paintSubjectMark(surface, c);
        }
        drawLine(p_, fontOf(f_.hand, 11), kInk, inset, c.title, Qt::AlignHCenter, true, fontOf(f_.text, 11));
    }

    void topic(const BarBox& b) {
        if (b.rect.width() <= 0 || b.rect.height() <= 0) return;
        p_.fillRect(b.rect, colour(b.fill));
        // The rule is 1.6 high and the text starts 2 below the top edge, so the two do not touch.
        if (b.topRule) p_.fillRect(QRectF(b.rect.left(), b.rect.top(), b.rect.width(), 1.6), colour(b.colour));
        p_.save();
        p_.setClipRect(b.rect, Qt::IntersectClip);
        const double x = b.rect.left() + 3;
        const double width = b.rect.width() - 6;
        double y = b.rect.top() + 2;
        if (!b.linkLine.isEmpty()) y = drawWrapped(p_, fontOf(f_.text, 5.8), kMutedInk, x, y, width, b.linkLine, 1, 0);
        // The label may take any number of lines. In a low bar the clip cuts it, and the note that
        // the topic goes on, drawn after it, may then be out of sight.
        y = drawWrapped(p_, fontOf(f_.text, 7, true), kInk, x, y, width, b.label, 0, 0.5);
        if (b.goesOn) drawWrapped(p_, fontOf(f_.text, 5.5), kMutedInk, x, y, width, u"geht weiter"_s, 1, 0);
        p_.restore();
    }

    // The first text gets the lowest chip. With a cell bottom of 200 and a text height of 8, chips
    // are 10 high: the first spans 188 to 198 and the second 176 to 186, leaving gaps of 2.
    void tests(const TestsBox& t) {
        // Chips from the cell's bottom up, at its right edge; those that do not fit are cut at the cell.
        p_.save();
        p_.setClipRect(t.cell, Qt::IntersectClip);
        const QFont font = fontOf(f_.text, 6, true);
        const double textHeight = lineHeight(font);
        const QFontMetricsF metrics(font, pdf_fonts::pointDevice());
        double bottom = t.cell.bottom();
        for (const QString& text : t.texts) {
            const double height = textHeight + 2;
            // The extra 6 are the 3 points of padding on either side. A text too long for the cell
            // gets a chip of the cell's width and is clipped inside it.
            const double width = std::min(t.cell.width(), metrics.horizontalAdvance(text) + 6);
            const QRectF chip(t.cell.right() - width, bottom - 2 - height, width, height);
            QPainterPath path;
            // Half the pen's width of 0.6 is taken off each side, so that the outline stays within
            // the chip.
            path.addRoundedRect(chip.adjusted(0.3, 0.3, -0.3, -0.3), 5, 5);
            p_.fillPath(path, Qt::white);
            p_.strokePath(path, QPen(colour(kTestRed), 0.6));
            drawLine(p_, font, kTestRed, chip.adjusted(3, 1, -3, -1), text);
            bottom = chip.top();
        }
        p_.restore();
    }

    QPainter& p_;
    const Fonts& f_;
};

// Takes the fonts ready loaded, so the same function serves the pool job and the direct call.
QByteArray render(const YearPlanReport& report, const Fonts& fonts, const PdfPageFormat& format) {
    const auto sheets = yearPlanSheets(report.rows);
    const Year year = Year::of(report);
    // The margin comes off both sides: a page of 842 by 595 leaves an area of 790 by 543.
    const QSizeF area(format.width - 2 * kPageMargin, format.height - 2 * kPageMargin);
    return writePdf(format, [&](QPainter& painter, QPdfWriter& writer) {
        // Without sheets the document still has one page, which says that no school weeks are
        // known. It is placed by the format's own margins, not by kPageMargin.
        if (sheets.isEmpty()) {
            const QRectF page(format.marginLeft, format.marginTop, format.width - format.marginLeft - format.marginRight,
                              format.height - format.marginTop - format.marginBottom);
            drawLine(painter, fontOf(fonts.text, 11), kInk, page,
                     u"Für "_s + report.schoolYear + u" sind keine Schulwochen bekannt."_s, Qt::AlignHCenter);
            return;
        }
        SheetPainter paint(painter, fonts);
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            // The writer already starts on a page, so a new one is needed only from the second
            // sheet on.
            if (i > 0) writer.newPage();
            const QString label = sheets.size() >= 2 ? u"Blatt %1/%2"_s.arg(i + 1).arg(sheets.size()) : QString();
            // Saving and restoring around each sheet keeps the margin offsets from adding up over
            // the pages.
            painter.save();
            painter.translate(kPageMargin, kPageMargin);
            paint.paint(sheetBox(report, year, sheets[i], area, label));
            painter.restore();
        }
    });
}

}  // namespace

void year_plan_pdf::paintSubjectMark(DrawingSurface& graphics, const ColumnBox& column) {
    // A column narrower than 6 would give a negative width, which is raised to zero.
    const QSizeF size(std::max(0.0, column.width - 6), kHeaderHeight - 6);
    // The seed comes from the subject's id, so the mark's shape does not depend on the column's
    // place on the sheet.
    marks::paintHighlighter(graphics, size, column.colour, false, stableHash(column.id));
}

// Asks for the fonts on each call, so an unreadable font throws here before anything is painted.
void year_plan_pdf::paintSheet(QPainter& painter, const SheetBox& sheet) {
    const Fonts fonts = Fonts::load();
    SheetPainter(painter, fonts).paint(sheet);
}

QByteArray buildYearPlanPdfNow(const YearPlanReport& report, const PdfPageFormat& format) {
    return render(report, Fonts::load(), format);
}

QFuture<QByteArray> buildYearPlanPdf(const YearPlanReport& report, const PdfPageFormat& format) {
    try {
        const Fonts fonts = Fonts::load();
        // Report, fonts and format are captured by copy, because the caller's objects may be gone
        // when the job runs.
        return async::onPool([report, fonts, format] { return render(report, fonts, format); });
    } catch (...) {
        // A font that cannot be loaded reaches the caller as a failed future, so errors need
        // handling in one place only.
        return async::failed<QByteArray>(std::current_exception());
    }
}
