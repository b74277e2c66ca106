#pragma once

#include "domain/models/app_sticker.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <stdexcept>
#include <variant>

struct VectorSticker {
    QString svg;
};

struct RasterSticker {
    QByteArray bytes;  // PNG (or the asset's own bytes when small enough)
};

using StickerArt = std::variant<VectorSticker, RasterSticker>;

// A sticker asset that could not be read.
class StickerAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads sticker artwork from the asset bundle and keeps it for the whole run.
class StickerArtwork {
public:
    // Reads an asset ("assets/stickers/...") or throws StickerAssetError.
    using AssetReader = std::function<QByteArray(const QString& asset)>;

    explicit StickerArtwork(AssetReader reader = readBundledAsset);

    // The run's loader over the bundled assets.
    static StickerArtwork& shared();

    // Cached art, or the asset read now (a failed read caches nothing and fails the future).
    QFuture<StickerArt> load(AppSticker sticker);
    // Each sticker in turn; the map is keyed by sticker key.
    QFuture<QMap<QString, StickerArt>> loadAll(const QSet<AppSticker>& stickers);

    // Raster bytes whose longer side exceeds 512 px are decoded at 512 px and re-encoded as PNG;
    // smaller ones (or ones that cannot be re-encoded) are kept as they are.
    static QByteArray fitRaster(const QByteArray& bytes);
    static constexpr int kMaxRasterSide = 512;

    static QByteArray readBundledAsset(const QString& asset);

private:
    StickerArt loadNow(AppSticker sticker);

    AssetReader reader_;
    QMutex mutex_;
    QHash<AppSticker, StickerArt> cache_;
};
