/*
 * Checks the sticker catalogue and the loading of its artwork. A key leads to a sticker, whose
 * asset path is read by StickerArtwork and returned as SVG text or as raster bytes, the latter
 * scaled down to 512 pixels on the longer side. Loaded artwork is kept, while a failed load is
 * tried again on the next request. A counting fake loader makes this visible, and the last test
 * runs against the real bundled assets.
 */
#include "domain/material_art.h"
#include "domain/models/app_sticker.h"
#include "domain/models/sticker_artwork.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

QByteArray pngOfSize(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    // Needed because a QImage created from size and format has uninitialised pixels. The colour is
    // partly transparent, so the PNG carries an alpha channel.
    image.fill(QColor(200, 80, 40, 180));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// Asks the reader for the size instead of loading the image into a QImage. Data that is no image
// gives an invalid size, which equals none of the expected ones.
QSize sizeOf(const QByteArray& bytes) {
    QBuffer buffer;
    // Must come before open(), as QBuffer ignores setData on an open buffer.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

}  // namespace

TEST(AppSticker, LookupByKey) {
    // The key is a separate value and not always the enumerator's name: great is found under
    // "super", and the next line shows that "great" finds nothing.
    EXPECT_EQ(AppSticker::byKey(QStringLiteral("super")), AppSticker::great);
    EXPECT_FALSE(AppSticker::byKey(QStringLiteral("great")).has_value());
    EXPECT_FALSE(AppSticker::byKey(QStringLiteral("Super")).has_value());
    EXPECT_EQ(AppSticker::byKey(QStringLiteral("tape_dots")), AppSticker::tapeDots);
    EXPECT_EQ(AppSticker(AppSticker::lichterkette).asset(), QStringLiteral("assets/stickers/lichterkette.png"));
    EXPECT_EQ(AppSticker(AppSticker::great).asset(), QStringLiteral("assets/stickers/super.svg"));
}

TEST(AppSticker, TableShape) {
    ASSERT_EQ(AppSticker::values().size(), 43);
    QSet<QString> keys;
    int png = 0, lettering = 0;
    for (AppSticker s : AppSticker::values()) {
        keys.insert(s.key());
        // Adds the comparison's result as 0 or 1.
        png += s.format() == StickerFormat::png;
        lettering += s.category() == StickerCategory::lettering;
        EXPECT_GT(s.aspect(), 0);
        EXPECT_FALSE(s.label().isEmpty());
    }
    // The set drops duplicates, so it reaches 43 only if every sticker has a key of its own.
    EXPECT_EQ(keys.size(), 43);
    EXPECT_EQ(png, 2);
    EXPECT_EQ(lettering, 8);
    // The repeating fraction has no exact double, hence the comparison with tolerance; 2.75 below
    // is exact.
    EXPECT_DOUBLE_EQ(AppSticker(AppSticker::tapeChevron).aspect(), 4.545454545454546);
    EXPECT_EQ(AppSticker(AppSticker::konferenz).aspect(), 2.75);
    EXPECT_EQ(AppSticker(AppSticker::candy).label(), QStringLiteral("Süßigkeiten"));
    EXPECT_EQ(AppSticker(AppSticker::witch).category(), StickerCategory::halloween);
    EXPECT_EQ(StickerCategory(StickerCategory::subjects).label(), QStringLiteral("Fächer & Draußen"));
    EXPECT_EQ(StickerCategory::values().first(), StickerCategory::lettering);
}

TEST(MaterialArt, KeysAreNames) {
    // Here key and enumerator name are the same, unlike with AppSticker. The match depends on case
    // as well.
    EXPECT_EQ(MaterialArt::byKey(QStringLiteral("kopieren")), MaterialArt::kopieren);
    EXPECT_FALSE(MaterialArt::byKey(QStringLiteral("Kopieren")).has_value());
    EXPECT_FALSE(MaterialArt::byKey(QString()).has_value());
    EXPECT_EQ(MaterialArt::values().size(), 3);
    EXPECT_EQ(MaterialArt(MaterialArt::besorgen).key(), QStringLiteral("besorgen"));
}

TEST(StickerArtwork, LargeRasterIsScaledToFiveTwelve) {
    const struct {
        int w, h;
        // The longer side becomes 512 and the other keeps the ratio: 2000 x 1000 is scaled by
        // 0.256 to 512 x 256. For 513 x 100 the height would be 99.8 and is rounded to 100.
        QSize stored;
    } cases[] = {{2000, 1000, {512, 256}}, {1000, 2000, {256, 512}}, {600, 600, {512, 512}}, {513, 100, {512, 100}}};
    for (const auto& c : cases) {
        const QByteArray fitted = StickerArtwork::fitRaster(pngOfSize(c.w, c.h));
        EXPECT_TRUE(fitted.startsWith("\x89PNG"));
        EXPECT_EQ(sizeOf(fitted), c.stored) << c.w << "x" << c.h;
    }
    // Small ones keep the asset's bytes unchanged, as do bytes that are no image at all.
    const QByteArray small = pngOfSize(400, 300);
    EXPECT_EQ(StickerArtwork::fitRaster(small), small);
    // Exactly 512 is still within the limit, so the bytes are not encoded again.
    const QByteArray exact = pngOfSize(512, 200);
    EXPECT_EQ(StickerArtwork::fitRaster(exact), exact);
    EXPECT_EQ(StickerArtwork::fitRaster("not an image"), QByteArray("not an image"));
}

TEST(StickerArtwork, CachesForTheRunAndFailsWithoutCaching) {
    int reads = 0;
    bool missing = true;
    // Captures reads and missing by reference. Both are declared before artwork and therefore
    // outlive it.
    StickerArtwork artwork([&](const QString& asset) -> QByteArray {
        ++reads;
        if (asset.endsWith(QStringLiteral(".png"))) return pngOfSize(2000, 1000);
        if (missing && asset.contains(QStringLiteral("ghost"))) throw StickerAssetError("missing");
        // Puts the asset path into the content, so the test can tell which asset was read.
        return QByteArray("<svg id=\"") + asset.toUtf8() + "\"/>";
    });

    const StickerArt star = artwork.load(AppSticker::star).result();
    // Has to hold before std::get below, which throws if the variant contains the other type.
    ASSERT_TRUE(std::holds_alternative<VectorSticker>(star));
    EXPECT_EQ(std::get<VectorSticker>(star).svg, QStringLiteral("<svg id=\"assets/stickers/star.svg\"/>"));
    artwork.load(AppSticker::star).result();
    // The second load of the star was answered from the cache.
    EXPECT_EQ(reads, 1);

    const StickerArt lights = artwork.load(AppSticker::lichterkette).result();
    ASSERT_TRUE(std::holds_alternative<RasterSticker>(lights));
    EXPECT_EQ(sizeOf(std::get<RasterSticker>(lights).bytes), QSize(512, 256));

    EXPECT_THROW(artwork.load(AppSticker::ghost).result(), StickerAssetError);
    // One failing sticker fails the whole batch, even though the star is already cached.
    EXPECT_THROW(artwork.loadAll({AppSticker::ghost, AppSticker::star}).result(), StickerAssetError);
    missing = false;
    // Remembers the count so far, as the failed attempts above have also called the loader.
    const int before = reads;
    const auto all = artwork.loadAll({AppSticker::ghost, AppSticker::star, AppSticker::lichterkette}).result();
    EXPECT_EQ(reads, before + 1);  // only the ghost that failed before is read again
    // The keys come back in alphabetical order, not in the order of the request.
    EXPECT_EQ(all.keys(), QStringList({"ghost", "lichterkette", "star"}));
}

TEST(StickerArtwork, BundledAssetsLoad) {
    const StickerArt art = StickerArtwork::shared().load(AppSticker::great).result();
    ASSERT_TRUE(std::holds_alternative<VectorSticker>(art));
    EXPECT_TRUE(std::get<VectorSticker>(art).svg.contains(QStringLiteral("<svg")));
    const StickerArt garland = StickerArtwork::shared().load(AppSticker::wimpelkette).result();
    ASSERT_TRUE(std::holds_alternative<RasterSticker>(garland));
    // Holds whether the asset was scaled or was small enough to keep its bytes.
    EXPECT_LE(std::max(sizeOf(std::get<RasterSticker>(garland).bytes).width(),
                       sizeOf(std::get<RasterSticker>(garland).bytes).height()),
              512);
}
