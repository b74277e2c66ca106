#pragma once

// The die-cut look of a sticker tile: a soft shadow and a white outline around the artwork's shape.
// The shape is dilated and blurred once per sticker and size and kept in a cache, so scrolling the
// picker repaints from images. The artwork itself is drawn on top by StickerView.

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dieCut {
// Pixels the backing reaches beyond the artwork on every side.
inline constexpr double kMargin = 8;
// Shadow (black at 0x33, dilated by 2.5, blurred with sigma 2, 1.5 lower) under a white outline (dilated
// by 2.5), for artwork of `artSize` logical pixels; the image is kMargin larger on every side.
QImage backing(const QString& asset, QSizeF artSize, double devicePixelRatio);
// Alpha of the shape grown by `radius` pixels (a disc).
QImage dilated(const QImage& alpha, double radius);
}  // namespace dieCut

class DieCutBacking : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString asset READ asset WRITE setAsset NOTIFY changed)
    Q_PROPERTY(QSizeF artSize READ artSize WRITE setArtSize NOTIFY changed)

public:
    explicit DieCutBacking(QQuickItem* parent = nullptr);
    QString asset() const { return asset_; }
    void setAsset(const QString& asset);
    QSizeF artSize() const { return artSize_; }
    void setArtSize(QSizeF size);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QString asset_;
    QSizeF artSize_;
};
