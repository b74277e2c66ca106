#include "week_card_paper.h"

#include "ui/core/components/kept_textures.h"
#include "ui/core/components/notebook.h"
#include "ui/core/components/paint_image.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <algorithm>

namespace {

// The root node is the fill (the middle, the left and the right strip between the corners); its children
// the outline's straight parts (top, bottom, left, right), then the corners (top left, top right, bottom
// left, bottom right). A flat colour material blends only a colour that is not opaque.
constexpr int kEdges = 0, kCornerNode = 1, kCorners = 4;

// A side of zero or less draws nothing (a card smaller than its corners has no middle strips).
QRectF shown(const QRectF& r) { return r.width() > 0 && r.height() > 0 ? r : QRectF(); }

struct CornersLook {
    QRgb colour = 0, outline = 0;
    double radius = 0, border = 0, devicePixelRatio = 1;
    bool operator==(const CornersLook&) const = default;
};

size_t qHash(const CornersLook& l, size_t seed = 0) {
    return qHashMulti(seed, l.colour, l.outline, l.radius, l.border, l.devicePixelRatio);
}

// The corner size: the radius, and at least the outline's width.
double cornerOf(double radius, double border) { return std::max({radius, border, 1.0}); }

}  // namespace

WeekCardPaper::WeekCardPaper(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &WeekCardPaper::changed, this, &QQuickItem::update);
}

void WeekCardPaper::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    emit changed();
}

void WeekCardPaper::setOutline(const QColor& outline) {
    if (outline == outline_) return;
    outline_ = outline;
    emit changed();
}

void WeekCardPaper::setRadius(double radius) {
    if (qFuzzyCompare(radius + 1, radius_ + 1)) return;
    radius_ = radius;
    emit changed();
}

void WeekCardPaper::setBorder(double border) {
    if (qFuzzyCompare(border + 1, border_ + 1)) return;
    border_ = border;
    emit changed();
}

void WeekCardPaper::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) update();
}

QImage WeekCardPaper::cornersImage(const QColor& colour, const QColor& outline, double radius, double border,
                                   double devicePixelRatio) {
    const CornersLook look{colour.rgba(), outline.rgba(), radius, border, devicePixelRatio};
    static QMutex mutex;
    static QCache<CornersLook, QImage> cache(64);
    {
        QMutexLocker lock(&mutex);
        if (const QImage* kept = cache.object(look)) return *kept;
    }
    const double c = cornerOf(radius, border);
    QImage image = transparentImage(QSizeF(2 * c, 2 * c), devicePixelRatio, QImage::Format_RGBA8888_Premultiplied);
    {
        // As a rectangle item draws it: the outline inside the bounds, the fill inside the outline.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QPainterPath outer;
        outer.addRoundedRect(QRectF(0, 0, 2 * c, 2 * c), radius, radius);
        QPainterPath inner;
        const double innerRadius = std::max(0.0, radius - border);
        inner.addRoundedRect(QRectF(border, border, 2 * c - 2 * border, 2 * c - 2 * border), innerRadius, innerRadius);
        if (border > 0) p.fillPath(outer.subtracted(inner), outline);
        p.fillPath(border > 0 ? inner : outer, colour);
    }
    QMutexLocker lock(&mutex);
    if (const QImage* kept = cache.object(look)) return *kept;
    cache.insert(look, new QImage(image));
    return image;
}

namespace {

// The four corners as one triangle strip over the corners image's texture, the quads joined by degenerate
// triangles as a merged batch joins image nodes. Its materials are an image node's (the opaque-texture one,
// blending a texture with alpha, while fully opaque), so the corners of every card batch with the cards'
// marks.
class CornersNode : public QSGGeometryNode {
public:
    static constexpr int kVertices = kCorners * 4 + (kCorners - 1) * 2;

