#pragma once

#include <QImage>
#include <QQuickItem>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// An image file stretched over the item, drawn from a texture of its own: for a picture shown where nothing
// else draws from the window's texture atlas, which is made at its whole size for its first texture. An
// Image kept out of the atlas by mipmaps costs more: on software OpenGL, mipmaps and their sampling are
// shader variants of their own.
class OwnTextureImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // The size the file is read at, in logical pixels (an SVG is drawn at it times the pixel ratio).
    Q_PROPERTY(QSizeF sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceChanged)

public:
    explicit OwnTextureImage(QQuickItem* parent = nullptr);
    QUrl source() const { return source_; }
    void setSource(const QUrl& source);
    QSizeF sourceSize() const { return sourceSize_; }
    void setSourceSize(const QSizeF& size);

signals:
    void sourceChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void releaseResources() override;

private:
    void invalidate();

    QUrl source_;
    QSizeF sourceSize_;
    QImage image_;        // read, until its texture is made
    bool stale_ = true;   // the node's texture shows an older source, size or pixel ratio
};
