/*
 * Reads sticker assets, shrinks large raster images and caches the result per sticker. load looks
 * in the cache, then calls loadNow, which reads through reader_ and wraps the bytes as vector or
 * raster art; loadAll calls load for each requested sticker. The work runs on the calling thread,
 * so the returned futures are already finished, and read errors travel inside them. mutex_ guards
 * cache_ only.
 */
#include "domain/models/sticker_artwork.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPromise>

#include <exception>

namespace {

// Builds a future that has already failed; result() on it rethrows the error. Without finish() a
// caller waiting on the future would not be released.
template <typename T>
QFuture<T> failedFuture(std::exception_ptr error) {
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

}  // namespace

StickerArtwork::StickerArtwork(AssetReader reader) : reader_(std::move(reader)) {}

StickerArtwork& StickerArtwork::shared() {
    static StickerArtwork artwork;
    return artwork;
}

QByteArray StickerArtwork::readBundledAsset(const QString& asset) {
    QFile file(QStringLiteral(":/") + asset);
    if (!file.open(QIODevice::ReadOnly)) {
        throw StickerAssetError("Sticker nicht lesbar: " + asset.toStdString() + ": " +
                                file.errorString().toStdString());
    }
    return file.readAll();
}

QByteArray StickerArtwork::fitRaster(const QByteArray& bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QSize size = reader.size();  // header only
    // An unknown size also ends here, so bytes whose header cannot be read are passed on
    // unchanged.
    if (!size.isValid() || std::max(size.width(), size.height()) <= kMaxRasterSide) return bytes;

    QSize target;
    if (size.width() > size.height()) {
        // 1024 x 300 becomes 512 x 150. For 5000 x 2 the short side rounds to 0, and max lifts it
        // to 1 so the target size is not empty.
        target = {kMaxRasterSide, std::max(1, int(std::lround(double(size.height()) * kMaxRasterSide / size.width())))};
    } else {
        target = {std::max(1, int(std::lround(double(size.width()) * kMaxRasterSide / size.height()))), kMaxRasterSide};
    }
    // Has to be set before read(), which then delivers the image already scaled.
    reader.setScaledSize(target);
    const QImage image = reader.read();  // the first frame
    if (image.isNull()) return bytes;
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG") || png.isEmpty()) return bytes;
    return png;
}

StickerArt StickerArtwork::loadNow(AppSticker sticker) {
    const QByteArray bytes = reader_(sticker.asset());
    if (sticker.format().isVector()) return VectorSticker{QString::fromUtf8(bytes)};
    return RasterSticker{fitRaster(bytes)};
}

QFuture<StickerArt> StickerArtwork::load(AppSticker sticker) {
    {
        // The lock ends with this block, so reading and scaling do not hold up other callers. Two
        // callers missing the same sticker at once both load it, and the later insert replaces the
        // earlier entry.
        QMutexLocker lock(&mutex_);
        const auto it = cache_.constFind(sticker);
        if (it != cache_.constEnd()) return QtFuture::makeReadyFuture(*it);
    }
    try {
        StickerArt art = loadNow(sticker);
        QMutexLocker lock(&mutex_);
        cache_.insert(sticker, art);
        return QtFuture::makeReadyFuture(art);
    } catch (...) {
        return failedFuture<StickerArt>(std::current_exception());
    }
}

QFuture<QMap<QString, StickerArt>> StickerArtwork::loadAll(const QSet<AppSticker>& stickers) {
    QMap<QString, StickerArt> arts;
    // In picker order, so a failure always names the same sticker.
    for (AppSticker sticker : AppSticker::values()) {
        if (!stickers.contains(sticker)) continue;
        QFuture<StickerArt> one = load(sticker);
        try {
            // result() rethrows a failed load. The arts collected so far are then dropped from the
            // answer but stay in the cache.
            arts.insert(sticker.key(), one.result());
        } catch (...) {
            return failedFuture<QMap<QString, StickerArt>>(std::current_exception());
        }
    }
    return QtFuture::makeReadyFuture(arts);
}