    CornersNode() : geometry_(QSGGeometry::defaultAttributes_TexturedPoint2D(), kVertices) {
        geometry_.setDrawingMode(QSGGeometry::DrawTriangleStrip);
        setGeometry(&geometry_);
        material_.setFiltering(QSGTexture::Linear);
        opaqueMaterial_.setFiltering(QSGTexture::Linear);
        setMaterial(&material_);
        setOpaqueMaterial(&opaqueMaterial_);
    }
    // The window's kept texture of the image: cards of one look share it, and a card shown again
    // (the week paged back to) makes none.
    void show(QQuickWindow* window, const QImage& image) {
        if (texture_ && image.cacheKey() == shownKey_) return;
        texture_ = KeptTextures::of(window, image);
        material_.setTexture(texture_.get());
        opaqueMaterial_.setTexture(texture_.get());
        shownKey_ = image.cacheKey();
        markDirty(DirtyMaterial);
    }
    // Corners of side c at the card's corners, each showing its quarter of the image.
    void place(double width, double height, double c) {
        const QRectF sub = texture_->normalizedTextureSubRect();
        const float hw = float(sub.width() / 2), hh = float(sub.height() / 2);
        QSGGeometry::TexturedPoint2D* v = geometry_.vertexDataAsTexturedPoint2D();
        int n = 0;
        for (int i = 0; i < kCorners; ++i) {
            const bool right = i % 2 == 1, bottom = i >= 2;
            const float l = float(right ? width - c : 0), t = float(bottom ? height - c : 0);
            const float r = l + float(c), b = t + float(c);
            const float tx = float(sub.x()) + (right ? hw : 0), ty = float(sub.y()) + (bottom ? hh : 0);
            QSGGeometry::TexturedPoint2D quad[4];
            quad[0].set(l, t, tx, ty);
            quad[1].set(l, b, tx, ty + hh);
            quad[2].set(r, t, tx + hw, ty);
            quad[3].set(r, b, tx + hw, ty + hh);
            if (i > 0) {  // the last quad's last vertex, then this one's first: two empty triangles
                v[n] = v[n - 1];
                ++n;
                v[n++] = quad[0];
            }
            for (const auto& q : quad) v[n++] = q;
        }
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry geometry_;
    QSGTextureMaterial material_;
    QSGOpaqueTextureMaterial opaqueMaterial_;
    std::shared_ptr<QSGTexture> texture_;
    qint64 shownKey_ = 0;
};

}  // namespace

QSGNode* WeekCardPaper::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* w = window();
    const double width = this->width(), height = this->height();
    if (!w || width <= 0 || height <= 0) {
        delete old;
        return nullptr;
    }
    // The fill is the root, the outline and the corners its children: drawn in that order, three nodes.
    QSGNode* root = old;
    if (!root) {
        root = rectanglesNode(nullptr, {}, colour_);
        root->appendChildNode(rectanglesNode(nullptr, {}, outline_));
        root->appendChildNode(new CornersNode);
    }
    const double c = std::min({cornerOf(radius_, border_), width / 2, height / 2});
    const double b = std::min(border_, c);
    rectanglesNode(root,
                   {shown(QRectF(c, b, width - 2 * c, height - 2 * b)), shown(QRectF(b, c, c - b, height - 2 * c)),
                    shown(QRectF(width - c, c, c - b, height - 2 * c))},
                   colour_);
    rectanglesNode(root->childAtIndex(kEdges),
                   {shown(QRectF(c, 0, width - 2 * c, b)), shown(QRectF(c, height - b, width - 2 * c, b)),
                    shown(QRectF(0, c, b, height - 2 * c)), shown(QRectF(width - b, c, b, height - 2 * c))},
                   outline_);
    auto* corners = static_cast<CornersNode*>(root->childAtIndex(kCornerNode));
    corners->show(w, cornersImage(colour_, outline_, std::min(radius_, c), b, w->effectiveDevicePixelRatio()));
    corners->place(width, height, c);
    return root;
}
