#include "ui/features/lessons/view_models/contents_line_marks.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTextureMaterial>

#include <algorithm>
#include <cmath>

namespace {

using Mark = ContentsLineMarks::Mark;

// Logical size of each mark's texture.
QSizeF markSize(Mark mark) {
    switch (mark) {
    case Mark::leaderDot: return {6, 4};  // one dot of the leader; the quad repeats it every 6
    case Mark::check: return {20, 16};
    case Mark::menu: return {6, 18};
    case Mark::handle: return {10, 16};
    }
    return {};
}

// The textures a window's lines share, by mark, colour and pixel ratio. They go with the window's scene graph.
struct SharedTextures {
    QMutex mutex;
    QHash<QQuickWindow*, QHash<QString, QSGTexture*>> byWindow;

    QSGTexture* get(QQuickWindow* window, Mark mark, const QColor& color) {
        const double dpr = window->effectiveDevicePixelRatio();
        const QString key = QString::number(int(mark)) + color.name(QColor::HexArgb) + QString::number(dpr);
        QMutexLocker lock(&mutex);
        auto found = byWindow.find(window);
        if (found == byWindow.end()) {
            found = byWindow.insert(window, {});
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [this, window] { drop(window); },
                             Qt::DirectConnection);
            // Gone without an invalidated scene graph: nothing left to release them on; forget them.
            QObject::connect(window, &QObject::destroyed, window, [this, window] {
                QMutexLocker lock(&mutex);
                byWindow.remove(window);
            }, Qt::DirectConnection);
        }
        if (QSGTexture* t = found->value(key)) return t;
        QSGTexture* t = window->createTextureFromImage(ContentsLineMarks::markImage(mark, color, dpr));
        found->insert(key, t);
        return t;
    }
    void drop(QQuickWindow* window) {
        QMutexLocker lock(&mutex);
        qDeleteAll(byWindow.take(window));
    }
};

SharedTextures& sharedTextures() {
    static SharedTextures textures;
    return textures;
}

// A textured quad; `repeats` times the texture across its width (the leader), once otherwise.
QSGGeometryNode* quadNode(QSGNode* old, QSGTexture* texture, const QRectF& rect, double repeats) {
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        node->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4));
        auto* material = new QSGTextureMaterial;
        material->setFiltering(QSGTexture::Linear);
        material->setHorizontalWrapMode(QSGTexture::Repeat);
        node->setMaterial(material);
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    auto* material = static_cast<QSGTextureMaterial*>(node->material());
    if (material->texture() != texture) {
        material->setTexture(texture);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    QSGGeometry::updateTexturedRectGeometry(node->geometry(), rect, QRectF(0, 0, repeats, 1));
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace

ContentsLineMarks::ContentsLineMarks(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &ContentsLineMarks::changed, this, [this] { update(); });
}

QImage ContentsLineMarks::markImage(Mark mark, const QColor& color, double devicePixelRatio) {
    const QSizeF size = markSize(mark);
    QImage image(QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (mark) {
    case Mark::leaderDot:
        p.drawEllipse(QPointF(2, 2), 1, 1);
        break;
    case Mark::menu:  // three dots one above the other
        for (int k = -1; k <= 1; ++k) p.drawEllipse(QPointF(3, 9 + 6 * k), 1.8, 1.8);
        break;
    case Mark::handle:  // two columns of three
        for (int column : {-1, 1})
            for (int k = -1; k <= 1; ++k) p.drawEllipse(QPointF(5 + 3 * column, 8 + 5 * k), 1.6, 1.6);
        break;
    case Mark::check: {
        QPainterPath check;
        check.moveTo(3, 8);
        check.lineTo(7.5, 12.5);
        check.lineTo(17, 3);
        p.strokePath(check, QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    }
    return image;
}

void ContentsLineMarks::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) update();
}

// Children of the root: leader, check mark, menu glyph, handle glyph. A mark left out keeps its node, empty.
QSGNode* ContentsLineMarks::updatePaintNode(QSGNode* root, UpdatePaintNodeData*) {
    if (!window()) return root;
    if (!root) {
        root = new QSGNode;
        for (int i = 0; i < 4; ++i) root->appendChildNode(new QSGNode);
    }
    const double cy = height() / 2;
    auto& textures = sharedTextures();
    // A mark centred on x; the leader starts at x and repeats its dot.
    const auto place = [&](int i, Mark mark, const QColor& color, double x, double repeats) {
        const QSizeF s = markSize(mark);
        QRectF rect;
        if (x >= 0 && repeats > 0)
            rect = mark == Mark::leaderDot ? QRectF(x, cy - s.height() / 2, s.width() * repeats, s.height())
                                           : QRectF(x - s.width() / 2, cy - s.height() / 2, s.width(), s.height());
        QSGNode* old = root->childAtIndex(i);
        QSGGeometryNode* node = quadNode(old->type() == QSGNode::GeometryNodeType ? old : nullptr,
                                         textures.get(window(), mark, color), rect, std::max(1.0, repeats));
        if (node != old) {
            root->insertChildNodeAfter(node, old);
            root->removeChildNode(old);
            delete old;
        }
    };
    // Dots at 2, 8, 14 … below the leader's width, as notebook::leaderDots counts them.
    const double span = leaderTo_ - leaderFrom_;
    place(0, Mark::leaderDot, leaderColor_, span > 2 ? leaderFrom_ : -1, span > 2 ? std::ceil((span - 2) / 6) : 0);
    place(1, Mark::check, checkColor_, checkX_, 1);
    place(2, Mark::menu, glyphColor_, menuX_, 1);
    place(3, Mark::handle, glyphColor_, handleX_, 1);
    return root;
}
