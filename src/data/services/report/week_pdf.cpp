/*
 * Draws a planner week as PDF pages. prepare gathers style, sticker art and paper on the calling
 * thread; render then picks a layout and hands its sheets one by one to SheetPainter, which places
 * everything at the rectangles the layout has computed. Single lines of text go through drawLine,
 * which clips, and wrapped text through drawLines, which returns the y where the next block
 * starts. The Inputs struct is the only thing passed between the two steps, so the second can run
 * on the thread pool.
 */
#include "data/services/report/week_pdf.h"

#include "data/services/report/pdf_fonts.h"
#include "data/services/report/pdf_marks.h"
#include "data/services/report/pdf_writing.h"
#include "data/services/report/week_pdf_layout.h"
#include "domain/hand_drawn.h"
#include "domain/models/sticker_artwork.h"
#include "domain/planner_palette.h"
#include "platform/async/coroutine.h"
#include "platform/text/elided_line.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextCharFormat>
#include <QTextLayout>

#include <memory>
#include <stdexcept>

using namespace week_pdf;
using week_print::PrintStyle;
using PlannerPalette::over;

namespace {

QString readText(const QString& asset) {
    // Assets live in the Qt resources, hence the ":/" prefix. A file that does not open throws,
    // which ends prepare before anything is painted.
    QFile file(QStringLiteral(":/") + asset);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("Bild nicht lesbar: " + asset.toStdString());
    return QString::fromUtf8(file.readAll());
}

QColor colour(quint32 argb) { return QColor::fromRgba(argb); }

QFont fontOf(const QString& family, double size, bool bold = false) { return pdf_fonts::font(family, size, bold); }
QFont fontOf(const pdf_fonts::FontFace& face, double size) { return pdf_fonts::font(face, size); }

// One line of text in a box: never wrapped, clipped to the box, vertically centred.
void drawLine(QPainter& p, const QFont& font, quint32 ink, const QRectF& box, const QString& text,
              Qt::Alignment align = Qt::AlignLeft) {
    if (text.isEmpty() || box.width() <= 0) return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is far wider than real text, so it stays whole; the alignment is worked out below
    // from its natural width.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double w = line.naturalTextWidth();
    // Text wider than the box keeps its alignment and loses the overhang to the clip: 120 points
    // centred in a box of 100 start 10 points left of it and lose 10 at both ends, while
    // right-aligned text loses its start.
    double x = box.left();
    if (align & Qt::AlignHCenter) x = box.left() + (box.width() - w) / 2;
    if (align & Qt::AlignRight) x = box.right() - w;
    const double y = box.top() + (box.height() - line.height()) / 2;
    p.save();
    // Intersecting keeps a clip the caller has set, such as a cell's rounded outline; replacing it
    // would let text run over the corners.
    p.setClipRect(box, Qt::IntersectClip);
    p.setPen(colour(ink));
    // QTextLine::draw adds the line's own position to the point it is given, so that position is
    // taken off first.
    line.draw(&p, QPointF(x, y) - QPointF(line.x(), line.y()));
    p.restore();
}

// The formats of `formats` that reach into text from `from` on, moved to start there.
QList<QTextLayout::FormatRange> formatsFrom(const QList<QTextLayout::FormatRange>& formats, int from) {
    QList<QTextLayout::FormatRange> out;
    for (QTextLayout::FormatRange f : formats) {
        // Seen from 5, a range covering 2 to 8 becomes start 0, length 3, and one covering 7 to 9
        // becomes start 2, length 2. A range that ends exactly at `from` has nothing left and is
        // dropped.
        const int end = f.start + f.length;
        if (end <= from) continue;
        f.start = std::max(f.start, from) - from;
        f.length = end - from - f.start;
        out.append(f);
    }
    return out;
}

// One unwrapped line of `text`, cut at the end with "…" so that it fits `width`.
std::unique_ptr<QTextLayout> elidedLayout(const QString& text, const QFont& font, double width,
                                          const QList<QTextLayout::FormatRange>& formats) {
    return text::cutWithEllipsis(text, width, [&](const QString& shown) {
        auto layout = std::make_unique<QTextLayout>(shown, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        // The caller has already moved the ranges to the start of this text, and the cut takes
        // characters from the end only, so they still match without a further shift.
        layout->setFormats(formatsFrom(formats, 0));
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
        return layout;
    });
}

// Wrapped text from the top of a box, at most maxLines lines of lineHeight each; never a half line. A line
// break in the text starts a new line, as on the week card; when text is left over, the last line takes
// the rest on one line and ends in "…" where it no longer fits.
double drawLines(QPainter& p, const QFont& font, quint32 ink, double x, double y, double width, double lineHeight,
                 const QString& text, int maxLines, const QList<QTextLayout::FormatRange>& formats = {}) {
    // Returning y unchanged lets the next block close up. The check also ensures that the loop
    // below makes at least one line, which lines.last() relies on.
    if (text.isEmpty() || maxLines <= 0 || width <= 0) return y;
    QString shown = text;
    // The pair "\r\n" goes first, or it would count as two breaks. QTextLayout breaks at the line
    // separator, not at "\n". Positions in `formats` count in the text after this change, where a
    // pair is one character.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QList<QTextLine> lines;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // The lines all stay at the layout's origin; their vertical places come from lineHeight
        // while drawing, not from the font's own line spacing.
        line.setPosition(QPointF(0, 0));
        lines.append(line);
    }
    layout.endLayout();
    const QTextLine& last = lines.last();
    const int end = last.textStart() + last.textLength();
    std::unique_ptr<QTextLayout> elided;
    // Blank leftovers, such as closing line breaks or spaces, do not count as cut text and bring
    // no ellipsis.
    if (end < shown.size() && !QStringView(shown).mid(end).trimmed().isEmpty()) {
        // The last line is set again from its own start, not from its end, so it can fill the
        // width up to the ellipsis. Each separator becomes one space: the length stays the same,
        // the shifted ranges still fit, and no forced break ends the line early.
        QString rest = shown.mid(last.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        elided = elidedLayout(rest, font, width, formatsFrom(formats, last.textStart()));
    }
    p.save();
    p.setPen(colour(ink));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool cut = elided && i == lines.size() - 1;
        const QTextLine line = cut ? elided->lineAt(0) : lines.at(i);
        // The line is centred in its slot even when the font is taller: a height of 10 in a
        // lineHeight of 9 starts half a point higher. Since y moves by lineHeight alone, n lines
        // take exactly n times lineHeight.
        const double top = y + (lineHeight - line.height()) / 2;
        line.draw(&p, QPointF(x, top) - QPointF(0, line.y()));
        y += lineHeight;
    }
    p.restore();
    return y;
}

void fillRounded(QPainter& p, const QRectF& r, double radius, quint32 fill) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, colour(fill));
}

