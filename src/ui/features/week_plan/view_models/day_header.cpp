/*
 * Works out the appearance of a day's header and paints the marks that show a note.
 * `dayHeaderLook` resolves theme, weekday and day flags step by step, with later values built on
 * earlier ones, and `DayHeaders::look` flattens the result into a map for QML. The tape painter
 * hands its base class a key and a self-contained painting function, while the dog-ear and the
 * spider draw straight into their items with fixed coordinates.
 */
#include "day_header.h"

#include "domain/hand_drawn.h"
#include "domain/planner_palette.h"
#include "domain/planner_theme.h"
#include "ui/core/components/subject_card.h"

#include <QImage>
#include <QQuickWindow>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QColor argb(quint32 c) { return QColor::fromRgba(c); }

QString styleName(DayHeaderStyle s) {
    switch (s) {
    case DayHeaderStyle::block: return u"block"_s;
    case DayHeaderStyle::gravestone: return u"gravestone"_s;
    // Leaves the switch for the shared return below, so a value outside the enum also yields a
    // valid name.
    case DayHeaderStyle::sketched: break;
    }
    return u"sketched"_s;
}

QString noteMarkName(NoteMark m) {
    switch (m) {
    case NoteMark::dogEar: return u"dogEar"_s;
    case NoteMark::spider: return u"spider"_s;
    case NoteMark::washi: break;
    }
    return u"washi"_s;
}

// A separable Gaussian blur of an ARGB32-premultiplied image, in place.
void blur(QImage& image, double sigma) {
    // Three sigmas on each side hold nearly all of the bell curve: sigma 1.6 gives radius 5 and 11
    // weights. Sigma must be above zero, since the weights divide by it.
    const int r = int(std::ceil(sigma * 3));
    std::vector<double> k(2 * r + 1);
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
    // Weights that sum to 1 keep evenly coloured areas unchanged.
    for (double& v : k) v /= sum;
    const int w = image.width(), h = image.height();
    QImage tmp(image.size(), image.format());
    const auto pass = [&](const QImage& from, QImage& to, bool horizontal) {
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(to.scanLine(y));
            for (int x = 0; x < w; ++x) {
                double a = 0, rr = 0, g = 0, b = 0;
                for (int i = -r; i <= r; ++i) {
                    // Past the border the edge pixel is repeated, so reads stay inside the image.
                    const int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
                    // Reading pixels as QRgb needs a 32-bit format, and averaging the channels
                    // separately is correct only because they are premultiplied by alpha.
                    const QRgb p = reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx];
                    const double f = k[i + r];
                    a += qAlpha(p) * f, rr += qRed(p) * f, g += qGreen(p) * f, b += qBlue(p) * f;
                }
                out[x] = qRgba(int(rr + 0.5), int(g + 0.5), int(b + 0.5), int(a + 0.5));
            }
        }
    };
    // Two one-dimensional passes read 22 pixels per pixel at radius 5, where a square kernel would
    // read 121. The second image is needed because each pass still reads neighbours that writing
    // in place would already have changed.
    pass(image, tmp, true);
    pass(tmp, image, false);
}

}  // namespace

DayHeaderLook dayHeaderLook(const ThemeData& theme, int weekday, bool isHoliday, bool isToday, bool hasNote) {
    const PlannerTheme& planner = theme.planner.theme();
    DayHeaderLook l;
    l.style = planner.dayHeader;
    l.noteMark = planner.noteMark;
    l.base = isHoliday ? (theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                                          : theme.colors.surface)
                       : theme.planner.weekdayTint(weekday);
    // A holiday is never inverted, even when it is today. This must be settled before the fill,
    // from which the block text and the normal frame are derived.
    l.inverted = !isHoliday && isToday && l.style == DayHeaderStyle::block && planner.todayMark == TodayMark::inverted;
    l.fill = l.inverted ? theme.planner.ink() : l.base;
    l.heavier = isToday && planner.todayMark == TodayMark::heavierFrame;
    l.glow = isToday && l.style == DayHeaderStyle::gravestone && planner.todayMark == TodayMark::glow;
    const QColor schemeText = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant : theme.colors.onSurface;
    switch (l.style) {
    case DayHeaderStyle::gravestone: l.text = argb(0xFF221F28); break;
    // Chosen against the fill rather than the base, so the text of an inverted header suits the
    // ink behind it.
    case DayHeaderStyle::block: l.text = argb(PlannerTheme::inkOn(l.fill.rgba())); break;
    case DayHeaderStyle::sketched: l.text = schemeText; break;
    }
    l.factor = l.style == DayHeaderStyle::gravestone ? 1.35 : 1;
    // Reserves room on the right for the mark; without a note the default inset of 12 stays.
    if (hasNote) {
        switch (l.noteMark) {
        case NoteMark::washi: l.right = 50; break;
        case NoteMark::dogEar: l.right = 22; break;
        case NoteMark::spider: l.right = 36; break;
        }
    }
    // Gravestone mirrors the right inset to keep its text area centred: a washi note gives 50 on
    // both sides, where the other styles would have 12 on the left.
    l.left = l.style == DayHeaderStyle::gravestone ? l.right : 12;
    if (l.heavier) {
        l.frame = theme.notebook.stickyPaper;
        l.frameStroke = 2.4;
    } else {
        l.frame = argb(PlannerPalette::deepen(l.fill.rgba(), theme.dark ? -0.4 : 0.4));
        l.frameStroke = 1.2;
    }
    // Marker and flap start from the base, not the fill, so they keep the day's colour when the
    // header is inverted. Where the palette has no tape colour for that base, the scheme's
    // tertiary colour steps in.
    const auto tape = PlannerPalette::tapeColour(l.base.rgba(), theme.dark);
    l.marker = tape ? argb(*tape) : theme.colors.tertiary;
    l.flap = argb(PlannerPalette::deepen(l.base.rgba(), 0.3));
    return l;
}

