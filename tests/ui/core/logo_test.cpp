/*
 * Paints the logo into pictures in memory and reads single pixels back, compares the splash
 * timeline with a table of values, and collects the font licences from their registry. The pixel
 * tests share two helpers, one that paints on a transparent picture and one that compares a pixel
 * with a colour. The pictures are also saved as test artifacts, to be looked at.
 */
#include "ui/core/font_licenses.h"
#include "ui/core/logo/logo_painting.h"
#include "platform/licenses/license_registry.h"
#include "ui/core/app_setup.h"
#include "temp_dir.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <gtest/gtest.h>

namespace {

// The fill is needed: a new QImage holds undefined pixels, and the clipped corner of the mark is
// recognised by its alpha of 0.
QImage render(int w, int h, const std::function<void(QPainter&)>& paint) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    return image;
}

// The tolerance applies to red, green and blue separately. Alpha must be exactly 255, so a pixel
// blended with the transparent ground fails whatever its colour.
bool near(QRgb a, const QColor& b, int tolerance = 8) {
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance && qAbs(qBlue(a) - b.blue()) <= tolerance &&
           qAlpha(a) == 255;
}

}  // namespace

TEST(Logo, StarPathCorners) {
    const QPainterPath star = logo::starPath(1.584, 3.528);
    ASSERT_EQ(star.elementCount(), 11);  // ten corners and the closing line
    for (int k = 0; k < 10; ++k) {
        // With y pointing down, -90 degrees is straight up, so corner 0 at -98 lies up and to the
        // left. Even corners are the points at 3.528, odd ones the notches at 1.584; corner 5, at
        // 82 degrees, is a notch.
        const double angle = qDegreesToRadians(36.0 * k - 98.0);
        const double r = k % 2 == 0 ? 3.528 : 1.584;
        EXPECT_NEAR(star.elementAt(k).x, std::cos(angle) * r, 1e-9) << k;
        EXPECT_NEAR(star.elementAt(k).y, std::sin(angle) * r, 1e-9) << k;
    }
    // The top point leans 8 degrees left of vertical.
    EXPECT_LT(star.elementAt(0).x, 0);
    // Both signs are turned so that the angle counts from straight up towards the left:
    // atan2(0.491, 3.494) is 8 degrees.
    EXPECT_NEAR(qRadiansToDegrees(std::atan2(-star.elementAt(0).x, -star.elementAt(0).y)), 8.0, 1e-9);
}

TEST(Logo, MarkAtThirtySix) {
    prepareApplication();
    const QImage mark = render(36, 36, [](QPainter& p) { logo::paintMark(p, 36); });
    mark.save(testArtifactsDir() + QStringLiteral("/logo-mark-36.png"));
    render(256, 256, [](QPainter& p) { logo::paintMark(p, 256); }).save(testArtifactsDir() + QStringLiteral("/logo-mark-256.png"));
    EXPECT_EQ(qAlpha(mark.pixel(0, 0)), 0);          // the corner radius 7.92 clips the corner
    EXPECT_TRUE(near(mark.pixel(2, 18), logo::kRed)); // the red ground
    // The line covers x from 24.192 to 25.488, so about four fifths of pixel 24; the rest is red,
    // hence the wide tolerance. Pixel 26 is already past it.
    EXPECT_TRUE(near(mark.pixel(24, 30), logo::kCream, 40));  // margin line centred at 24.84, 1.296 wide
    EXPECT_TRUE(near(mark.pixel(26, 30), logo::kRed));
    EXPECT_TRUE(near(mark.pixel(30, 11), logo::kPeach, 30));   // star centred at (30.42, 10.8)
    EXPECT_TRUE(near(mark.pixel(30, 17), logo::kRed));         // outer radius 3.528
}

