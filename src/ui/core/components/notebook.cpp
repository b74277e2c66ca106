/*
 * Draws the notebook look along two routes. Ruled lines, margin lines and holes become scene-graph
 * nodes: the geometry functions compute positions in item coordinates, and updatePaintNode refills
 * the nodes it is handed back. Underlines, dashes, dots, frames and rings are painted with
 * QPainter through NotebookStroke, which pairs a drawing function with a key built from the look.
 * The same key and painting serve the item's own picture and those prepared ahead, so a drawing
 * function may depend on nothing but its size and StrokeLook.
 */
#include "ui/core/components/notebook.h"

#include "domain/hand_drawn.h"
#include "ui/core/components/paint_image.h"
#include "ui/core/components/subject_card.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace notebook {

// The height is split into equal parts with a hole in the middle of each. With height 500, margin
// 36 and 4 holes asked for, floor(3.125) gives 3 holes at x 15 and y 83.3, 250 and 416.7. At
// height 130 the floor is 0, and the inner max still leaves one hole at y 65.
QList<QPointF> holeCentres(double width, double height, double margin, int holes) {
    Q_UNUSED(width);
    QList<QPointF> centres;
    if (holes < 1 || height <= 120) return centres;
    const int count = std::max(1, std::min(holes, int(std::floor(height / 160))));
    for (int i = 0; i < count; ++i) centres << QPointF(margin / 2.4, height / count * (i + 0.5));
    return centres;
}

// The line is 2 wide, so the 1 taken off centres it on the margin: margin 36 covers x 35 to 37,
// and a right margin of 30 on a width of 400 covers 369 to 371.
double marginLineX(double width, double margin, std::optional<double> rightMargin) {
    return rightMargin ? width - *rightMargin - 1 : margin - 1;
}

QList<double> ruledLines(double height, double spacing, double offset) {
    QList<double> ys;
    // A spacing of zero or less would never bring y up to the height, and the loop below would not
    // end.
    if (spacing <= 0) return ys;
    for (double y = offset + spacing - 0.5; y < height; y += spacing) ys << y;
    return ys;
}

// The end is exclusive: a width of 14 gives dots at 2 and 8 only.
QList<double> leaderDots(double width) {
    QList<double> xs;
    for (double x = 2; x < width; x += 6) xs << x;
    return xs;
}

}  // namespace notebook

void setRectangles(QSGGeometryNode* node, const QList<QRectF>& rects) {
    QSGGeometry* geometry = node->geometry();
    // Six vertices per rectangle, as the triangles share none. Allocate before taking the vertex
    // pointer, because allocating may replace the buffer. An empty list leaves no vertices, so the
    // node stays in the tree but draws nothing.
    geometry->allocate(int(rects.size()) * 6);
    QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
    for (const QRectF& r : rects) {
        const float l = float(r.left()), t = float(r.top()), rt = float(r.right()), b = float(r.bottom());
        v[0].set(l, t);
        v[1].set(rt, t);
        v[2].set(l, b);
        v[3].set(rt, t);
        v[4].set(rt, b);
        v[5].set(l, b);
        v += 6;
    }
    node->markDirty(QSGNode::DirtyGeometry);
}

QSGGeometryNode* rectanglesNode(QSGNode* old, const QList<QRectF>& rects, const QColor& color) {
    // The cast is unchecked: `old` must be null or a node made by this function, since the
    // material is cast to the flat colour type further down as well.
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setMaterial(new QSGFlatColorMaterial);
        // With these flags the node deletes its geometry and material itself, so callers only have
        // to delete the node.
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    setRectangles(node, rects);
    auto* material = static_cast<QSGFlatColorMaterial*>(node->material());
    if (material->color() != color) {
        material->setColor(color);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    return node;
}

// The ruled lines as rectangles one pixel high, centred on each line's y (which sits on a half pixel).
namespace {

QList<QRectF> lineRects(QSizeF size, double spacing, double offset) {
    QList<QRectF> rects;
    if (size.isEmpty()) return rects;
    // Taking off the half pixel again puts the rectangle on whole coordinates: with spacing 24 and
    // offset 0 the first y is 23.5 and its rectangle runs from 23 to 24.
    for (double y : notebook::ruledLines(size.height(), spacing, offset)) rects << QRectF(0, y - 0.5, size.width(), 1);
    return rects;
}

}  // namespace

void RuledLinesPainter::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    // The lines are in item coordinates, so moving the item needs no new geometry; only a new size
    // does.
    if (now.size() != before.size()) update();
}