// Paints sheets with one painter, in page points with y down. It holds only references, so the
// painter, style, art and paper must outlive it; render guarantees that. A method that sets a
// clip, pen or transform on the painter itself wraps it in save and restore, so the parts do not
// affect one another.
class SheetPainter {
public:
    SheetPainter(QPainter& painter, const PrintStyle& style, const QMap<QString, StickerArt>& art,
                 const std::optional<_Paper>& paper)
        : p_(painter), s_(style), art_(art), paper_(paper) {}

    void paint(const SheetBox& sheet) {
        // The order decides what covers what: the paper fills the whole page and would hide
        // anything painted before it, and the stickers lie over the columns.
        if (paper_) paintPaper(sheet.page);
        paintHeader(sheet);
        if (sheet.banner) paintBanner(sheet.bannerRect, *sheet.banner);
        for (const ColumnBox& column : sheet.columns) paintColumn(column);
        for (const PlacedSticker& sticker : sheet.stickers) paintSticker(sticker);
    }

private:
    const PlannerTheme& theme() const { return *s_.theme; }
    // Cells and column motifs take their corners from here and turn square with the theme; banner,
    // notes, badge and break rows pass fixed radii.
    double radius(double r) const { return theme().squareCorners ? 0 : r; }

    void paintPaper(QSizeF page) {
        const QRectF all(QPointF(0, 0), page);
        p_.save();
        p_.setClipRect(all);
        // The page colour lies under the background drawing and shows through where that is
        // transparent. The cast holds because prepare loads a paper only when printedPage is not
        // negative.
        p_.fillRect(all, colour(quint32(s_.printedPage)));
        QSvgRenderer background(paper_->background.toUtf8());
        background.setAspectRatioMode(Qt::IgnoreAspectRatio);
        background.render(&p_, all);
        if (theme().ruling) {
            // The theme gives the step in screen pixels: 40 become 24 points. The first line lies
            // one step in, so none falls on the top or left page edge. The step must be positive,
            // or the loops would not end.
            const double step = theme().ruling->step * marks::kPointsPerPixel;
            QPainterPath path;
            for (double y = step; y < page.height(); y += step) {
                path.moveTo(0, y);
                path.lineTo(page.width(), y);
            }
            for (double x = step; x < page.width(); x += step) {
                path.moveTo(x, 0);
                path.lineTo(x, page.height());
            }
            p_.strokePath(path, QPen(colour(theme().ruling->colour), 0.5));
        }
        for (const PlacedDecoration& motif : paper_->motifs) {
            QSvgRenderer svg(motif.svg.toUtf8());
            const double w = motif.width * marks::kPointsPerPixel;
            const QSizeF own = svg.defaultSize();
            // The height follows from the drawing's own proportions, so one without a size is
            // skipped before it leads to a division by zero.
            if (w <= 0 || own.isEmpty()) continue;
            const double h = w * own.height() / own.width();
            const AnchorAlignment a = anchorAlignment(motif.anchor);
            // An anchor of -1 touches the left or top edge, 0 is the middle and 1 the right or
            // bottom edge. On a page 595 wide, a motif of 95 starts at 0, 250 or 500 and so stays
            // inside the page.
            const QRectF box((a.x + 1) / 2 * (page.width() - w), (a.y + 1) / 2 * (page.height() - h), w, h);
            svg.setAspectRatioMode(Qt::KeepAspectRatio);
            svg.render(&p_, box);
        }
        p_.restore();
    }

