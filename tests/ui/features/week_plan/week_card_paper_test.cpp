#include "../../core/components/qml_harness.h"
#include "image_compare.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QByteArray kPapers = R"(
import QtQuick
import Mirvo

Window {
    width: 420
    height: 220
    visible: true
    color: "#305080"
    WeekCardPaper { objectName: "tall"; x: 10; y: 10; width: 120; height: 190; colour: "#fff8e0"; outline: "#a09080"; radius: 6; border: 1 }
    WeekCardPaper { objectName: "wide"; x: 140; y: 10; width: 150; height: 60; colour: "#fff8e0"; outline: "#a09080"; radius: 6; border: 1 }
    WeekCardPaper { objectName: "bar"; x: 140; y: 90; width: 150; height: 80; colour: "#e0f0ff"; outline: "#4060a0"; radius: 10; border: 0 }
    WeekCardPaper { objectName: "square"; x: 300; y: 10; width: 100; height: 100; colour: "#ffe0e0"; outline: "#802020"; radius: 0; border: 2 }
}
)";

// The card as a rounded rectangle painted whole onto the window's colour: the outline inside the bounds,
// the fill inside the outline.
QImage paintedWhole(QSize size, const QColor& window, const QColor& colour, const QColor& outline, double radius,
                    double border) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(window);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    QPainterPath inner;
    const double innerRadius = std::max(0.0, radius - border);
    inner.addRoundedRect(QRectF(border, border, size.width() - 2 * border, size.height() - 2 * border), innerRadius,
                         innerRadius);
    if (border > 0) p.fillPath(outer.subtracted(inner), outline);
    p.fillPath(border > 0 ? inner : outer, colour);
    return image;
}

// The largest difference between the card (and a pixel around it) in `shot` and its rounded rectangle
// painted whole.
int differenceFromPaintedWhole(const QImage& shot, QQuickItem* card) {
    const QRect at = card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).toRect();
    const QImage expected = paintedWhole(at.size(), QColor(0x30, 0x50, 0x80), card->property("colour").value<QColor>(),
                                         card->property("outline").value<QColor>(), card->property("radius").toDouble(),
                                         card->property("border").toDouble());
    // A pixel around the card too: the corners draw nothing outside it.
    const QRect around = at.adjusted(-1, -1, 1, 1);
    QImage expectedAround(around.size(), QImage::Format_ARGB32_Premultiplied);
    expectedAround.fill(QColor(0x30, 0x50, 0x80));
    {
        QPainter p(&expectedAround);
        p.drawImage(QPoint(1, 1), expected);
    }
    return largestDifference(shot.copy(around).convertToFormat(QImage::Format_ARGB32_Premultiplied), expectedAround);
}

}  // namespace

// Cards on whole pixels look like their rounded rectangle painted whole: each corner shows its own quarter
// of the corners picture (shared by the cards of one look), and nothing is drawn between the corners.
TEST(WeekCardPaper, LooksLikeTheRoundedRectanglePaintedWhole) {
    QmlHarness h(kPapers);
    ASSERT_TRUE(h.ok());
    const QImage shot = h.shot(QStringLiteral("week-card-papers"));
    if (h.window()->effectiveDevicePixelRatio() != 1) GTEST_SKIP() << "compared at a pixel ratio of 1";
    for (const char* name : {"tall", "wide", "bar", "square"}) {
        QQuickItem* card = h.find(QString::fromLatin1(name));
        ASSERT_TRUE(card) << name;
        EXPECT_LE(differenceFromPaintedWhole(shot, card), 3) << name;
    }
}

// Two cards of one look share their corners; one of them taking another look, and then the look of a
// third, changes its own corners only.
TEST(WeekCardPaper, ALookChangedOnOneCardLeavesTheOthersCorners) {
    QmlHarness h(kPapers);
    ASSERT_TRUE(h.ok());
    h.shot(QStringLiteral("week-card-papers-before"));
    if (h.window()->effectiveDevicePixelRatio() != 1) GTEST_SKIP() << "compared at a pixel ratio of 1";
    QQuickItem* wide = h.find(QStringLiteral("wide"));
    ASSERT_TRUE(wide);
    struct Look {
        const char* colour;
        const char* outline;
        double radius, border;
    };
    for (const Look& look : {Look{"#c0ffc0", "#206020", 8, 2}, Look{"#ffe0e0", "#802020", 0, 2}, Look{"#fff8e0", "#a09080", 6, 1}}) {
        wide->setProperty("colour", QColor(QString::fromLatin1(look.colour)));
        wide->setProperty("outline", QColor(QString::fromLatin1(look.outline)));
        wide->setProperty("radius", look.radius);
        wide->setProperty("border", look.border);
        const QImage shot = h.shot(QStringLiteral("week-card-papers-changed"));
        for (const char* name : {"tall", "wide", "bar", "square"})
            EXPECT_LE(differenceFromPaintedWhole(shot, h.find(QString::fromLatin1(name))), 3) << name << " after " << look.colour;
    }
}