TEST(Logo, SplashPictureAndTimeline) {
    prepareApplication();
    EXPECT_EQ(logo::splashFontSize(200, 800), 48);
    EXPECT_EQ(logo::splashFontSize(1600, 1000), 128);
    EXPECT_NEAR(logo::splashFontSize(1280, 500), 85, 1e-9);

    struct Case {
        double t, margin, word, star, fade;
    };
    // The margin line is complete at 0.3, the star passes its full size by 0.6 and has settled at
    // 0.75, and the fade is still 0 at 0.8.
    const std::vector<Case> cases = {
        {0.0, 0, 0, 0, 0},   {0.15, 0.5, 0, 0, 0}, {0.3, 1, 0.7037, 0, 0}, {0.6, 1, 1, 1.125, 0},
        {0.75, 1, 1, 1, 0},  {0.8, 1, 1, 1, 0},    {0.9, 1, 1, 1, 0.3153},  {1.0, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        const logo::SplashFrame f = logo::splashFrameAt(c.t);
        EXPECT_NEAR(f.picture.marginLine, c.margin, 1e-3) << c.t;
        EXPECT_NEAR(f.picture.word, c.word, 1e-3) << c.t;
        EXPECT_NEAR(f.picture.starScale, c.star, 1e-2) << c.t;
        EXPECT_NEAR(f.fade, c.fade, 1e-3) << c.t;
    }
    // The elastic star overshoots before it settles.
    double most = 0;
    for (double t = 0.55; t <= 0.75; t += 0.005) most = qMax(most, logo::splashFrameAt(t).picture.starScale);
    EXPECT_GT(most, 1.05);

    const QImage full = render(800, 500, [](QPainter& p) { logo::paintSplash(p, 800, 500, {1, 1, 1}); });
    full.save(testArtifactsDir() + QStringLiteral("/splash-picture.png"));
    EXPECT_TRUE(near(full.pixel(5, 5), logo::kRed));
    const double s = logo::splashFontSize(800, 500);
    const auto word = logo::letteredText(QStringLiteral("kastrino"), s);
    // Word, gap and star form one centred group, 1.2 font sizes wider than the word. With a word
    // 400 wide and a size of 80, x0 is (800 - 400 - 96) / 2 = 152, the line is at 588 and the star
    // at (618, 227.6).
    const double x0 = (800 - word.box.width() - 1.2 * s) / 2;
    const double lineX = x0 + word.box.width() + 0.45 * s;
    EXPECT_TRUE(near(full.pixel(int(lineX), 5), logo::kCream));   // the margin line runs from the top
    EXPECT_TRUE(near(full.pixel(int(lineX), 495), logo::kCream)); // to the bottom
    const QPointF star(lineX + 0.375 * s, (500 - s) / 2 + 0.22 * s);
    EXPECT_TRUE(near(full.pixel(star.toPoint()), logo::kPeach));

    // With all three parts at 0 the same points must show the bare ground, which proves that the
    // pixels above came from the line and the star.
    const QImage start = render(800, 500, [](QPainter& p) { logo::paintSplash(p, 800, 500, {0, 0, 0}); });
    EXPECT_TRUE(near(start.pixel(int(lineX), 5), logo::kRed));
    EXPECT_TRUE(near(start.pixel(star.toPoint()), logo::kRed));
}

TEST(FontLicenses, SixFamiliesInOrderCollectedLazily) {
    // The registry is shared by the whole process: emptied first so that entries of other tests
    // are not counted, and again at the end so that these do not stay behind.
    LicenseRegistry::clearForTests();
    registerFontLicenses();
    const QList<LicenseEntry> all = LicenseRegistry::collect();
    ASSERT_EQ(all.size(), 6);
    QStringList families;
    for (const auto& e : all) {
        families << e.packages;
        EXPECT_TRUE(e.text.contains(QStringLiteral("SIL OPEN FONT LICENSE"), Qt::CaseInsensitive)) << e.packages.join(QString()).toStdString();
        EXPECT_TRUE(e.text.contains(QLatin1Char('\n')));
    }
    EXPECT_EQ(families, QStringList({"Archivo Black", "Caveat", "Creepster", "Griffy", "Noto Sans", "Patrick Hand"}));
    EXPECT_EQ(LicenseRegistry::collect(2).size(), 2);  // the collector stops when no more are wanted
    LicenseRegistry::clearForTests();
}