    void paintHeader(const SheetBox& sheet) {
        const QRectF row(sheet.content.left(), sheet.content.top(), sheet.content.width(), kHeaderRow);
        const double month = s_.accentSize(17);
        const double week = s_.accentSize(10.5);
        // drawLine clips to its box, so the box has to be taller than the type: a size of 17 gets
        // 22.95 points.
        const QRectF monthBox(row.left(), row.top(), row.width(), month * 1.35);
        drawLine(p_, fontOf(s_.displayFace, month), s_.ink(), monthBox, sheet.monthLine);
        const QRectF weekBox(row.left(), monthBox.bottom() + 1, row.width(), week * 1.35);
        drawLine(p_, fontOf(s_.accentFace, week), s_.mutedInk(), weekBox, sheet.weekLine);
        if (!sheet.label.isEmpty())
            drawLine(p_, fontOf(s_.textFamily, 9), s_.mutedInk(), QRectF(row.left(), row.top(), row.width(), 13),
                     sheet.label, Qt::AlignRight);
    }

    void paintBanner(const QRectF& r, const QString& name) {
        // With `clean` set, a fixed grey replaces the theme's colour; the break rows, stripes and
        // notes box follow the same pattern.
        fillRounded(p_, r, 5, s_.clean ? 0xFFE0E0E0u : theme().specialTint);
        drawLine(p_, fontOf(s_.accentFace, 11), s_.ink(), r, name, Qt::AlignHCenter);
    }

    void paintColumn(const ColumnBox& c) {
        // The motif goes first so that header and filled cells cover it. It stays visible behind
        // empty cells, which get no solid fill.
        if (paper_ && paper_->columnMotif && theme().hasColumnMotif) paintMotif(c);
        paintDayHeader(c.header);
        for (const BandBox& band : c.bands) {
            if (band.band.isBreak)
                paintBreakRow(band.rect, band.duty);
            else
                paintPeriod(band, c.tint);
        }
        if (c.notes) paintNotes(*c.notes, c.note);
    }

    void paintMotif(const ColumnBox& c) {
        const QString& svgText = *paper_->columnMotif;
        const MotifTiles tiles = _columnMotifTiles(svgSize(svgText, QStringLiteral("width")),
                                                   svgSize(svgText, QStringLiteral("height")), c.weekday, c.area.size());
        // No tile tops means nothing to draw, so the drawing is not even parsed. The tops count
        // from the top of the column's area.
        if (tiles.tops.isEmpty()) return;
        QSvgRenderer svg(svgText.toUtf8());
        svg.setAspectRatioMode(Qt::KeepAspectRatio);
        p_.save();
        QPainterPath clip;
        clip.addRoundedRect(c.area, radius(7), radius(7));
        // Whatever part of a tile reaches past the column's area is cut here, rounded corners
        // included.
        p_.setClipPath(clip, Qt::IntersectClip);
        for (double top : tiles.tops)
            svg.render(&p_, QRectF(c.area.left(), c.area.top() + top, c.area.width(), tiles.height));
        p_.restore();
    }

