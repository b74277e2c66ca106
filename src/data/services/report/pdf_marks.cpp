/*
 * Draws the hand-drawn marks of the printed documents as operations on a DrawingSurface. Shapes
 * are described in pixels with y downwards, and _Pen turns their points into the surface's points
 * with y upwards. Lengths such as radii and line widths do not pass through the pen and are scaled
 * by hand or given in points. Every mark wraps its settings in save and restore, so no colour,
 * alpha or clip reaches the next one.
 */
#include "data/services/report/pdf_marks.h"

#include "domain/hand_drawn.h"

#include <cmath>

namespace marks {

// The order matters: shift moves the shape in its own coordinates, angle then turns it about the
// origin, and offset places the result on the page. Only at the end is it scaled to points and
// flipped, so a plain pen maps (0, 0) to the top left corner, (0, height). A positive angle turns
// clockwise on the page.
QPointF _Pen::map(QPointF p) const {
    const double u = p.x() + shift.x();
    const double v = p.y() + shift.y();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double rx = u * c - v * s + offset.x();
    const double ry = u * s + v * c + offset.y();
    return {rx * kPointsPerPixel, size.height() - ry * kPointsPerPixel};
}

void _Pen::line(const QLineF& segment) const {
    moveTo(segment.p1());
    lineTo(segment.p2());
}

void _Pen::polygon(const QList<QPointF>& points) const {
    if (points.isEmpty()) return;
    moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) lineTo(points.at(i));
    graphics.closePath();
}

namespace {

// Sizes arrive in points while the shapes are laid out in pixels; this undoes the scaling in
// _Pen::map.
double px(double points) { return points / kPointsPerPixel; }

constexpr quint32 kBlack = 0xFF000000;
constexpr quint32 kWhite = 0xFFFFFFFF;

}  // namespace

void paintSketchedFrame(DrawingSurface& g, QSizeF size, quint32 colour, qint64 seed) {
    const QList<QList<QLineF>> passes = sketchedFrame(seed, px(size.width()), px(size.height()));
    const _Pen pen{g, size};
    for (qsizetype i = 0; i < passes.size(); ++i) {
        g.save();
        // The first pass is drawn at full strength and any further one at half, like a line gone
        // over again.
        g.setStrokeAlpha(i == 0 ? 1.0 : 0.5);
        g.setStrokeColour(colour);
        g.setLineWidth(0.72);
        g.setLineCap(LineCap::round);
        // The segments of a pass form one path with a single stroke, so crossings do not turn
        // darker at half alpha.
        for (const QLineF& segment : passes.at(i)) pen.line(segment);
        g.stroke();
        g.restore();
    }
}

void paintSpider(DrawingSurface& g, QSizeF size) {
    static const QList<QLineF> legs = {
        {6, 22, 1.5, 18},     {1.5, 18, 0, 21},     {5.5, 24.5, 0.5, 23.5}, {0.5, 23.5, -0.5, 27},
        {5.5, 27, 1, 29},     {1, 29, 0.5, 32.5},   {6.5, 29.5, 3, 32.5},   {3, 32.5, 3, 35},
        {12, 22, 16.5, 18},   {16.5, 18, 18, 21},   {12.5, 24.5, 17.5, 23.5}, {17.5, 23.5, 18.5, 27},
        {12.5, 27, 17, 29},   {17, 29, 17.5, 32.5}, {11.5, 29.5, 15, 32.5}, {15, 32.5, 15, 35},
    };
    // The spider's own origin sits 32 pixels left of the right edge and 14 above the top. Its body
    // centre at y 26 therefore lies 12 pixels below the top edge.
    const _Pen pen{g, size, 0, {0, 0}, {px(size.width()) - 32, -14}};
    g.save();
    g.setStrokeColour(0xFFF0EBFA);
    g.setStrokeAlpha(179.0 / 255);
    g.setLineWidth(0.48);
    pen.line({9, 0, 9, 17});
    g.stroke();
    g.restore();

    constexpr quint32 body = 0xFF120C18;
    g.save();
    g.setStrokeColour(body);
    g.setLineWidth(0.78);
    g.setLineCap(LineCap::round);
    for (const QLineF& leg : legs) pen.line(leg);
    g.stroke();
    g.setFillColour(body);
    // Only the centre goes through the pen; the radii are lengths and just need scaling.
    g.ellipse(pen.map({9, 26}), 4.2 * kPointsPerPixel, 5.0 * kPointsPerPixel);
    g.fill();
    g.ellipse(pen.map({9, 19.5}), 2.6 * kPointsPerPixel, 2.4 * kPointsPerPixel);
    g.fill();
    g.restore();
}