QVariantMap DayHeaders::look(const ThemeData& theme, int weekday, bool isHoliday, bool isToday, bool hasNote) const {
    const DayHeaderLook l = dayHeaderLook(theme, weekday, isHoliday, isToday, hasNote);
    // The keys and the style names are what QML looks up, so renaming one here has to be matched
    // there.
    return {{u"style"_s, styleName(l.style)}, {u"noteMark"_s, noteMarkName(l.noteMark)},
            {u"inverted"_s, l.inverted},      {u"heavier"_s, l.heavier},
            {u"glow"_s, l.glow},              {u"base"_s, l.base},
            {u"fill"_s, l.fill},              {u"text"_s, l.text},
            {u"factor"_s, l.factor},          {u"left"_s, l.left},
            {u"right"_s, l.right},            {u"frame"_s, l.frame},
            {u"frameStroke"_s, l.frameStroke}, {u"marker"_s, l.marker},
            {u"flap"_s, l.flap}};
}

namespace {

void paintTape(QPainter* painter, QSizeF size, int seed, const QColor& colour) {
    const TapeShape shape = TapeShape::of(seed);
    // The shape's second draw is the tape's tilt (0.4 to 0.58 rad), as the PDF's note tape reads it.
    const double angle = shape.opacity;
    // Each call applies to points before the ones above it: the tape's centre moves to the origin,
    // is rotated there, and then lands in the middle of the item.
    QTransform at;
    at.translate(size.width() / 2, size.height() / 2);
    at.rotateRadians(angle);
    at.translate(-shape.length / 2, -TapeShape::kHeight / 2);
    QPainterPath outline = handPath(shape.outline);
    outline.closeSubpath();
    const QPainterPath tape = at.map(outline);

    // The shadow: the outline moved by (0.6, 1.4), black at 0x33, blurred with sigma 1.6.
    const qreal dpr = painter->device()->devicePixelRatioF();
    // The shadow is painted in device pixels to stay sharp on scaled screens; rounding up keeps a
    // fractional last row or column.
    QImage shadow(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                  QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    {
        // The inner block ends this painter before `blur` works on the image's pixels.
        QPainter s(&shadow);
        s.setRenderHint(QPainter::Antialiasing);
        s.scale(dpr, dpr);
        // The outline is already rotated, so the offset follows the item's axes and the shadow
        // falls down and to the right whatever the tilt.
        s.fillPath(tape.translated(0.6, 1.4), QColor(0, 0, 0, 0x33));
    }
    // Sigma grows with the pixel ratio to look equally soft everywhere: at ratio 2 it is 3.2
    // device pixels.
    blur(shadow, 1.6 * dpr);
    // Set only now, because a painter on an image with a ratio scales by itself and would double
    // the explicit scaling above. From here on the image draws at its logical size.
    shadow.setDevicePixelRatio(dpr);
    painter->drawImage(QPointF(0, 0), shadow);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(tape, colour);
    painter->save();
    // The clip comes before the transform because `tape` is already in item coordinates; the other
    // way round it would be rotated twice. The print that follows uses the tape's own coordinates.
    painter->setClipPath(tape);
    painter->setTransform(at, true);
    const QColor print(255, 255, 255, 115);
    for (const TapeLine& line : shape.lines) {
        QPen pen(print, line.width);
        pen.setCapStyle(line.round ? Qt::RoundCap : Qt::FlatCap);
        painter->setPen(pen);
        painter->drawLine(line.line);
    }
    // Without this the circles would be outlined with the pen of the last line.
    painter->setPen(Qt::NoPen);
    painter->setBrush(print);
    for (const TapeCircle& c : shape.circles) painter->drawEllipse(c.centre, c.radius, c.radius);
    for (const QRectF& r : shape.rects) painter->fillRect(r, QColor(255, 255, 255, 64));
    painter->restore();
}

QString tapeKey(int seed, const QColor& colour) {
    // The key has to name everything the painting depends on. HexArgb includes alpha, so colours
    // that differ only in opacity get different keys.
    return u"noteTape|"_s + QString::number(seed) + u'|' + colour.name(QColor::HexArgb);
}

}  // namespace

NoteTapePainter::NoteTapePainter(QQuickItem* parent) : PictureItem(parent) {
    connect(this, &NoteTapePainter::changed, this, [this] { lookChanged(); });
}

void NoteTapePainter::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    emit changed();
}