    void paintDayHeader(const HeaderBox& h) {
        const bool dark = !s_.clean && theme().isDark;
        const bool stone = h.style == DayHeaderStyle::gravestone;
        // Left unset, the name falls back to the normal ink, the date to the muted one and the
        // holiday line to a grey. Block and gravestone headers set one ink for all three.
        std::optional<quint32> ink;
        if (h.style == DayHeaderStyle::block) ink = PlannerTheme::inkOn(h.tint);
        if (stone) ink = 0xFF221F28u;
        // Label box.
        if (stone) {
            QPainterPath path;
            const QRectF r = h.rect;
            path.moveTo(r.left(), r.bottom());
            path.lineTo(r.left(), r.top() + 9);
            // Qt counts angles counter-clockwise from three o'clock, so starting at 180 and
            // turning by -90 runs from the left edge over the corner to the top edge. The squares
            // of 18 give a radius of 9, which the 9 in the straight lines must match.
            path.arcTo(QRectF(r.left(), r.top(), 18, 18), 180, -90);
            path.lineTo(r.right() - 9, r.top());
            path.arcTo(QRectF(r.right() - 18, r.top(), 18, 18), 90, -90);
            path.lineTo(r.right(), r.bottom());
            path.closeSubpath();
            QLinearGradient gradient(r.topLeft(), r.bottomLeft());
            gradient.setColorAt(0, QColor(154, 151, 163));
            gradient.setColorAt(1, QColor(108, 105, 118));
            p_.fillPath(path, gradient);
        } else {
            p_.fillRect(h.rect, colour(h.tint));
        }
        const QRectF inner = h.rect.adjusted(5, 2, -5, -2);
        const pdf_fonts::FontFace& face = stone ? s_.displayFace : s_.accentFace;
        const double nameSize = s_.accentSize(10);
        const double dateSize = s_.accentSize(8.5);
        const double firstHeight = nameSize * 1.25;
        const double secondHeight = h.twoLines ? 6.5 * 1.35 : 0;
        const double top = inner.top() + (inner.height() - firstHeight - secondHeight) / 2;
        const QFont nameFont = fontOf(face, nameSize);
        const QFont dateFont = fontOf(face, dateSize);
        // Name and date share their bottom edge; their widths decide where the date starts.
        const double nameWidth = QFontMetricsF(nameFont).horizontalAdvance(h.name);
        const double dateWidth = QFontMetricsF(dateFont).horizontalAdvance(h.date);
        double x = inner.left();
        // The 4 is the gap between name and date and must equal the one used when the date is
        // drawn, or the pair is no longer centred.
        if (stone) x = inner.left() + (inner.width() - nameWidth - 4 - dateWidth) / 2;
        // drawText places text by its baseline, so one value lines up both font sizes. For a name
        // size of 10 it lies 12.5 * 0.8 = 10 points below the top.
        const double baseline = top + firstHeight * 0.8;
        p_.save();
        p_.setClipRect(h.rect, Qt::IntersectClip);
        p_.setFont(nameFont);
        p_.setPen(colour(ink.value_or(s_.ink())));
        p_.drawText(QPointF(x, baseline), h.name);
        p_.setFont(dateFont);
        p_.setPen(colour(ink.value_or(s_.mutedInk())));
        p_.drawText(QPointF(x + nameWidth + 4, baseline), h.date);
        p_.restore();
        if (h.twoLines) {
            const QRectF second(inner.left(), top + firstHeight, inner.width(), secondHeight);
            drawLine(p_, fontOf(s_.textFamily, 6.5), ink.value_or(0xFF616161u), second, h.holiday,
                     stone ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        // The surface flips y for as long as it lives, here to the end of the method, so
        // everything drawn directly with the painter has to come before it.
        PainterSurface surface(p_, h.rect);
        if (h.style == DayHeaderStyle::sketched)
            marks::paintSketchedFrame(surface, h.rect.size(), PlannerPalette::deepen(h.tint, dark ? -0.4 : 0.4), h.seed);
        if (!h.hasNote) return;
        switch (theme().noteMark) {
        case NoteMark::washi:
            // The muted ink stands in when the tint yields no tape colour.
            marks::paintNoteTape(surface, h.rect.size(),
                                 PlannerPalette::tapeColour(h.tint, dark).value_or(s_.mutedInk()), h.seed);
            break;
        case NoteMark::dogEar:
            marks::paintDogEar(surface, h.rect.size(), s_.pageColour(), PlannerPalette::deepen(h.tint, 0.3));
            break;
        case NoteMark::spider: marks::paintSpider(surface, h.rect.size()); break;
        }
    }

    void paintBreakRow(const QRectF& r, const std::optional<QString>& duty) {
        const QString label = breakLabel(duty);
        // A clean print uses the band whatever the theme says. In each style a duty makes the row
        // heavier: a stronger fill with an outline and bold text, or thicker lines.
        const BreakStyle style = s_.clean ? BreakStyle::band : theme().breakStyle;
        const bool hasDuty = duty.has_value();
        p_.save();
        p_.setClipRect(r, Qt::IntersectClip);
        if (style == BreakStyle::band) {
            const quint32 text = s_.clean ? 0xFF616161u : theme().breakInk;
            const quint32 fill = s_.clean ? (hasDuty ? 0xFFE0E0E0u : 0xFFEEEEEEu)
                                          : over(theme().lineInk, s_.pageColour(), hasDuty ? 1.0 : 0.5);
            QPainterPath path;
            path.addRoundedRect(r, 4.5, 4.5);
            p_.fillPath(path, colour(fill));
            if (hasDuty) p_.strokePath(path, QPen(colour(text), 0.6));
            QFont f = fontOf(s_.textFamily, 5.5, hasDuty);
            f.setLetterSpacing(QFont::AbsoluteSpacing, hasDuty ? 0.5 : 1.0);
            drawLine(p_, f, text, r, label, Qt::AlignHCenter);
        } else {
            const bool rule = style == BreakStyle::rule;
            const quint32 ink = rule ? theme().ink : theme().breakInk;
            const double thickness = rule ? (hasDuty ? 2.6 : 2.0) : (hasDuty ? 1.4 : 0.9);
            const double w = r.width();
            const double g = breakLabelGap(label, w);
            // The gap for the label is taken out of the middle: a row of 100 with a gap of 40
            // leaves two sides of 30, from 0 to 30 and from 70 to 100.
            const double side = (w - g) / 2;
            const double y = r.top() + (r.height() - thickness) / 2;
            if (rule) {
                p_.fillRect(QRectF(r.left(), y, side, thickness), colour(ink));
                p_.fillRect(QRectF(r.left() + g + side, y, side, thickness), colour(ink));
            } else {
                // Each side fades outwards in four equal strips, with alpha at a quarter on the
                // outer end and full beside the label. With a side of 40 the strips are 10 wide,
                // and k = 0 paints 0 to 10 on the left and the last 10 on the right. The colour is
                // made anew each round, so the alpha factors do not multiply up.
                for (int k = 0; k < 4; ++k) {
                    QColor c = colour(ink);
                    c.setAlphaF(c.alphaF() * (k + 1) / 4.0);
                    p_.fillRect(QRectF(r.left() + k * side / 4, y, side / 4, thickness), c);
                    p_.fillRect(QRectF(r.left() + w - (k + 1) * side / 4, y, side / 4, thickness), c);
                }
            }
            QFont f = fontOf(s_.textFamily, 5.5, rule || hasDuty);
            f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            drawLine(p_, f, ink, r, label, Qt::AlignHCenter);
        }
        p_.restore();
    }

    // In a themed print a duty does not change the colour; it shows only in the tick's height, set
    // in paintPeriod.
    quint32 tickColour(bool duty) const {
        if (s_.clean) return duty ? 0xFF424242u : 0xFF757575u;
        return theme().breakStyle == BreakStyle::rule ? theme().ink : theme().breakInk;
    }

    void paintPeriod(const BandBox& band, const std::optional<quint32>& tint) {
        // The cells go first, since their fill would cover the ticks at the band's edges.
        for (const SlotBox& slot : band.lanes) paintCell(slot, band, tint);
        if (band.band.insideBreaks.isEmpty()) return;
        p_.save();
        p_.setClipRect(band.rect, Qt::IntersectClip);
        const bool duty = band.duty.has_value();
        const double h = duty ? 2.2 : 1.4;
        for (double d : band.band.insideBreaks) {
            // The stripe that paintCell draws for the same break runs from d + 1.5 to d + 7.5. The
            // tick starts at d + 3.5 and ends at d + 4.9, or d + 5.7 with a duty, so it stays
            // within the stripe; the two offsets belong together.
            const double y = band.rect.top() + d + 3.5;
            p_.fillRect(QRectF(band.rect.left(), y, 3, h), colour(tickColour(duty)));
            p_.fillRect(QRectF(band.rect.right() - 3, y, 3, h), colour(tickColour(duty)));
        }
        p_.restore();
    }

    void paintCell(const SlotBox& slot, const BandBox& band, const std::optional<quint32>& tint) {
        const QRectF r = slot.rect;
        const bool faint = slot.empty;
        const double rad = radius(5);
        QPainterPath shape;
        shape.addRoundedRect(r, rad, rad);
        if (!faint) p_.fillPath(shape, colour(slot.fill.value_or(theme().card)));
        p_.save();
        // The clip holds wash, stripes and text inside the rounded outline, which the straight
        // rectangles below would otherwise overrun at the corners.
        p_.setClipPath(shape, Qt::IntersectClip);
        if (faint && tint) {
            QColor wash = colour(*tint);
            // setAlphaF replaces any alpha the tint carries: a tintAlpha of 0.5 gives 0.35.
            wash.setAlphaF(theme().tintAlpha * 0.7);
            p_.fillRect(r, wash);
        }
        const bool duty = band.duty.has_value();
        // The stripes are painted before the content, so the text stays readable on top of them.
        for (double d : band.band.insideBreaks) {
            const quint32 stripe = s_.clean ? (duty ? 0xFFE0E0E0u : 0xFFEEEEEEu)
                                            : over(theme().lineInk, theme().card, duty ? 0.8 : 0.5);
            p_.fillRect(QRectF(r.left(), r.top() + d + 1.5, r.width(), 6), colour(stripe));
        }
        if (faint) {
            drawLine(p_, fontOf(s_.textFamily, 7), s_.faintInk(), QRectF(r.left() + 4, r.top() + 3, r.width() - 8, 10),
                     slot.label);
        } else {
            paintContent(slot);
        }
        p_.restore();
        const quint32 border = faint ? over(theme().outline, s_.pageColour(), 0.35) : theme().outline;
        // The border is stroked after the clip is lifted: half of its width lies outside the
        // outline and would be cut off.
        p_.strokePath(shape, QPen(colour(border), 0.5));
    }

    void paintContent(const SlotBox& slot) {
        const QRectF r = slot.rect;
        // Both branches set where the body begins: 14 points below the cell's top under a plain
        // title (3 + 11), 16 under the marked band (1.5 + 13.5 + 1).
        double bodyTop;
        double bodyLeft = r.left() + 4;
        const double bodyWidth = r.width() - 8;
        if (!slot.accent) {
            const QRectF heading(r.left() + 4, r.top() + 3, r.width() - 8, 11);
            drawLine(p_, fontOf(s_.textFamily, 8, true), s_.ink(), heading, slot.title);
            bodyTop = heading.bottom();
        } else {
            const QRectF band(r.left() + 2.4, r.top() + 1.5, r.width() - 4.8, 13.5);
            {
                // The block ends the surface before title and badge are drawn; if it lived on,
                // they would be painted with y upside down.
                PainterSurface surface(p_, band);  // flips y until it goes
                switch (theme().cardMark) {
                case CardMark::highlighter:
                    marks::paintHighlighter(surface, band.size(), *slot.accent, theme().isDark, stableHash(slot.seed));
                    break;
                case CardMark::bar: marks::paintBar(surface, band.size(), *slot.accent); break;
                case CardMark::drip: marks::paintDrip(surface, band.size(), *slot.accent, stableHash(slot.seed)); break;
                }
            }
            // On a bar or drip the ink is chosen for the accent colour; on a highlighter the title
            // keeps the sheet's own ink.
            const quint32 ink = theme().cardMark == CardMark::highlighter ? s_.ink() : PlannerTheme::inkOn(*slot.accent);
            const QRectF inner = band.adjusted(2.4, 0, -2.4, 0);
            const QFont badgeFont = fontOf(s_.textFamily, 6.5, true);
            // Zero means no badge, and the title gets the full width. Otherwise the badge takes
            // the label plus 5 points, 2.5 of padding on each side, but no more than half the
            // band. With 100 points inside and a label of 15, the badge is 20 wide, the title 77,
            // and the badge starts at 80 after a gap of 3.
            double badgeWidth = 0;
            if (!slot.klasseLabel.isEmpty())
                badgeWidth = std::min(inner.width() / 2, QFontMetricsF(badgeFont).horizontalAdvance(slot.klasseLabel) + 5);
            const double titleWidth = inner.width() - (badgeWidth > 0 ? badgeWidth + 3 : 0);
            drawLine(p_, fontOf(s_.accentBoldFace, s_.accentSize(9.5)), ink,
                     QRectF(inner.left(), inner.top(), titleWidth, inner.height()), slot.title, Qt::AlignHCenter);
            if (badgeWidth > 0) {
                const QRectF badge(inner.left() + titleWidth + 3, inner.center().y() - 4.5, badgeWidth, 9);
                fillRounded(p_, badge, 2.5, theme().card);
                drawLine(p_, badgeFont, s_.ink(), badge.adjusted(2.5, 0.5, -2.5, -0.5), slot.klasseLabel);
            }
            bodyTop = band.bottom() + 1;
        }
        // From here y runs down the cell: each block that is present moves it on, and a missing
        // one leaves no hole.
        double y = bodyTop;
        if (!slot.subtitle.isEmpty()) {
            drawLine(p_, fontOf(s_.textFamily, 7.5, true), s_.ink(), QRectF(bodyLeft, y, bodyWidth, kContentLine),
                     slot.subtitle);
            y += kContentLine;
        }
        if (!slot.content.isEmpty() && slot.maxLines > 0)
            y = drawLines(p_, fontOf(s_.textFamily, 7.5), s_.ink(), bodyLeft, y, bodyWidth, kContentLine,
                          slot.content, slot.maxLines);
        // Each field starts one point below the block before it and takes at most two lines. The
        // height left is not consulted here; the clip set in paintCell is the bound.
        for (const auto& [label, text] : slot.fields) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            const QString line = label + QLatin1Char(' ') + text;
            // The bold range covers the label alone, without the space after it. It starts at 0,
            // so line breaks in the text behind it cannot shift it.
            y = drawLines(p_, fontOf(s_.textFamily, 6.5), s_.mutedInk(), bodyLeft, y + 1, bodyWidth, kFieldLine, line,
                          2, {{0, int(label.size()), bold}});
        }
    }

    void paintNotes(const QRectF& r, const QString& note) {
        fillRounded(p_, r, 5, s_.clean ? 0xFFF5F5F5u : over(theme().specialTint, s_.pageColour(), 0.5));
        // The label and two whole lines of the note fit the box: the label's ink ends some 7.5 pt down, the
        // second line's descenders some 1.4 pt above the box's bottom.
        constexpr double kLineHeight = 8.1;
        // The label's box ends at 1.5 + 6.5 = 8, exactly where the first note line begins; two
        // lines of 8.1 then reach down to 24.2.
        constexpr double kLinesTop = 8;
        drawLine(p_, fontOf(s_.accentFace, 7), s_.faintInk(), QRectF(r.left() + 4, r.top() + 1.5, r.width() - 8, 6.5),
                 QStringLiteral("Notizen"));
        // An empty note still leaves the box and its label on the page.
        if (note.isEmpty()) return;
        p_.save();
        p_.setClipRect(r, Qt::IntersectClip);
        drawLines(p_, fontOf(s_.textFamily, 7), s_.mutedInk(), r.left() + 4, r.top() + kLinesTop, r.width() - 8,
                  kLineHeight, note, 2);
        p_.restore();
    }

    void paintSticker(const PlacedSticker& sticker) {
        const auto it = art_.constFind(sticker.key);
        // A sticker without loaded art is passed over in silence. In a clean print the map is
        // empty, so no sticker appears.
        if (it == art_.constEnd()) return;
        p_.save();
        // The origin moves to the sticker's centre before the turn, and the box is laid around it.
        // Turning first would swing the sticker around the page's corner.
        p_.translate(sticker.rect.center());
        p_.rotate(sticker.rotation);  // clockwise, as on screen
        const QRectF box(-sticker.rect.width() / 2, -sticker.rect.height() / 2, sticker.rect.width(),
                         sticker.rect.height());
        if (const auto* vector = std::get_if<VectorSticker>(&*it)) {
            QSvgRenderer svg(vector->svg.toUtf8());
            svg.setAspectRatioMode(Qt::KeepAspectRatio);
            svg.render(&p_, box);
        } else if (const auto* raster = std::get_if<RasterSticker>(&*it)) {
            const QImage image = QImage::fromData(raster->bytes);
            // Bytes that cannot be decoded give a null image, and nothing is drawn.
            if (!image.isNull()) {
                // The image keeps its proportions and is centred: 200 by 100 pixels in a box of 40
                // by 40 become 40 by 20, starting 10 above the centre.
                const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
                p_.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
            }
        }
        p_.restore();
    }

    QPainter& p_;
    const PrintStyle& s_;
    const QMap<QString, StickerArt>& art_;
    const std::optional<_Paper>& paper_;
};

// What render works from, held by value so that a pool task can own it. `art` stays empty for a
// clean print, and `paper` stays unset when the style has no printed page colour.
struct Inputs {
    PrintStyle style;
    QMap<QString, StickerArt> art;
    std::optional<_Paper> paper;
};

// Everything read from the asset bundle, on the calling thread.
Inputs prepare(const WeekReport& report) {
    Inputs in;
    // The style comes first, because it decides whether stickers and paper are read at all.
    in.style = PrintStyle::of(report);
    if (!in.style.clean) {
        // The set reduces repeated stickers to one load each.
        QSet<AppSticker> used;
        for (AppSticker s : in.style.report.usedStickers()) used.insert(s);
        // result() waits until the loading is done, so the art is complete before render looks at
        // it.
        in.art = StickerArtwork::shared().loadAll(used).result();
    }
    if (in.style.printedPage >= 0) in.paper = _Paper::load(*in.style.theme);
    return in;
}

QByteArray render(const Inputs& in, const PdfPageFormat& format) {
    // The layout is told which stickers have art, by the same keys that paintSticker looks up.
    QSet<QString> keys;
    for (auto it = in.art.constBegin(); it != in.art.constEnd(); ++it) keys.insert(it.key());
    const WeekLayout layout = bestLayout(in.style, format, keys);

    // writePdf runs the callback before it returns, so the locals captured by reference are still
    // alive.
    return writePdf(format, [&](QPainter& painter, QPdfWriter& writer) {
        SheetPainter sheets(painter, in.style, in.art, in.paper);
        for (qsizetype i = 0; i < layout.sheets.size(); ++i) {
            if (i > 0) writer.newPage();
            sheets.paint(layout.sheets.at(i));
        }
    });
}

}  // namespace