// Each finite edge is pushed out by at least 1024 and less than 2048, onto a multiple of 1024. A
// view from 1500 to 2300 gives 0 to 4096, and scrolling on to 1600 to 2400 gives the same band, so
// nothing is redrawn. An edge that is not finite leaves its side unbounded.
std::pair<double, double> RuledLinesPainter::drawnBand(double shownFrom, double shownTo) {
    constexpr double kStep = 1024;
    const double from = std::isfinite(shownFrom) ? std::floor((shownFrom - kStep) / kStep) * kStep : -qInf();
    const double to = std::isfinite(shownTo) ? std::ceil((shownTo + kStep) / kStep) * kStep : qInf();
    return {from, to};
}

void RuledLinesPainter::setShownFrom(double v) {
    if (shownFrom_ == v) return;
    shownFrom_ = v;
    updateBand();
    emit shownChanged();
}

void RuledLinesPainter::setShownTo(double v) {
    if (shownTo_ == v) return;
    shownTo_ = v;
    updateBand();
    emit shownChanged();
}

// Both setters come through here, so the shown values can change with every scroll while a repaint
// is asked for only when the stepped band differs.
void RuledLinesPainter::updateBand() {
    const auto band = drawnBand(shownFrom_, shownTo_);
    if (band == band_) return;
    band_ = band;
    update();
}

QSGNode* RuledLinesPainter::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    QList<QRectF> rects = lineRects(size(), spacing_, offset_);
    // Lines are computed from the top of the item and then filtered, which keeps their positions
    // independent of the band. A line that just touches an edge of the band stays.
    rects.removeIf([this](const QRectF& r) { return r.bottom() < band_.first || r.top() > band_.second; });
    return rectanglesNode(node, rects, color_);
}

QImage SheetPainter::holeImage(const QColor& page, const QColor& outline, double devicePixelRatio) {
    // The circle has radius 9 and its outline reaches 9.5, so a side of 20 leaves half a unit
    // around it for the smoothed edge.
    const double side = 2 * notebook::kHoleRadius + 2;
    QImage image = transparentImage(QSizeF(side, side), devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, 1));
    p.setBrush(page);
    p.drawEllipse(QPointF(side / 2, side / 2), notebook::kHoleRadius, notebook::kHoleRadius);
    return image;
}

void SheetPainter::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) update();
}

