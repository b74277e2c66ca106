/*
 * Draws a bordered sheet with a soft shadow at any item size from one small picture per look.
 * PaperLook works out how far the shadow reaches outside and inside the sheet, and paints the
 * smallest sheet that holds both. ShadowedPaper cuts that picture into a nine-patch: eight
 * textured patches for corners and edges, and a plain rectangle for the middle. axis() gives the
 * cuts for both directions, so the patches and the middle meet exactly. A resize only moves
 * vertices; the texture changes with the picture.
 */
#include "ui/core/components/shadowed_paper.h"

#include "ui/core/components/picture_item.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A rectangle with rounded corners, the top left one square when asked.
QPainterPath paperPath(const QRectF& r, double radius, bool squareTopLeft) {
    // Limits the corners to half the shorter side: a radius of 8 on a 40 by 10 sheet becomes 5.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    if (!squareTopLeft) {
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    // The arcs run clockwise from the square top left corner; each takes a box of twice the
    // radius, and its negative sweep is a clockwise quarter turn.
    const double d = 2 * radius;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius);
    path.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    path.lineTo(r.left() + radius, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    path.closeSubpath();
    return path;
}

// The band between a rounded rectangle and the one `width` inside it, as a Rectangle draws its border.
QPainterPath band(const QRectF& outer, double radius, double width, bool squareTopLeft) {
    QPainterPath path = paperPath(outer, radius, squareTopLeft);
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    // With no room left inside, the inner path is left out and the band fills the whole outer
    // shape.
    if (!inner.isEmpty()) path.addPath(paperPath(inner, std::max(0.0, radius - width), squareTopLeft));
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// One axis of the nine-patch: where the three cells lie in the item, and the stretch of the picture each
// shows (the middle cell its middle line, stretched).
struct Axis {
    // Four cut positions in item coordinates; cell i lies between at[i] and at[i + 1]. The outer
    // two lie outside the item, where the shadow falls.
    double at[4];
    // Start and end of each cell's stretch, in logical units of the picture.
    double from[3][2];
};

// With out 5 and in 8 the sheet is 17 and the picture 27 wide. A length of 100 is cut at -5, 8, 92
// and 105, showing 0 to 13, the line at 13.5, and 14 to 27.
Axis axis(const PaperLook& look, double length) {
    const double out = look.outside(), in = look.inside(), sheet = 2 * in + 1, side = sheet + 2 * out;
    // An item shorter than both corners is split in half: at length 10 both cuts are 5, the middle
    // cell vanishes, and the corners show 0 to 10 and 17 to 27, cropped rather than squeezed.
    const double a = std::min(in, length / 2), b = std::max(length - in, length / 2);
    const double middle = out + in + 0.5;
    return {{-out, a, b, length + out}, {{0, out + a}, {middle, middle}, {side - out - (length - b), side}}};
}

class PaperNode : public QSGNode {
public:
    QSGRectangleNode* middle = nullptr;
    QSGGeometryNode* patches = nullptr;
    // A member that the patches node is not told to own, so it goes with this node. It only points
    // to the texture, which the field below owns.
    QSGTextureMaterial material;
    std::unique_ptr<QSGTexture> texture;
};

}  // namespace

double PaperLook::outside() const { return std::ceil(std::max(0.0, shadowSpread) + std::abs(shadowOffsetY)) + 1; }

// How far from the edge the border, rounded corners and shadow can show. Beyond it the sheet is
// its plain colour, which is what lets the middle be a plain rectangle. With offset 1, radius 4
// and border 1 this is 6 + 2 = 8.
double PaperLook::inside() const {
    return std::ceil(std::abs(shadowOffsetY) + std::max(std::abs(shadowOffsetY), radius) + borderWidth) + 2;
}

QString PaperLook::key() const {
    // Must name each field that paint() reads, or two different looks would share one kept
    // picture.
    return u"paper|"_qs + color.name(QColor::HexArgb) + u'|' + borderColor.name(QColor::HexArgb) + u'|' +
           QString::number(borderWidth) + u'|' + QString::number(radius) + u'|' + shadowColor.name(QColor::HexArgb) +
           u'|' + QString::number(shadowSpread) + u'|' + QString::number(shadowOffsetY) + u'|' +
           QString::number(shadowSteps) + u'|' + QString::number(int(squareTopLeft));
}

void PaperLook::paint(QPainter* p, QSizeF sheet) const {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    // The shadow's outlines, each reaching just under the sheet (as SoftShadow lays them).
    const int steps = std::max(1, shadowSteps);
    QColor step = shadowColor;
    // The steps lie on top of each other and share the opacity: with 3 steps and a spread of 3
    // they reach 1, 2 and 3 px out, so the shadow is densest at the sheet and thins outwards.
    step.setAlphaF(shadowColor.alphaF() / steps);
    for (int i = 0; i < steps && shadowColor.alpha() > 0; ++i) {
        const double grow = shadowSpread * (i + 1) / steps;
        const QRectF outer(-grow, shadowOffsetY - grow, sheet.width() + 2 * grow, sheet.height() + 2 * grow);
        p->fillPath(band(outer, radius + grow, grow + std::max(std::abs(shadowOffsetY), radius), false), step);
    }
    const QRectF paper(QPointF(0, 0), sheet);
    if (borderWidth > 0) p->fillPath(band(paper, radius, borderWidth, squareTopLeft), borderColor);
    const QRectF inner = paper.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    p->fillPath(paperPath(inner, std::max(0.0, radius - borderWidth), squareTopLeft), color);
    p->restore();
}

