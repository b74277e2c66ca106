#include "week_card_paper.h"

#include "ui/core/components/notebook.h"
#include "ui/core/components/paint_image.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>

namespace {

// Children of the root node: the fill (the middle, the left and the right strip between the corners),
// the outline's straight parts (top, bottom, left, right), then the corners (top left, top right, bottom
// left, bottom right). A flat colour material blends only a colour that is not opaque.
constexpr int kFill = 0, kEdges = 1, kFirstCorner = 2, kCorners = 4;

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

QSGNode* WeekCardPaper::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* w = window();
    const double width = this->width(), height = this->height();
    if (!w || width <= 0 || height <= 0) {
        delete old;
        corners_ = {};
        return nullptr;
    }
    QSGNode* root = old;
    if (!root) {
        root = new QSGNode;
        root->appendChildNode(rectanglesNode(nullptr, {}, colour_));
        root->appendChildNode(rectanglesNode(nullptr, {}, outline_));
        for (int i = 0; i < kCorners; ++i) {
            QSGImageNode* corner = w->createImageNode();
            corner->setOwnsTexture(i == 0);  // the four show one texture
            corner->setFiltering(QSGTexture::Linear);
            root->appendChildNode(corner);
        }
        corners_ = {};
    }
    const double c = std::min({cornerOf(radius_, border_), width / 2, height / 2});
    const double b = std::min(border_, c);
    rectanglesNode(root->childAtIndex(kFill),
                   {shown(QRectF(c, b, width - 2 * c, height - 2 * b)), shown(QRectF(b, c, c - b, height - 2 * c)),
                    shown(QRectF(width - c, c, c - b, height - 2 * c))},
                   colour_);
    rectanglesNode(root->childAtIndex(kEdges),
                   {shown(QRectF(c, 0, width - 2 * c, b)), shown(QRectF(c, height - b, width - 2 * c, b)),
                    shown(QRectF(0, c, b, height - 2 * c)), shown(QRectF(width - b, c, b, height - 2 * c))},
                   outline_);
    const QImage image = cornersImage(colour_, outline_, std::min(radius_, c), b, w->effectiveDevicePixelRatio());
    const auto corner = [root](int i) { return static_cast<QSGImageNode*>(root->childAtIndex(kFirstCorner + i)); };
    if (image.cacheKey() != corners_.cacheKey()) {
        QSGTexture* texture = w->createTextureFromImage(image, QQuickWindow::TextureCanUseAtlas);
        for (int i = kCorners - 1; i >= 0; --i) corner(i)->setTexture(texture);  // the owner last: it deletes the old one
        corners_ = image;
    }
    const double side = image.width() / 2.0;  // a quarter of the image, in texels
    for (int i = 0; i < kCorners; ++i) {
        const bool right = i % 2 == 1, bottom = i >= 2;
        corner(i)->setRect(QRectF(right ? width - c : 0, bottom ? height - c : 0, c, c));
        corner(i)->setSourceRect(QRectF(right ? image.width() - side : 0, bottom ? image.height() - side : 0, side, side));
    }
    return root;
}