// Children of the root: the ruled lines, the margin line, then one image node per hole.
QSGNode* SheetPainter::updatePaintNode(QSGNode* root, UpdatePaintNodeData*) {
    // Both nodes are made even when they have nothing to show, which fixes their indexes at 0 and
    // 1 and lets the holes start at 2.
    if (!root) {
        root = new QSGNode;
        root->appendChildNode(rectanglesNode(nullptr, {}, ruledLineColor_));
        root->appendChildNode(rectanglesNode(nullptr, {}, marginLineColor_));
    }
    // Without ruling the node is emptied, not removed, since removing it would shift the index of
    // the margin line and the holes.
    rectanglesNode(root->childAtIndex(0), lineSpacing_ > 0 ? lineRects(size(), lineSpacing_, lineOffset_) : QList<QRectF>(),
                   ruledLineColor_);
    // Zero counts as a right margin; only a negative value puts the line at the left margin.
    const std::optional<double> right = rightMargin_ >= 0 ? std::optional<double>(rightMargin_) : std::nullopt;
    rectanglesNode(root->childAtIndex(1), {QRectF(notebook::marginLineX(width(), margin_, right), 0, 2, height())},
                   marginLineColor_);

    // The holes share one look; a new colour or pixel ratio makes their textures again.
    const QList<QPointF> centres = notebook::holeCentres(width(), height(), margin_, holes_);
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QString look = pageColor_.name(QColor::HexArgb) + holeOutline_.name(QColor::HexArgb) + QString::number(dpr);
    const bool restyled = holeLook_ != look;
    // A new look removes every hole node; otherwise only the surplus goes. Taking them from the
    // end leaves the first two children in place.
    while (root->childCount() > 2 && (restyled || root->childCount() - 2 > centres.size())) {
        QSGNode* last = root->lastChild();
        root->removeChildNode(last);
        delete last;
    }
    holeLook_ = look;
    // The picture is painted only if a hole node has to be added, so a sheet that merely grows
    // between two hole counts paints none.
    const QImage hole = root->childCount() - 2 < centres.size() ? holeImage(pageColor_, holeOutline_, dpr) : QImage();
    while (root->childCount() - 2 < centres.size()) {
        QSGImageNode* image = window()->createImageNode();
        image->setTexture(window()->createTextureFromImage(hole));
        // Each node gets its own texture and deletes it with itself, which is why the loop above
        // can drop nodes without further cleaning up.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
        root->appendChildNode(image);
    }
    const double side = 2 * notebook::kHoleRadius + 2;
    // Kept nodes are moved too: the centres depend on the height and margin even when their number
    // stays the same.
    for (qsizetype i = 0; i < centres.size(); ++i) {
        auto* image = static_cast<QSGImageNode*>(root->childAtIndex(int(i) + 2));
        image->setRect(QRectF(centres[i].x() - side / 2, centres[i].y() - side / 2, side, side));
    }
    return root;
}

// Only the pointer to `kind` is stored, so the string must outlive the item; the painters below
// pass literals.
NotebookStroke::NotebookStroke(const char* kind, Draw draw, QQuickItem* parent)
    : PictureItem(parent), kind_(kind), draw_(draw) {}

// Every field of StrokeLook is in the key, and a new one that affects drawing must be added, or
// different looks would share a picture. The separators keep width 1 with seed 12 apart from width
// 11 with seed 2. The size is not part of it; prepare() takes that separately.
QString NotebookStroke::keyFor(const StrokeLook& look) const {
    return QLatin1StringView(kind_) + u'|' + look.color.name(QColor::HexArgb) + u'|' + QString::number(look.strokeWidth) +
           u'|' + QString::number(look.seed) + u'|' + QString::number(look.radius);
}

PictureItem::Painting NotebookStroke::paintingFor(const StrokeLook& look) const {
    // The function pointer and the look are captured by value and `this` is not, so the painting
    // can run on another thread while the item changes or goes away.
    return [draw = draw_, look](QPainter* painter, QSizeF size) { draw(painter, size, look); };
}

void NotebookStroke::geometryChange(const QRectF& now, const QRectF& before) {
    PictureItem::geometryChange(now, before);
    if (now.size() != before.size()) fieldChanged();
}

void NotebookStroke::setLooksAhead(const QVariantList& v) {
    if (looksAhead_ == v) return;
    looksAhead_ = v;
    emit changed();
    fieldChanged();
}

// Runs after a change of a look field, the size or the list, because pictures ahead take their
// missing fields and their width from this item.
void NotebookStroke::fieldChanged() {
    if (looksAhead_.isEmpty()) return;
    paintAheadSoon(this, ahead_, [this] { paintAhead(); });
}

void NotebookStroke::paintAhead() {
    // Checked here and not when scheduling, as the item may have been hidden or resized in
    // between.
    if (!isVisible() || width() <= 0 || height() <= 0) return;
    for (const QVariant& ahead : std::as_const(looksAhead_)) {
        const QVariantMap fields = ahead.toMap();
        StrokeLook look = look_;
        look.seed = fields.value(u"seed"_s, look.seed).toInt();
        look.color = fields.value(u"color"_s, look.color).value<QColor>();
        look.strokeWidth = fields.value(u"strokeWidth"_s, look.strokeWidth).toDouble();
        // The delta is added to the given height or, without one, to the item's: an item 40 high
        // with a heightDelta of 24 prepares a picture 64 high. Radius cannot be overridden and
        // comes from the item.
        const QSizeF at(width(), fields.value(u"height"_s, height()).toDouble() + fields.value(u"heightDelta"_s, 0.0).toDouble());
        if (at.height() > 0) prepare(keyFor(look), at, pixelRatio(), paintingFor(look), window());
    }
}

