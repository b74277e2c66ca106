/*
 * Shows an image file through a texture of its own, kept in a scene-graph image node. Changes of
 * source, size, window or pixel ratio only mark the texture stale and ask for a repaint; the next
 * updatePaintNode reads the file, uploads it and drops the decoded image.
 */
#include "ui/core/components/own_texture_image.h"

#include <QImageReader>
#include <QQmlFile>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

OwnTextureImage::OwnTextureImage(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void OwnTextureImage::setSource(const QUrl& source) {
    if (source == source_) return;
    source_ = source;
    invalidate();
    emit sourceChanged();
}

void OwnTextureImage::setSourceSize(const QSizeF& size) {
    if (size == sourceSize_) return;
    sourceSize_ = size;
    invalidate();
    emit sourceChanged();
}

// Both parts are needed: the cleared image makes the next paint read the file again, and the flag
// makes it replace the texture of an existing node.
void OwnTextureImage::invalidate() {
    image_ = QImage();
    stale_ = true;
    update();
}

void OwnTextureImage::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // Leaving a window arrives with a null window and needs nothing. A new window needs its own
    // texture, and a new pixel ratio changes the size read.
    if ((change == ItemSceneChange && data.window) || change == ItemDevicePixelRatioHasChanged) invalidate();
}

void OwnTextureImage::releaseResources() {
    // The texture goes with the node, which the scene graph deletes.
    stale_ = true;
}

QSGNode* OwnTextureImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (source_.isEmpty() || width() <= 0 || height() <= 0 || !window()) {
        // The old node belongs to this function once handed in, so it is deleted before null is
        // returned.
        delete node;
        return nullptr;
    }
    if (!node || stale_) {
        if (image_.isNull()) {
            // Read as an Image reads a file: an SVG drawn at the size asked for times the pixel ratio.
            const double dpr = window()->effectiveDevicePixelRatio();
            // A source size of 24 by 24 at ratio 1.5 is read as 36 by 36 pixels; without a valid
            // size the file's own size is used.
            QImageReader reader(QQmlFile::urlToLocalFileOrQrc(source_));
            if (sourceSize_.isValid())
                reader.setScaledSize(QSize(int(std::lround(sourceSize_.width() * dpr)), int(std::lround(sourceSize_.height() * dpr))));
            image_ = reader.read();
        }
        if (image_.isNull()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = window()->createImageNode();
            node->setOwnsTexture(true);
            node->setFiltering(QSGTexture::Linear);
        }
        node->setTexture(window()->createTextureFromImage(image_));  // not TextureCanUseAtlas
        node->setSourceRect(QRectF(QPointF(0, 0), image_.size()));
        image_ = QImage();  // the texture holds it now
        stale_ = false;
    }
    // Set on every pass, so a resized item stretches the texture it has without reading the file
    // again.
    node->setRect(boundingRect());
    return node;
}
