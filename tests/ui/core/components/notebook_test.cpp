/*
 * Checks the numbers behind the notebook look (holes, margin line, ruled lines, leader dots), the
 * band of ruling drawn around the view, and the reuse of painted pictures. The numbers come from
 * plain functions and need no window. The picture test counts calls of its paint function, and its
 * steps build on each other, as pictures painted earlier stay available to later calls.
 */
#include "ui/core/components/notebook.h"
#include "ui/core/components/picture_item.h"

#include <QPainter>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

TEST(NotebookNumbers, PunchedHoles) {
    struct Case {
        double height;
        int holes;
        int expected;
    };
    // Low paper gets fewer holes than asked for: none at 120, one at 121 and still one at 300, all
    // three at 500. Asking for none gives none.
    const Case cases[] = {{120, 3, 0}, {121, 3, 1}, {300, 3, 1}, {500, 3, 3}, {500, 2, 2}, {1000, 3, 3}, {500, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(notebook::holeCentres(600, c.height, 36, c.holes).size(), c.expected) << c.height << " " << c.holes;
    const auto three = notebook::holeCentres(600, 500, 36, 3);
    // Each hole sits in the middle of its equal share of the height: for three on 500 these are
    // about 83.3, 250 and 416.7.
    EXPECT_DOUBLE_EQ(three[0].y(), 500.0 / 3 * 0.5);
    EXPECT_DOUBLE_EQ(three[2].y(), 500.0 / 3 * 2.5);
    EXPECT_DOUBLE_EQ(notebook::holeCentres(600, 300, 36, 3).first().y(), 150);
    EXPECT_DOUBLE_EQ(three[0].x(), 15);
    // The distance from the left grows with the margin: 36 gives 15, so 72 gives 30.
    EXPECT_DOUBLE_EQ(notebook::holeCentres(600, 500, 72, 3)[0].x(), 30);
}

TEST(NotebookNumbers, MarginLineRuledLinesAndLeaders) {
    EXPECT_DOUBLE_EQ(notebook::marginLineX(800, 36, std::nullopt), 35);
    EXPECT_DOUBLE_EQ(notebook::marginLineX(800, 36, 220.0), 800 - 220 - 1);  // at the side column's edge
    const QList<double> lines = notebook::ruledLines(300, 56, 84);
    // The first line comes one spacing below the start, less half a pixel: 84 + 56 - 0.5 = 139.5.
    // A fourth at 307.5 would lie below the height of 300.
    EXPECT_EQ(lines, (QList<double>{139.5, 195.5, 251.5}));
    EXPECT_TRUE(notebook::ruledLines(300, 0, 84).isEmpty());
    EXPECT_EQ(notebook::leaderDots(20), (QList<double>{2, 8, 14}));
    // Dots start at 2 and follow every 6; one that would fall on the width itself is left out,
    // here the one at 14.
    EXPECT_EQ(notebook::leaderDots(14), (QList<double>{2, 8}));
}

// The ruling drawn for a band in view covers that band with a screen to spare on each side, and stays put
// while a scroll moves the band a little; without a band, all of it is drawn.
TEST(NotebookNumbers, RuledBandAroundTheView) {
    struct Case {
        double from, to;
    };
    for (const Case c : {Case{0, 800}, Case{1000, 1800}, Case{20000.5, 20744.5}, Case{-300, 400}}) {
        const auto [drawnFrom, drawnTo] = RuledLinesPainter::drawnBand(c.from, c.to);
        EXPECT_LE(drawnFrom, c.from - 1024) << c.from;
        EXPECT_GE(drawnTo, c.to + 1024) << c.to;
        // The upper bound keeps the drawn part near the view: at most 4096 more than the band,
        // however far down it lies.
        EXPECT_LE(drawnTo - drawnFrom, c.to - c.from + 4096) << c.from;
    }
    EXPECT_EQ(RuledLinesPainter::drawnBand(1000, 1800), RuledLinesPainter::drawnBand(1010, 1810));
    const auto all = RuledLinesPainter::drawnBand(-qInf(), qInf());
    EXPECT_TRUE(std::isinf(all.first) && all.first < 0 && std::isinf(all.second) && all.second > 0);
}

// A look is painted once per size and pixel ratio; one painted ahead is taken as it is, not painted again.
TEST(PictureItemCache, PaintsEachLookOnceAndTakesThoseReadyAhead) {
    int painted = 0;
    const auto paint = [&painted](QPainter* p, QSizeF size) {
        ++painted;
        p->fillRect(QRectF(QPointF(0, 0), size), Qt::red);
    };
    const QImage first = PictureItem::picture(u"test-look|1"_qs, QSizeF(20, 10), 1, paint);
    EXPECT_EQ(first.size(), QSize(20, 10));
    EXPECT_EQ(first.pixelColor(5, 5), QColor(Qt::red));
    // Equal cache keys mean the same image data was handed back, not an equal picture painted
    // again.
    EXPECT_EQ(PictureItem::picture(u"test-look|1"_qs, QSizeF(20, 10), 1, paint).cacheKey(), first.cacheKey());
    EXPECT_EQ(painted, 1);
    struct Case {
        const char* key;
        QSizeF size;
        qreal dpr;
        QSize pixels;
    };
    // Each case differs from the first picture in one thing only: key, width or pixel ratio. A
    // width of 20.5 is rounded up to 21 pixels, and ratio 2 doubles both sides.
    const Case others[] = {{"test-look|2", {20, 10}, 1, {20, 10}}, {"test-look|1", {20.5, 10}, 1, {21, 10}}, {"test-look|1", {20, 10}, 2, {40, 20}}};
    for (const Case& c : others) {
        const int before = painted;
        EXPECT_EQ(PictureItem::picture(QString::fromLatin1(c.key), c.size, c.dpr, paint).size(), c.pixels) << c.key;
        EXPECT_EQ(painted, before + 1) << c.key << " " << c.size.width() << " " << c.dpr;
    }

    // Painting ahead may run on a pool thread, so the counter is atomic, and the pool is waited
    // for before it is read.
    std::atomic<int> ahead = 0;
    PictureItem::prepare(u"test-look|ahead"_qs, QSizeF(8, 8), 1, [&ahead](QPainter* p, QSizeF size) {
        ++ahead;
        p->fillRect(QRectF(QPointF(0, 0), size), Qt::blue);
    });
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(ahead, 1);
    const int before = painted;
    // Blue proves the prepared picture was taken, since the paint function passed here would fill
    // it red.
    EXPECT_EQ(PictureItem::picture(u"test-look|ahead"_qs, QSizeF(8, 8), 1, paint).pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(painted, before);
}