namespace {

void drawUnderline(QPainter* painter, QSizeF size, const StrokeLook& look) {
    const double w = size.width(), h = size.height();
    // Starting and ending 2 inside the item leaves room for the round caps, which reach 1.5 beyond
    // the ends at the default stroke of 3.
    QPainterPath path(QPointF(2, 0.7 * h));
    path.cubicTo(QPointF(0.2 * w, 0.2 * h), QPointF(0.38 * w, 1.05 * h), QPointF(0.58 * w, 0.6 * h));
    path.cubicTo(QPointF(0.72 * w, 0.3 * h), QPointF(0.88 * w, 0.3 * h), QPointF(w - 2, 0.75 * h));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(path, QPen(look.color, look.strokeWidth, Qt::SolidLine, Qt::RoundCap));
}

void drawDashes(QPainter* painter, QSizeF size, const StrokeLook& look) {
    // The stroke is centred on its path, so half its width is taken off each side to keep it
    // inside the item.
    const double inset = look.strokeWidth / 2;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset), look.radius, look.radius);
    // Dashes from every 10 along the contour to 5 beyond, by the pen's dasher (its pattern counts in pen
    // widths): measuring the path by percentages costs milliseconds for each outline.
    const double unit = look.strokeWidth > 0 ? look.strokeWidth : 1;
    QPen pen(look.color, look.strokeWidth, Qt::CustomDashLine, Qt::FlatCap);
    // At stroke width 2 the pattern is 2.5 and 2.5, which is 5 on and 5 off. Flat caps matter
    // here: other caps would lengthen each dash by the stroke width.
    pen.setDashPattern({5 / unit, 5 / unit});
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(outline, pen);
}

void drawDots(QPainter* painter, QSizeF size, const StrokeLook& look) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(look.color);
    for (double x : notebook::leaderDots(size.width())) painter->drawEllipse(QPointF(x, size.height() / 2), 1, 1);
}

void drawSketchedFrame(QPainter* painter, QSizeF size, const StrokeLook& look) {
    painter->setRenderHint(QPainter::Antialiasing);
    const auto passes = sketchedFrame(look.seed, size.width(), size.height());
    for (qsizetype i = 0; i < passes.size(); ++i) {
        QPainterPath path;
        for (const QLineF& segment : passes[i]) {
            path.moveTo(segment.p1());
            path.lineTo(segment.p2());
        }
        // Copied afresh for each pass, so the halving does not add up: with an opaque colour the
        // second and any later pass are all at 0.5.
        QColor c = look.color;
        if (i > 0) c.setAlphaF(c.alphaF() / 2);
        painter->strokePath(path, QPen(c, look.strokeWidth, Qt::SolidLine, Qt::RoundCap));
    }
}

void drawPenRing(QPainter* painter, QSizeF size, const StrokeLook& look) {
    // The item already covers the ring's box (text + 14 by + 10), so no shift by (−7, −5) is needed.
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = handPath(penRing(look.seed, size.width(), size.height()));
    painter->strokePath(path, QPen(look.color, look.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

}  // namespace

// The kind string opens the picture key, so each painter needs its own; two sharing one could be
// given each other's pictures.
UnderlinePainter::UnderlinePainter(QQuickItem* parent) : NotebookStroke("underline", drawUnderline, parent) {
    look_.strokeWidth = 3;
}
DashedPainter::DashedPainter(QQuickItem* parent) : NotebookStroke("dashes", drawDashes, parent) {}
DottedPainter::DottedPainter(QQuickItem* parent) : NotebookStroke("dots", drawDots, parent) {}
SketchedFramePainter::SketchedFramePainter(QQuickItem* parent) : NotebookStroke("sketchedFrame", drawSketchedFrame, parent) {}
PenRingPainter::PenRingPainter(QQuickItem* parent) : NotebookStroke("penRing", drawPenRing, parent) {
    look_.strokeWidth = 1.8;
}
