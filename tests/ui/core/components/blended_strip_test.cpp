#include "qml_harness.h"

#include "ui/core/components/blended_strip.h"
#include "ui/core/components/break_bar.h"
#include "ui/core/theme/theme_data.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Two cards side by side with a gap, a hidden third lane, and the strip across all of them.
const QByteArray kScene = R"(
import QtQuick
import Mirvo

Window {
    width: 400
    height: 120
    visible: true
    color: "#6b8e23"
    Row {
        id: lanes
        objectName: "lanes"
        x: 20
        y: 20
        height: 80
        spacing: 10
        Rectangle { objectName: "laneA"; width: 150; height: 80; color: "white" }
        Rectangle { objectName: "laneB"; width: 100; height: 80; color: "white" }
        Rectangle { objectName: "laneC"; width: 60; height: 80; color: "white"; visible: false }
    }
    BlendedStrip {
        objectName: "strip"
        x: 20
        y: 53
        width: 340
        height: 14
        backdrop: lanes
    }
}
)";

// The reference: QPainter's own multiply and screen composition of the colour over the card.
QColor composed(const QColor& card, const QColor& tint, BlendedStrip::Mode mode, double opacity) {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(card);
    QPainter p(&image);
    p.setOpacity(opacity);
    p.setCompositionMode(mode == BlendedStrip::Screen ? QPainter::CompositionMode_Screen
                                                      : QPainter::CompositionMode_Multiply);
    p.fillRect(image.rect(), tint);
    p.end();
    return image.pixelColor(0, 0);
}

int distance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

}  // namespace

// The strip over a card in every planner theme (multiply on light ones, screen on dark ones), with the
// theme's own card and strip colours, and translucent colours and a faded item: the frame's blending
// gives what compositing the colour onto the card gives.
TEST(BlendedStrip, LaysItsColourOntoTheCardAsTheBlendModeDoes) {
    QmlHarness h(kScene);
    ASSERT_TRUE(h.ok());
    QQuickItem* strip = h.find(QStringLiteral("strip"));
    QQuickItem* lane = h.find(QStringLiteral("laneA"));
    ASSERT_TRUE(strip && lane);

    struct Case {
        QString what;
        QColor card, tint;
        BlendedStrip::Mode mode;
        double opacity = 1;
    };
    QList<Case> cases;
    for (const PlannerTheme* planner : PlannerTheme::all()) {
        const ThemeData theme = AppTheme::forPlanner(*planner);
        const auto mode = planner->isDark ? BlendedStrip::Screen : BlendedStrip::Multiply;
        for (bool duty : {false, true})
            cases.append({planner->key + (duty ? QStringLiteral(" duty") : QStringLiteral(" plain")), theme.planner.card(),
                          breakBar::stripFill(theme, duty), mode});
    }
    cases.append({QStringLiteral("translucent multiply"), QColor(0xf4, 0xe8, 0xc8), QColor(40, 90, 200, 102), BlendedStrip::Multiply});
    cases.append({QStringLiteral("translucent screen"), QColor(0x2a, 0x2c, 0x33), QColor(220, 150, 60, 140), BlendedStrip::Screen});
    cases.append({QStringLiteral("faded multiply"), QColor(0xf4, 0xe8, 0xc8), QColor(40, 90, 200), BlendedStrip::Multiply, 0.4});
    cases.append({QStringLiteral("faded screen"), QColor(0x2a, 0x2c, 0x33), QColor(220, 150, 60), BlendedStrip::Screen, 0.4});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        lane->setProperty("color", c.card);
        strip->setProperty("color", c.tint);
        strip->setProperty("mode", int(c.mode));
        strip->setOpacity(c.opacity);
        const QImage shot = h.shot(QStringLiteral("blended-strip"));
        const QColor want = composed(c.card, c.tint, c.mode, c.opacity);
        for (const QPoint at : {QPoint(21, 53), QPoint(90, 60), QPoint(169, 66)})
            EXPECT_LE(distance(shot.pixelColor(at), want), 2)
                << at.x() << "," << at.y() << ": " << shot.pixelColor(at).name().toStdString() << ", want "
                << want.name().toStdString();
        // Only the strip's own rows change.
        EXPECT_EQ(distance(shot.pixelColor(90, 52), c.card), 0);
        EXPECT_EQ(distance(shot.pixelColor(90, 67), c.card), 0);
    }
}

// Gaps between the cards and hidden lanes stay as they are, and the strip follows the lanes as they
// show, hide and change their width.
TEST(BlendedStrip, CoversOnlyTheBackdropsShownChildren) {
    QmlHarness h(kScene);
    ASSERT_TRUE(h.ok());
    QQuickItem* strip = h.find(QStringLiteral("strip"));
    QQuickItem* laneB = h.find(QStringLiteral("laneB"));
    QQuickItem* laneC = h.find(QStringLiteral("laneC"));
    ASSERT_TRUE(strip && laneB && laneC);
    const QColor page(0x6b, 0x8e, 0x23), white(Qt::white), tint(200, 100, 50);
    strip->setProperty("color", tint);
    const QColor tinted = composed(white, tint, BlendedStrip::Multiply, 1);
    const auto at = [&](int x) { return h.shot(QStringLiteral("blended-strip-lanes")).pixelColor(x, 60); };
    const auto near = [](const QColor& a, const QColor& b) { return distance(a, b) <= 2; };

    // Lanes at 20–170 and 180–280; the hidden one would be at 290–350.
    EXPECT_TRUE(near(at(100), tinted));
    EXPECT_EQ(distance(at(175), page), 0);   // the gap
    EXPECT_TRUE(near(at(230), tinted));
    EXPECT_EQ(distance(at(320), page), 0);   // the hidden lane

    laneC->setVisible(true);
    EXPECT_TRUE(near(at(320), tinted));
    laneB->setVisible(false);   // the third lane moves up to 180–240
    EXPECT_TRUE(near(at(230), tinted));
    EXPECT_EQ(distance(at(260), page), 0);
    laneC->setWidth(100);
    EXPECT_TRUE(near(at(260), tinted));
    EXPECT_EQ(distance(at(285), page), 0);   // past the lane, still under the strip
}
