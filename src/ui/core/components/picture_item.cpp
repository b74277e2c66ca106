#include "ui/core/components/picture_item.h"

#include "ui/core/components/kept_textures.h"
#include "ui/core/components/paint_image.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>


namespace {

// Enough for the marks of several weeks (a day header's frame is some 40 KB). An item's picture stays
// only until the window made its texture: the item finds the texture by the look's key then.
constexpr qsizetype kKeptKilobytes = 8 * 1024;

QMutex mutex;
QCache<QString, QImage>& kept() {
    static QCache<QString, QImage>* cache = paintedUntilUploaded<QImage>(mutex, kKeptKilobytes);
    return *cache;
}
QSet<QString>& underWay() {  // looks being painted ahead right now
    static QSet<QString> set;
    return set;
}

QString fullKey(const QString& key, QSizeF size, qreal dpr) {
    return key + u'|' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@' + QString::number(dpr);
}

// As a painted item paints: into the item's size rounded to whole pixels (the painting still sees the
// exact size), so the pictures look as they did when these items were painted items.
QImage paintNow(QSizeF size, qreal dpr, const PictureItem::Painting& paint) {
    QImage image = transparentImage(QSizeF(size.toSize()), dpr, QImage::Format_RGBA8888_Premultiplied);
    QPainter painter(&image);
    paint(&painter, size);
    return image;
}

void keep(const QString& full, const QImage& image) {
    kept().insert(full, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

}  // namespace

PictureItem::PictureItem(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

QImage PictureItem::picture(const QString& key, QSizeF size, qreal dpr, const Painting& paint) {
    const QString full = fullKey(key, size, dpr);
    {
        QMutexLocker lock(&mutex);
        if (const QImage* image = kept().object(full)) return *image;
    }
    const QImage image = paintNow(size, dpr, paint);
    QMutexLocker lock(&mutex);
    if (const QImage* image = kept().object(full)) return *image;  // painted meanwhile on another thread
    keep(full, image);
    return image;
}

void PictureItem::prepare(const QString& key, QSizeF size, qreal dpr, Painting paint, const QPointer<QQuickWindow>& window) {
    if (size.toSize().isEmpty()) return;
    const QString full = fullKey(key, size, dpr);
    if (window && KeptTextures::keeps(window, full)) return;
    {
        QMutexLocker lock(&mutex);
        if (const QImage* image = kept().object(full)) {
            KeptTextures::keepAhead(window, QList<KeptTextures::Keyed>{{full, *image}});
            return;
        }
        if (underWay().contains(full)) return;
        underWay().insert(full);
    }
    QThreadPool::globalInstance()->start([full, size, dpr, paint = std::move(paint), window] {
        QImage image = paintNow(size, dpr, paint);
        {
            QMutexLocker lock(&mutex);
            underWay().remove(full);
            if (const QImage* painted = kept().object(full)) image = *painted;
            else keep(full, image);
        }
        KeptTextures::keepAhead(window, QList<KeptTextures::Keyed>{{full, image}});
    });
}

qreal PictureItem::pixelRatio() const { return window() ? window()->effectiveDevicePixelRatio() : 1.0; }

void PictureItem::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) update();
}

void PictureItem::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemVisibleHasChanged && data.boolValue)) update();
}

QSGNode* PictureItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    // Hidden, nothing is painted; showing it again asks for a new node (itemChange).
    if (size().toSize().isEmpty() || !window() || !isVisible()) {
        delete node;
        shownKey_.clear();
        return nullptr;
    }
    const qreal dpr = pixelRatio();
    const QString full = fullKey(pictureKey(), size(), dpr);
    if (!node) {
        node = window()->createImageNode();
        shownKey_.clear();
    }
    if (full != shownKey_) {
        // Painted only when the window keeps no texture of the look.
        showKeptTexture(window(), node, full, [&] { return picture(pictureKey(), size(), dpr, painting()); });
        if (!node->texture()) {
            delete node;
            shownKey_.clear();
            return nullptr;
        }
        shownKey_ = full;
    }
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    node->setRect(QRectF(QPointF(0, 0), QSizeF(node->texture()->textureSize()) / dpr));
    return node;
}

void paintAheadSoon(QObject* owner, QTimer*& timer, const std::function<void()>& paintAhead) {
    if (!timer) {
        timer = new QTimer(owner);
        timer->setSingleShot(true);
        timer->setInterval(150);
        QObject::connect(timer, &QTimer::timeout, owner, paintAhead);
    }
    timer->start();
}