void NoteTapePainter::setSeed(int seed) {
    if (seed_ == seed) return;
    seed_ = seed;
    emit changed();
}

QString NoteTapePainter::pictureKey() const { return tapeKey(seed_, colour_); }

PictureItem::Painting NoteTapePainter::painting() const {
    // Captures copies instead of the item, so the function does not depend on the item's later
    // state or lifetime.
    return [seed = seed_, colour = colour_](QPainter* painter, QSizeF size) { paintTape(painter, size, seed, colour); };
}

DogEarPainter::DogEarPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The setters emit `changed` only for a real change, so assigning the same colour again costs
    // no repaint.
    connect(this, &DogEarPainter::changed, this, [this] { update(); });
}

void DogEarPainter::setPageColour(const QColor& colour) {
    if (page_ == colour) return;
    page_ = colour;
    emit changed();
}

void DogEarPainter::setFlapColour(const QColor& colour) {
    if (flap_ == colour) return;
    flap_ = colour;
    emit changed();
}

void DogEarPainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(page_);
    // The page colour covers the half above the diagonal and the flap the half below. Both use a
    // fixed square of 16, while the crease runs to the item's own corner, so the item must be 16 ×
    // 16 for them to meet.
    painter->drawPolygon(QPolygonF({{0, 0}, {16, 0}, {16, 16}}));
    painter->setBrush(flap_);
    painter->drawPolygon(QPolygonF({{0, 0}, {16, 16}, {0, 16}}));
    painter->setPen(QPen(QColor(0, 0, 0, 0x40), 1));
    painter->drawLine(QPointF(0, 0), QPointF(width(), height()));
}

SpiderPainter::SpiderPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SpiderPainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(argb(0xB3F0EBFA), 0.8));
    // The thread ends at 17, just at the top of the head, whose ellipse spans 17.1 to 21.9.
    painter->drawLine(QPointF(9, 0), QPointF(9, 17));
    const QColor body = argb(0xFF120C18);
    QPen leg(body, 1.3);
    leg.setCapStyle(Qt::RoundCap);
    painter->setPen(leg);
    // Eight legs of two segments each, the knee being the shared point. The right four mirror the
    // left four about x = 9, so 6 pairs with 12 and 1.5 with 16.5; move both sides together.
    static const QLineF legs[] = {
        {6, 22, 1.5, 18},      {1.5, 18, 0, 21},     {5.5, 24.5, 0.5, 23.5}, {0.5, 23.5, -0.5, 27},
        {5.5, 27, 1, 29},      {1, 29, 0.5, 32.5},   {6.5, 29.5, 3, 32.5},   {3, 32.5, 3, 35},
        {12, 22, 16.5, 18},    {16.5, 18, 18, 21},   {12.5, 24.5, 17.5, 23.5}, {17.5, 23.5, 18.5, 27},
        {12.5, 27, 17, 29},    {17, 29, 17.5, 32.5}, {11.5, 29.5, 15, 32.5}, {15, 32.5, 15, 35}};
    for (const QLineF& l : legs) painter->drawLine(l);
    painter->setPen(Qt::NoPen);
    painter->setBrush(body);
    painter->drawEllipse(QPointF(9, 26), 4.2, 5);
    painter->drawEllipse(QPointF(9, 19.5), 2.6, 2.4);
}