// One unreadable asset throws, so a half-filled paper is never returned. The column motif stays
// unset for a theme without one, which paintColumn checks.
_Paper _Paper::load(const PlannerTheme& theme) {
    _Paper paper;
    for (BackgroundAnchor anchor : theme.decorations)
        paper.motifs.append(PlacedDecoration::of(anchor, readText(theme.decorationAsset(anchor))));
    paper.background = readText(theme.backgroundAsset());
    if (theme.hasColumnMotif) paper.columnMotif = readText(theme.columnMotifAsset());
    return paper;
}

// Both steps run here, so a failure reaches the caller as an exception.
QByteArray buildWeekPdfNow(const WeekReport& report, const PdfPageFormat& format) {
    return render(prepare(report), format);
}

QFuture<QByteArray> buildWeekPdf(const WeekReport& report, const PdfPageFormat& format) {
    // A failure while preparing is handed back as a failed future, so callers have one place to
    // look for errors.
    try {
        // The task shares ownership of the inputs, which keeps them alive after this function has
        // returned and spares a copy of the art. They are const because render only reads them.
        auto inputs = std::make_shared<const Inputs>(prepare(report));
        return async::onPool([inputs, format] { return render(*inputs, format); });
    } catch (...) {
        return async::failed<QByteArray>(std::current_exception());
    }
}
