/*
 * Pins down what a subject card shows and how it is drawn: the text of a lesson's placement, the
 * radius, fill and font taken from a theme, and the marks painted from a seed. Most checks compare
 * plain return values; the marks are painted into images and compared by pixels.
 * SubjectMark::image also shares its images between equal requests, which the last test observes
 * through their cache keys.
 */
#include "qml_harness.h"

#include "domain/hand_drawn.h"
#include "l10n/app_localizations.h"
#include "platform/time/date_time.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/components/subject_card.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PlacementLabel, PeriodTextsAndWeekday) {
    struct Case {
        int week;
        QDate date;
        int position;
        bool isDouble;
        QString expected;
    };
    // Positions count from 0 and the text from 1: position 5 gives "6.", and as a double lesson
    // "6.–7.". The weekday follows from the date, 17 March 2025 being a Monday.
    const Case cases[] = {
        {12, {2025, 3, 17}, 0, false, QStringLiteral("KW 12 · Mo, 1. Stunde")},
        {12, {2025, 3, 21}, 5, true, QStringLiteral("KW 12 · Fr, 6.–7. Stunde")},
        {3, {2025, 1, 15}, 2, true, QStringLiteral("KW 3 · Mi, 3.–4. Stunde")},
    };
    for (const Case& c : cases) {
        LessonPlacement p;
        p.week = c.week;
        p.date = DateTime::utcMidnight(c.date);
        p.position = c.position;
        p.isDouble = c.isDouble;
        EXPECT_EQ(placementLabel(AppLocalizations::of(), p), c.expected);
    }
}

TEST(SubjectCardNumbers, RadiusFillAndHighlighterAlphasPerTheme) {
    for (const PlannerTheme* theme : PlannerTheme::all()) {
        const PlannerColors colors(*theme);
        EXPECT_EQ(subjectCard::radius(*theme), theme->squareCorners ? 0 : 6) << theme->key.toStdString();
        EXPECT_EQ(subjectCard::fill(colors, false).alpha(), 255);
        // The tolerance is a little more than one step of an 8-bit alpha (1/255, about 0.004), so
        // rounding does not matter.
        EXPECT_NEAR(subjectCard::fill(colors, true).alphaF(), 0.85, 0.005);
        // A colour passed in wins: it comes back unchanged and opaque, even with the flag that
        // otherwise gives 0.85.
        EXPECT_EQ(subjectCard::fill(colors, true, QColor(0xFF112233)), QColor(0xFF112233));
    }
    // Keeps the loop above meaningful: without a theme with square corners, the radius 0 would go
    // unchecked.
    EXPECT_TRUE(std::any_of(PlannerTheme::all().begin(), PlannerTheme::all().end(),
                            [](const PlannerTheme* t) { return t->squareCorners; }));
    EXPECT_DOUBLE_EQ(subjectCard::highlighterBandAlpha(false), 0.28);
    EXPECT_DOUBLE_EQ(subjectCard::highlighterStrokeAlpha(false), 0.10);
    EXPECT_DOUBLE_EQ(subjectCard::highlighterBandAlpha(true), 0.45);
    EXPECT_DOUBLE_EQ(subjectCard::highlighterStrokeAlpha(true), 0.14);

    const QFont style = subjectCard::subjectStyle(AppTheme::light());
    EXPECT_EQ(style.weight(), QFont::Bold);
    EXPECT_EQ(style.families().value(0), PlannerColors().accentFamily());
    EXPECT_EQ(style.pixelSize(), qRound(16 * PlannerTheme::classic().accentScale));
}

TEST(SubjectCardNumbers, HandPathAndMarksAreSeeded) {
    EXPECT_TRUE(handPath({}).isEmpty());
    // Three elements are one move and two straight lines. A closed path would have a further line
    // and end back at (0, 0).
    const QPainterPath open = handPath({{0, 0}, {10, 0}, {10, 5}});
    EXPECT_EQ(open.elementCount(), 3);
    EXPECT_EQ(open.currentPosition(), QPointF(10, 5));  // left open

    // Each call paints on a fresh clear image, so equal pixels from two calls mean that the seed
    // alone settles the random look.
    auto paint = [](qint64 seed) {
        QImage image(120, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        SubjectMark::paintHighlighter(p, image.size(), QColor(0xFF4F7FD4), seed, false);
        return image;
    };
    const qint64 a = stableHash(QStringLiteral("entry-a"));
    EXPECT_EQ(paint(a), paint(a));
    EXPECT_NE(paint(a), paint(stableHash(QStringLiteral("entry-b"))));
    // The band is translucent at 0.28 where it is solid.
    int most = 0;
    const QImage band = paint(a);
    // Takes the strongest alpha along row 12, the middle of the 24 pixel height, since single
    // pixels may lie where the band is fainter. 0.28 * 255 is about 71, so 42 to 101 passes.
    for (int x = 0; x < band.width(); ++x) most = qMax(most, qAlpha(band.pixel(x, 12)));
    EXPECT_NEAR(most, 0.28 * 255, 30);
}

// Cards share a mark's image only when it would look the same.
TEST(SubjectCardNumbers, MarkImagesAreSharedOnlyForEqualLooks) {
    const QColor blue(0xFF4F7FD4);
    // The defaults describe one base look, so that each entry of `differing` below departs from it
    // in a single argument.
    const auto image = [&](const QString& kind, qint64 seed, const QColor& color = QColor(0xFF4F7FD4), bool dark = false,
                           double radius = 6, QSizeF size = {120, 24}, double ratio = 1) {
        return SubjectMark::image(kind, size, color, seed, dark, radius, ratio);
    };
    const QImage highlighter = image(u"highlighter"_s, 7);
    // Equal cache keys mean the same image data, not just equal pixels: the second request must
    // not paint again.
    EXPECT_EQ(highlighter.cacheKey(), image(u"highlighter"_s, 7).cacheKey());
    const QImage differing[] = {image(u"highlighter"_s, 8), image(u"highlighter"_s, 7, QColor(0xFFD44F4F)),
                                image(u"highlighter"_s, 7, blue, true), image(u"highlighter"_s, 7, blue, false, 6, {121, 24}),
                                image(u"drip"_s, 7), image(u"bar"_s, 7)};
    for (const QImage& other : differing) {
        // Both are needed: a new key shows that the image is not shared, different pixels that the
        // argument really changes the look and belongs in the comparison.
        EXPECT_NE(other.cacheKey(), highlighter.cacheKey());
        EXPECT_NE(other, highlighter);
    }
    // The bar is one rounded strip whatever the seed; its radius counts.
    EXPECT_EQ(image(u"bar"_s, 1).cacheKey(), image(u"bar"_s, 2).cacheKey());
    // Radius 0 against the default 6 changes the corner pixels; the middle of the strip, checked
    // next, is opaque.
    EXPECT_NE(image(u"bar"_s, 1), image(u"bar"_s, 1, blue, false, 0));
    EXPECT_EQ(qAlpha(image(u"bar"_s, 1).pixel(60, 12)), 255);
    // Painted at the display's pixel ratio.
    const QImage sharp = image(u"highlighter"_s, 7, blue, false, 6, {120, 24}, 2);
    // The size counts device pixels, 120 x 24 times 2, while the ratio set on the image keeps it
    // at 120 x 24 when drawn.
    EXPECT_EQ(sharp.size(), QSize(240, 48));
    EXPECT_EQ(sharp.devicePixelRatio(), 2);
}
