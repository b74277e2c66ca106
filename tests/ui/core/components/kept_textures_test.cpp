#include "ui/core/components/kept_textures.h"

#include <QSGTexture>

#include <gtest/gtest.h>

namespace {

class FakeTexture : public QSGTexture {
public:
    explicit FakeTexture(QSize size) : size_(size) {}
    qint64 comparisonKey() const override { return qint64(quintptr(this)); }
    QSize textureSize() const override { return size_; }
    bool hasAlphaChannel() const override { return true; }
    bool hasMipmaps() const override { return false; }

private:
    QSize size_;
};

QImage filled(QColor colour) {
    QImage image(10, 10, QImage::Format_RGBA8888_Premultiplied);  // 400 bytes
    image.fill(colour);
    return image;
}

}  // namespace

// A texture is made once per image and taken again while shown or kept idle; a changed image gets its own.
// Of the idle ones, the least recently asked for go beyond the limit; shown ones stay whatever they take.
TEST(KeptTextures, TakenAgainUntilIdleOnesExceedTheLimit) {
    int made = 0;
    const KeptTextures::Make make = [&made](const QImage& image) {
        ++made;
        return new FakeTexture(image.size());
    };
    const QImage a = filled(Qt::red), b = filled(Qt::green), c = filled(Qt::blue), d = filled(Qt::black);
    {
        KeptTextures kept(1000);
        const std::shared_ptr<QSGTexture> shown = kept.texture(a, make);
        EXPECT_EQ(kept.texture(QImage(a), make), shown);  // a copy shares the data and its texture
        QImage changed = a;
        changed.setPixelColor(0, 0, Qt::white);
        EXPECT_NE(kept.texture(changed, make), shown);
        EXPECT_EQ(made, 2);
    }

    made = 0;
    KeptTextures kept(1000);  // two idle images of 400 bytes, not three
    QSGTexture* const firstA = kept.texture(a, make).get();
    kept.texture(b, make);
    EXPECT_EQ(kept.texture(a, make).get(), firstA);  // idle, kept
    std::shared_ptr<QSGTexture> shownC = kept.texture(c, make);
    QSGTexture* const firstC = shownC.get();
    const std::shared_ptr<QSGTexture> shownD = kept.texture(d, make);
    EXPECT_EQ(made, 4);
    shownC.reset();  // idle: c, a, b (the least recently asked for)
    EXPECT_EQ(kept.texture(d, make), shownD);
    EXPECT_EQ(kept.idleBytes(), 800);
    EXPECT_EQ(kept.texture(a, make).get(), firstA);
    EXPECT_EQ(kept.texture(c, make).get(), firstC);
    EXPECT_EQ(made, 4);
    kept.texture(b, make);
    EXPECT_EQ(made, 5);  // b went and is made again

    KeptTextures none(0);
    std::shared_ptr<QSGTexture> shownA = none.texture(a, make);
    const std::shared_ptr<QSGTexture> shownB = none.texture(b, make);
    EXPECT_EQ(none.texture(a, make), shownA);
    EXPECT_EQ(none.texture(b, make), shownB);
    EXPECT_EQ(made, 7);
    shownA.reset();
    EXPECT_EQ(none.texture(b, make), shownB);
    EXPECT_EQ(none.idleBytes(), 0);
    none.texture(a, make);
    EXPECT_EQ(made, 8);
}