QImage PaperLook::picture(double devicePixelRatio) const {
    // Both reaches are whole numbers, so the side is too. It does not depend on the item's size,
    // so items of one look share the picture.
    const double out = outside(), sheet = 2 * inside() + 1, side = sheet + 2 * out;
    return PictureItem::picture(key(), QSizeF(side, side), devicePixelRatio, [look = *this, out, sheet](QPainter* p, QSizeF) {
        p->translate(out, out);
        look.paint(p, QSizeF(sheet, sheet));
    });
}

ShadowedPaper::ShadowedPaper(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

QList<ShadowedPaper::Patch> ShadowedPaper::patches(const PaperLook& look, QSizeF size) {
    const Axis h = axis(look, size.width()), v = axis(look, size.height());
    QList<Patch> out;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Left to the rectangle node, which needs no texture for a single colour.
            if (row == 1 && column == 1) continue;
            const QRectF target(QPointF(h.at[column], v.at[row]), QPointF(h.at[column + 1], v.at[row + 1]));
            if (target.width() <= 0 || target.height() <= 0) continue;
            out << Patch{QRectF(QPointF(h.from[column][0], v.from[row][0]), QPointF(h.from[column][1], v.from[row][1])),
                         target};
        }
    return out;
}

QRectF ShadowedPaper::middle(const PaperLook& look, QSizeF size) {
    const Axis h = axis(look, size.width()), v = axis(look, size.height());
    return QRectF(QPointF(h.at[1], v.at[1]), QPointF(h.at[2], v.at[2]));
}

void ShadowedPaper::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) update();
}

QSGNode* ShadowedPaper::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<PaperNode*>(old);
    if (size().isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new PaperNode;
        node->middle = window()->createRectangleNode();
        node->appendChildNode(node->middle);
        node->patches = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->patches->setGeometry(geometry);
        node->patches->setFlag(QSGNode::OwnsGeometry);
        node->material.setFiltering(QSGTexture::Linear);
        node->patches->setMaterial(&node->material);
        node->appendChildNode(node->patches);
        // A new node has no texture yet; forgetting the shown key forces one to be made before it
        // is used below.
        shownPicture_ = 0;
    }
    const QImage picture = look_.picture(window()->effectiveDevicePixelRatio());
    // Copies of a kept picture share its cache key, so a mere resize keeps the texture.
    if (picture.cacheKey() != shownPicture_) {
        node->texture.reset(window()->createTextureFromImage(picture, QQuickWindow::TextureCanUseAtlas));
        // Has to follow the reset at once, as the material still points to the texture just
        // deleted.
        node->material.setTexture(node->texture.get());
        node->patches->markDirty(QSGNode::DirtyMaterial);
        shownPicture_ = picture.cacheKey();
    }

    const QRectF middle = ShadowedPaper::middle(look_, size());
    // A small item may have no middle; it then gets an empty rectangle.
    node->middle->setRect(middle.isValid() ? middle : QRectF());
    node->middle->setColor(look_.color);

    // Picture units to texture coordinates (an atlas texture is a part of a larger one).
    const QRectF sub = node->texture->normalizedTextureSubRect();
    // The real size after rounding up to whole pixels: a side of 27 at ratio 1.5 takes 41 pixels,
    // which is about 27.33 logical units. Dividing by 27 would shift the cuts.
    const QSizeF whole = picture.deviceIndependentSize();
    const auto texel = [&](QPointF p) {
        return QPointF(sub.x() + p.x() / whole.width() * sub.width(), sub.y() + p.y() / whole.height() * sub.height());
    };
    const QList<Patch> parts = patches(look_, size());
    QSGGeometry* geometry = node->patches->geometry();
    // Two triangles for each patch, so at most 48 vertices; the shared diagonal's two corners are
    // copied.
    geometry->allocate(int(parts.size()) * 6);
    QSGGeometry::TexturedPoint2D* v = geometry->vertexDataAsTexturedPoint2D();
    for (const Patch& part : parts) {
        const QRectF& t = part.target;
        const QPointF s0 = texel(part.source.topLeft()), s1 = texel(part.source.bottomRight());
        v[0].set(float(t.left()), float(t.top()), float(s0.x()), float(s0.y()));
        v[1].set(float(t.right()), float(t.top()), float(s1.x()), float(s0.y()));
        v[2].set(float(t.left()), float(t.bottom()), float(s0.x()), float(s1.y()));
        v[3] = v[1];
        v[4].set(float(t.right()), float(t.bottom()), float(s1.x()), float(s1.y()));
        v[5] = v[2];
        v += 6;
    }
    // The vertices were rewritten in place, which the renderer does not notice by itself.
    node->patches->markDirty(QSGNode::DirtyGeometry);
    return node;
}