void paintDogEar(DrawingSurface& g, QSizeF size, quint32 fold, quint32 shade) {
    // The ear is a 16 pixel square in the top right corner, cut from its top left to its bottom
    // right: `fold` fills the upper half and `shade` the lower.
    const _Pen pen{g, size, 0, {0, 0}, {px(size.width()) - 16, 0}};
    g.save();
    g.setFillColour(fold);
    pen.polygon({{0, 0}, {16, 0}, {16, 16}});
    g.fill();
    g.setFillColour(shade);
    pen.polygon({{0, 0}, {16, 16}, {0, 16}});
    g.fill();
    g.setStrokeColour(kBlack);
    g.setStrokeAlpha(0.25);
    g.setLineWidth(0.6);
    pen.line({0, 0, 16, 16});
    g.stroke();
    g.restore();
}

void paintNoteTape(DrawingSurface& g, QSizeF size, quint32 colour, qint64 seed) {
    const TapeShape tape = TapeShape::of(seed);
    // The shape's second draw is the tape's tilt (0.4 to 0.58 rad); the shape names it after the screen's use.
    const double tilt = tape.opacity;
    const double cx = px(size.width()) - 24;
    // Puts the tape's middle on the origin, so that the tilt turns it about its centre before it
    // is moved to (cx, 13).
    const QPointF shift(-tape.length / 2, -TapeShape::kHeight / 2);
    const _Pen strip{g, size, tilt, shift, {cx, 13}};
    // The shadow is the same outline, 0.6 pixels further right and 1.4 lower, and must be painted
    // before the strip.
    const _Pen shadow{g, size, tilt, shift, {cx + 0.6, 14.4}};

    g.save();
    g.setFillAlpha(0.12);
    g.setStrokeAlpha(0.12);
    g.setFillColour(kBlack);
    shadow.polygon(tape.outline);
    g.fill();
    g.restore();

    g.save();
    g.setFillColour(colour);
    strip.polygon(tape.outline);
    g.fill();
    // The fill used up the path, so the outline is built again for the clip, which keeps the
    // highlights inside the tape until the outer restore.
    strip.polygon(tape.outline);
    g.clip();

    g.save();
    g.setFillAlpha(115.0 / 255);
    g.setStrokeAlpha(115.0 / 255);
    g.setFillColour(kWhite);
    g.setStrokeColour(kWhite);
    // Width and cap differ from line to line, so each needs its own stroke.
    for (const TapeLine& line : tape.lines) {
        g.setLineWidth(line.width * kPointsPerPixel);
        g.setLineCap(line.round ? LineCap::round : LineCap::butt);
        strip.line(line.line);
        g.stroke();
    }
    for (const TapeCircle& circle : tape.circles) {
        const double r = circle.radius * kPointsPerPixel;
        g.ellipse(strip.map(circle.centre), r, r);
        g.fill();
    }
    g.restore();

    g.save();
    g.setFillAlpha(64.0 / 255);
    g.setStrokeAlpha(64.0 / 255);
    g.setFillColour(kWhite);
    for (const QRectF& r : tape.rects) {
        // A rect operation could not follow the tilt, so the four corners are mapped as a polygon.
        strip.polygon({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
        g.fill();
    }
    g.restore();
    // Ends the outer save, and with it the clip.
    g.restore();
}

void paintDrip(DrawingSurface& g, QSizeF size, quint32 colour, qint64 seed) {
    const DripShape shape = DripShape::of(seed, px(size.width()), px(size.height()));
    g.save();
    g.setFillColour(colour);
    _Pen{g, size}.polygon(shape.outline);
    g.fill();
    g.restore();
}

void paintBar(DrawingSurface& g, QSizeF size, quint32 colour) {
    g.save();
    g.setFillColour(colour);
    // Already in points with y upwards, so no pen is needed. The bar overhangs by 2.4 on each side
    // and 1.5 at the top: a size of 100 by 10 paints 104.8 by 11.5.
    g.rect(QRectF(-2.4, 0, size.width() + 4.8, size.height() + 1.5));
    g.fill();
    g.restore();
}

void paintHighlighter(DrawingSurface& g, QSizeF size, quint32 colour, bool dark, qint64 seed) {
    const HighlighterShape shape = HighlighterShape::of(seed, px(size.width()), px(size.height()));
    const _Pen pen{g, size};
    g.save();
    g.setFillAlpha(dark ? 0.45 : 0.28);
    g.setStrokeAlpha(dark ? 0.45 : 0.28);
    g.setFillColour(colour);
    pen.polygon(shape.band);
    g.fill();
    g.restore();

    g.save();
    pen.polygon(shape.band);
    // The strokes may run past the band, and the clip cuts them off at its outline.
    g.clip();
    g.setFillAlpha(dark ? 0.14 : 0.10);
    g.setStrokeAlpha(dark ? 0.14 : 0.10);
    g.setStrokeColour(colour);
    g.setLineWidth(shape.strokeWidth * kPointsPerPixel);
    g.setLineCap(LineCap::round);
    for (const QLineF& segment : shape.strokes) pen.line(segment);
    g.stroke();
    g.restore();
}

}  // namespace marks
