/*
 * Renders a white outline and a soft shadow from the alpha channel of a sticker's artwork. The
 * item's paint asks for a finished image, which comes from a cache shared by all items or is built
 * on a miss. Building draws the artwork into a padded image, takes its alpha, grows that shape,
 * and tints it twice: blurred and dark for the shadow, sharp and white for the outline. All of
 * this works in device pixels, and only the finished image gets its device pixel ratio.
 */
#include "die_cut.h"

#include <QCache>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// QImage and QSvgRenderer take resource paths rather than URLs, so "qrc:/a.svg" becomes ":/a.svg".
QString localPath(const QString& asset) {
    return asset.startsWith(u"qrc:") ? asset.mid(3) : asset;
}

// One channel (alpha) per pixel, as a Grayscale8 image.
QImage alphaOf(const QImage& argb) {
    // The scan lines are read as QRgb, so the input must be a 32-bit ARGB image; the caller
    // converts it first.
    QImage out(argb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) dst[x] = uchar(qAlpha(src[x]));
    }
    return out;
}

// Gaussian blur in two passes, rows into `tmp` and then columns, which costs two short kernels per
// pixel instead of a square one. Sigma 4 gives radius 12 and 25 weights, scaled to sum to 1 so
// that a full area keeps its value. Positions outside the image repeat the edge pixel. Sigma is a
// divisor and must be above 0.
QImage blurred(const QImage& alpha, double sigma) {
    const int radius = int(std::ceil(sigma * 3));
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel) k /= sum;
    const int w = alpha.width(), h = alpha.height();
    std::vector<double> tmp(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i) v += kernel[i + radius] * alpha.constScanLine(y)[std::clamp(x + i, 0, w - 1)];
            tmp[size_t(y) * w + x] = v;
        }
    QImage out(alpha.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double v = 0;
            for (int i = -radius; i <= radius; ++i) v += kernel[i + radius] * tmp[size_t(std::clamp(y + i, 0, h - 1)) * w + x];
            out.scanLine(y)[x] = uchar(std::clamp(std::lround(v), 0L, 255L));
        }
    return out;
}

// Scales the shape's alpha by that of the colour: with 0x33 (51), a mask value of 255 gives 51 and
// 128 gives 25.
QImage tinted(const QImage& alpha, QColor color) {
    QImage out(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < alpha.height(); ++y) {
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const int a = alpha.constScanLine(y)[x] * color.alpha() / 255;
            dst[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), a));
        }
    }
    return out;
}

}  // namespace

// Each pixel takes the highest alpha within the disc. With radius 2.5 the offset (2, 1) counts, as
// 5 <= 6.25, but (2, 2) with 8 does not. The result goes to a second image, since growing in place
// would spread pixels already grown. A row loop ends early once 255 is reached, as nothing can
// exceed it.
QImage dieCut::dilated(const QImage& alpha, double radius) {
    const int r = int(std::ceil(radius));
    const int w = alpha.width(), h = alpha.height();
    QImage out(alpha.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 0;
            for (int dy = -r; dy <= r && best < 255; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -r; dx <= r; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= w || dx * dx + dy * dy > radius * radius) continue;
                    best = std::max<int>(best, alpha.constScanLine(yy)[xx]);
                }
            }
            out.scanLine(y)[x] = uchar(best);
        }
    return out;
}

QImage dieCut::backing(const QString& asset, QSizeF artSize, double dpr) {
    static QCache<QString, QImage> cache(400);
    // Sizes are rounded to one decimal, so tiny layout differences share an image; the pixel ratio
    // is part of the key because it changes the pixels.
    const QString key = asset + u'|' + QString::number(artSize.width(), 'f', 1) + u'x' +
                        QString::number(artSize.height(), 'f', 1) + u'@' + QString::number(dpr);
    if (const QImage* hit = cache.object(key)) return *hit;

    // Artwork of 28 x 20 at ratio 2 gives (28 + 16) x (20 + 16) = 44 x 36, so 88 x 72 pixels.
    const QSize px((artSize + QSizeF(2 * kMargin, 2 * kMargin)).toSize() * dpr);
    if (px.isEmpty()) return {};
    QImage art(px, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    const QRectF target(kMargin * dpr, kMargin * dpr, artSize.width() * dpr, artSize.height() * dpr);
    {
        // The painter lives in its own block so that it has finished before `art` is read below.
        QPainter p(&art);
        const QString path = localPath(asset);
        if (path.endsWith(u".svg")) {
            QSvgRenderer svg(path);
            svg.render(&p, target);
        } else {
            p.drawImage(target, QImage(path));
        }
    }
    const QImage grown = dilated(alphaOf(art.convertToFormat(QImage::Format_ARGB32)), 2.5 * dpr);
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        // The shadow goes first, so the white shape covers all of it but the soft rim and the
        // lower edge.
        p.drawImage(QPointF(0, 1.5 * dpr), tinted(blurred(grown, 2 * dpr), QColor(0, 0, 0, 0x33)));
        p.drawImage(QPointF(0, 0), tinted(grown, Qt::white));
    }
    // Set only after painting: the offsets above are already multiplied by dpr and would otherwise
    // be scaled twice.
    out.setDevicePixelRatio(dpr);
    // The cache owns this copy and may drop it at any time; callers hold their own QImage, which
    // shares the pixels.
    cache.insert(key, new QImage(out));
    return out;
}

DieCutBacking::DieCutBacking(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void DieCutBacking::setAsset(const QString& asset) {
    if (asset == asset_) return;
    asset_ = asset;
    emit changed();
    update();
}

void DieCutBacking::setArtSize(QSizeF size) {
    if (size == artSize_) return;
    artSize_ = size;
    emit changed();
    update();
}

void DieCutBacking::paint(QPainter* painter) {
    if (asset_.isEmpty() || artSize_.isEmpty()) return;
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QImage image = dieCut::backing(asset_, artSize_, dpr);
    painter->drawImage(QPointF(0, 0), image);
}
