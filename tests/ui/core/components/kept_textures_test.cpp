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

// Textures made ahead are the ones an image shown later takes; they are made a share at a time, in order,
// take kept ones again without counting them, and never push out shown ones. Once one cannot be made (the
// atlas is full), the rest are dropped.
TEST(KeptTextures, MadeAheadAreTakenWhenShown) {
    int made = 0;
    bool room = true;
    const KeptTextures::Make make = [&](const QImage& image) -> QSGTexture* {
        if (!room) return nullptr;
        ++made;
        return new FakeTexture(image.size());
    };
    const QImage a = filled(Qt::red), b = filled(Qt::green), c = filled(Qt::blue), d = filled(Qt::black);
    KeptTextures kept(1000);  // two idle images of 400 bytes, not three
    const std::shared_ptr<QSGTexture> shownA = kept.texture(a, make);
    kept.addAhead({b, QImage(), c, d});
    EXPECT_TRUE(kept.makeAhead(400, make));  // b; c and d are left
    EXPECT_EQ(made, 2);
    EXPECT_FALSE(kept.makeAhead(10000, make));
    EXPECT_EQ(made, 4);
    EXPECT_FALSE(kept.hasAhead());
    EXPECT_EQ(kept.idleBytes(), 800);  // b, the least recently asked for, went
    const std::shared_ptr<QSGTexture> shownD = kept.texture(d, make);
    const std::shared_ptr<QSGTexture> shownC = kept.texture(QImage(c), make);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(kept.texture(a, make), shownA);

    kept.addAhead({a, c, d, b});  // all but b kept: one call takes them again and makes b
    EXPECT_FALSE(kept.makeAhead(1, make));
    EXPECT_EQ(made, 5);
    kept.texture(b, make);
    EXPECT_EQ(made, 5);

    const QImage e = filled(Qt::yellow), f = filled(Qt::cyan);
    kept.addAhead({e, f});
    room = false;
    EXPECT_FALSE(kept.makeAhead(10000, make));
    EXPECT_FALSE(kept.hasAhead());
    room = true;
    kept.texture(f, make);
    EXPECT_EQ(made, 6);  // f was dropped, not made

    // Wishes piling up past twice the idle room: the oldest go, the newest are made.
    const QImage g = filled(Qt::magenta), h = filled(Qt::gray);
    kept.addAhead({e, a, b, c, d, g, h});
    EXPECT_FALSE(kept.makeAhead(10000, make));
    EXPECT_EQ(made, 8);  // g and h: e and a, the oldest, were dropped; b, c and d are kept
    kept.texture(e, make);
    EXPECT_EQ(made, 9);
}

// A look keyed by what it shows is painted only when no texture of it is kept: painted again into another
// image (its painting no longer kept), it takes the texture made before; made ahead, it is found by its key.
TEST(KeptTextures, LooksAreFoundByTheirKeyWithoutTheirImages) {
    int made = 0, painted = 0;
    const KeptTextures::Make make = [&made](const QImage& image) {
        ++made;
        return new FakeTexture(image.size());
    };
    const auto paint = [&painted](QColor colour) {
        return [&painted, colour] {
            ++painted;
            return filled(colour);
        };
    };
    KeptTextures kept(1000);
    EXPECT_FALSE(kept.has(u"red"_qs));
    QSGTexture* const red = kept.texture(u"red"_qs, paint(Qt::red), make).get();  // shown, then idle
    EXPECT_TRUE(kept.has(u"red"_qs));
    EXPECT_EQ(kept.texture(u"red"_qs, paint(Qt::red), make).get(), red);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(made, 1);

    // The same pixels under an image's own key are another look.
    kept.texture(filled(Qt::red), make);
    EXPECT_EQ(made, 2);

    kept.addAhead(QList<KeptTextures::Keyed>{{u"red"_qs, filled(Qt::red)}, {u"blue"_qs, filled(Qt::blue)}});
    EXPECT_FALSE(kept.makeAhead(10000, make));
    EXPECT_EQ(made, 3);  // blue; red was kept (the image's own, asked for longest ago, went for it)
    EXPECT_TRUE(kept.has(u"blue"_qs));
    kept.texture(u"blue"_qs, paint(Qt::blue), make);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(made, 3);

    // A painting that gives nothing makes nothing and keeps nothing.
    EXPECT_FALSE(kept.texture(u"none"_qs, [] { return QImage(); }, make));
    EXPECT_FALSE(kept.has(u"none"_qs));

    kept.dropIdle();
    EXPECT_FALSE(kept.has(u"red"_qs));
    kept.texture(u"red"_qs, paint(Qt::red), make);
    EXPECT_EQ(painted, 2);
}
