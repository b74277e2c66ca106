/*
 * Checks the fly-out's geometry as pure functions, then opens real fly-outs on a small page. A
 * fly-out grows from an origin rectangle into a centred panel, driven by one progress value "a"
 * that runs from 0 to 1 and back when closing. The route tests measure an origin with
 * FlyOutOrigin, pass it to showFlyOut with a component, and read the picked value or null from the
 * future. Where a moment within the opening matters, the test stops the animation and sets "a"
 * itself.
 */
#include "qml_harness.h"

#include "ui/core/components/dialogs.h"
#include "ui/core/components/fly_out.h"
#include "ui/core/components/fly_out_geometry.h"

#include <QPointer>
#include <QQmlComponent>
#include <QTest>

#include <gtest/gtest.h>

TEST(FlyOutGeometry, CurvesOpeningAndClosing) {
    struct Case {
        double a, tOpen, tClose, o;
    };
    // The panel runs ahead of its content: at a = 0.5 it has covered 0.95 of the way while the
    // content is at 0.7532. The origin's weight is the rest to 1, here 0.2468, so one fades out as
    // the other fades in.
    const Case cases[] = {
        {0, 0, 0, 0},
        {0.25, 0.7728, 0.5533, 0},
        {0.5, 0.9506, 0.8547, 0.7532},
        {0.8, 0.9948, 0.9721, 1},
        {1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(flyOut::panelProgress(c.a, false), c.tOpen, 1e-3) << c.a;
        EXPECT_NEAR(flyOut::panelProgress(c.a, true), c.tClose, 1e-3) << c.a;
        EXPECT_NEAR(flyOut::contentOpacity(c.a), c.o, 1e-3) << c.a;
        EXPECT_NEAR(flyOut::originWeight(c.a), 1 - c.o, 1e-3) << c.a;
    }
    // The emphasized curve passes its midpoint, and closing eases in (slow at first, from the open side).
    EXPECT_NEAR(flyOut::easeInOutCubicEmphasized(0.166666), 0.4, 1e-6);
    // Closing runs "a" from 1 down to 0, so 0.9 is a tenth of the way in, and the panel has barely
    // begun to shrink.
    EXPECT_GT(flyOut::panelProgress(0.9, true), 0.98);
}

TEST(FlyOutGeometry, PanelSizeAndPlace) {
    // The width is the window's less 16 on both sides, held between 0 and 640: 31 − 32 stops at 0,
    // 100 − 32 is 68, 672 − 32 is exactly 640, and a wider window adds nothing.
    EXPECT_EQ(flyOut::targetRect({31, 800}).width(), 0);
    EXPECT_EQ(flyOut::targetRect({100, 800}).width(), 68);
    EXPECT_EQ(flyOut::targetRect({672, 800}).width(), 640);
    EXPECT_EQ(flyOut::targetRect({1400, 800}).width(), 640);
    const QRectF panel = flyOut::targetRect({1000, 800});
    EXPECT_EQ(panel, QRectF(180, 40, 640, 720));  // 0.9 × 800 is below 768; top 16 + (768 − 720) / 2
    // A short window: the safe area less 16 on every side wins over 0.9 of the height.
    EXPECT_EQ(flyOut::targetRect({1000, 200}), QRectF(180, 16, 640, 168));
    // 10 − 32 would be negative; the height stops at 0 so that no inverted rectangle comes out.
    EXPECT_EQ(flyOut::targetRect({1000, 10}).height(), 0);

    const QRectF origin(10, 500, 100, 40);
    EXPECT_EQ(flyOut::currentRect(origin, panel, 0), origin);
    EXPECT_EQ(flyOut::currentRect(origin, panel, 1), panel);
    // Each of x, y, width and height is interpolated by itself: (10 + 180) / 2 = 95, (500 + 40) /
    // 2 = 270, (100 + 640) / 2 = 370, (40 + 720) / 2 = 380.
    EXPECT_EQ(flyOut::currentRect(origin, panel, 0.5), QRectF(95, 270, 370, 380));
    // The radius moves from the origin's to 28 for the open panel: halfway from 6 that is 17.
    EXPECT_DOUBLE_EQ(flyOut::cornerRadius(6, 0.5), 17);
    EXPECT_DOUBLE_EQ(flyOut::cornerRadius(14, 1), 28);
}

TEST(FlyOutGeometry, HitsFollowTheRoundedShape) {
    // With radius 28 the top left arc has its centre at (128, 128). The point (102, 102) is about
    // 36.8 away from it and misses; (110, 110) is about 25.5 away and hits. (298, 198) is the same
    // miss mirrored at the bottom right.
    const QRectF r(100, 100, 200, 100);
    EXPECT_TRUE(flyOut::hitsRoundedRect(r, 28, {150, 150}));
    EXPECT_TRUE(flyOut::hitsRoundedRect(r, 28, {101, 150}));   // the straight left edge
    EXPECT_FALSE(flyOut::hitsRoundedRect(r, 28, {102, 102}));  // inside the corner's box, outside its arc
    EXPECT_TRUE(flyOut::hitsRoundedRect(r, 28, {110, 110}));   // within the arc
    EXPECT_FALSE(flyOut::hitsRoundedRect(r, 28, {298, 198}));
    EXPECT_FALSE(flyOut::hitsRoundedRect(r, 28, {99, 150}));
    EXPECT_TRUE(flyOut::hitsRoundedRect(r, 0, {100.5, 100.5}));
}

namespace {

// "picks" counts the clicks that reach the button, so a test can tell a swallowed tap from a
// delivered one. The button answers through host.pop, whose value ends up in the future. The
// picker is also exposed as a window property because C++ cannot look up a QML id that way.
const QByteArray kFlyOutPage = R"(
import QtQuick
import QtQuick.Controls.Material
import Mirvo

Window {
    width: 900
    height: 700
    visible: true
    property var result: "none"
    property int picks: 0

    Rectangle {
        objectName: "slot"
        x: 40; y: 500; width: 180; height: 60
        color: "transparent"
    }
    Item {
        objectName: "notLaidOut"
    }
    Component {
        id: picker
        Item {
            objectName: "picker"
            implicitHeight: 200
            property var host
            Button {
                objectName: "pick"
                anchors.centerIn: parent
                text: "Deutsch"
                onClicked: { picks++; host.pop("Deutsch") }
            }
        }
    }
    property Component pickerComponent: picker
}
)";

QPointF centreOf(QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); }

}  // namespace

TEST(FlyOut, OriginMeasuresOnlyLaidOutItems) {
    QmlHarness h(kFlyOutPage);
    ASSERT_TRUE(h.ok());
    const auto origin = FlyOutOrigin::emptySlot(h.find(QStringLiteral("slot")), 0.3);
    ASSERT_TRUE(origin.has_value());
    // The rectangle is in window coordinates and is a copy, so it stays usable after the item has
    // moved or gone.
    EXPECT_EQ(origin->rect, QRectF(40, 500, 180, 60));
    EXPECT_EQ(origin->radius, 14);
    EXPECT_EQ(origin->color.alpha(), 0);
    EXPECT_NEAR(origin->outline.alphaF(), 0.3, 0.01);
    EXPECT_FALSE(origin->hasAccent());
    // This item has no size. Like a null pointer or a hidden item, it gives no origin, since there
    // is nothing to grow out of.
    EXPECT_FALSE(FlyOutOrigin::of(h.find(QStringLiteral("notLaidOut")), Qt::white, 6).has_value());
    EXPECT_FALSE(FlyOutOrigin::of(nullptr, Qt::white, 6).has_value());
    auto* hidden = h.find(QStringLiteral("slot"));
    hidden->setVisible(false);
    EXPECT_FALSE(FlyOutOrigin::of(hidden, Qt::white, 6).has_value());
}

TEST(FlyOut, TapsWhileOpeningAreIgnoredAndTheBarrierClosesWithNull) {
    QmlHarness h(kFlyOutPage);
    ASSERT_TRUE(h.ok());
    auto* component = h.window()->property("pickerComponent").value<QQmlComponent*>();
    auto* slot = h.find(QStringLiteral("slot"));
    const auto origin = FlyOutOrigin::emptySlot(slot, 0.3);
    ASSERT_TRUE(origin);

    QFuture<QVariant> first = showFlyOut(slot, component, *origin);
    QQuickItem* pick = waitFor(h, QStringLiteral("pick"));
    ASSERT_TRUE(pick);
    // Held late in the opening, when the panel already covers the button.
    auto* route = h.find(QStringLiteral("flyOutRoute"));
    // Stopped before "a" is set, as a running animation would overwrite the 0.7 with its next
    // step.
    QMetaObject::invokeMethod(route->findChild<QObject*>(QStringLiteral("flyOutOpenAnimation")), "stop");
    route->setProperty("a", 0.7);
    QTest::qWait(50);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centreOf(pick).toPoint());
    EXPECT_EQ(h.window()->property("picks").toInt(), 0);
    EXPECT_FALSE(first.isFinished());
    // With the animation stopped nothing else brings "a" to 1. At 1 the fly-out counts as open,
    // and the same click now gets through.
    route->setProperty("a", 1.0);
    QTest::qWait(50);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centreOf(pick).toPoint());
    EXPECT_EQ(h.window()->property("picks").toInt(), 1);
    // Checked before the route has gone: the answer is due with the click and does not wait for
    // the closing animation.
    ASSERT_TRUE(first.isFinished());
    EXPECT_EQ(first.result().toString(), QStringLiteral("Deutsch"));
    ASSERT_TRUE(waitForGone(h, QStringLiteral("flyOutRoute")));

    QFuture<QVariant> second = showFlyOut(slot, component, *origin);
    ASSERT_TRUE(waitForSettled(h, QStringLiteral("flyOutRoute")));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(5, 5));  // the barrier, outside the panel
    ASSERT_TRUE(second.isFinished());
    // An invalid variant and a valid one holding null both pass as closed without a choice.
    EXPECT_FALSE(second.result().isValid() && !second.result().isNull());

    // Escape closes with null as well.
    ASSERT_TRUE(waitForGone(h, QStringLiteral("flyOutRoute")));
    QFuture<QVariant> third = showFlyOut(slot, component, *origin);
    ASSERT_TRUE(waitForSettled(h, QStringLiteral("flyOutRoute")));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(third.isFinished());
    EXPECT_TRUE(third.result().isNull());
}

TEST(FlyOut, OriginDestroyedWhileOpenCrashesNothingAndClosesIntoTheStoredRect) {
    QmlHarness h(kFlyOutPage);
    ASSERT_TRUE(h.ok());
    auto* component = h.window()->property("pickerComponent").value<QQmlComponent*>();
    // QPointers become null when their object is deleted. The slot is deleted by this test, the
    // route and its panel go when the fly-out has closed.
    QPointer<QQuickItem> slot = h.find(QStringLiteral("slot"));
    const auto origin = FlyOutOrigin::emptySlot(slot, 0.3);
    ASSERT_TRUE(origin);
    QFuture<QVariant> result = showFlyOut(slot, component, *origin);
    // The week was delivered again mid-animation.
    QPointer<QQuickItem> route = waitFor(h, QStringLiteral("flyOutRoute"));
    ASSERT_TRUE(route);
    // Above 0 the opening has begun, so the slot disappears while the panel is on its way.
    ASSERT_TRUE(waitUntil([&] { return route && route->property("a").toDouble() > 0; }));
    delete slot.data();
    ASSERT_TRUE(waitForSettled(h, QStringLiteral("flyOutRoute")));
    QPointer<QQuickItem> panel = h.find(QStringLiteral("flyOutPanel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->property("originRect").toRectF(), QRectF(40, 500, 180, 60));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    EXPECT_TRUE(result.isFinished());
    if (panel) { EXPECT_EQ(panel->property("originRect").toRectF(), QRectF(40, 500, 180, 60)); }  // closing into the stored place
    EXPECT_TRUE(waitForGone(h, QStringLiteral("flyOutRoute")));
}

TEST(FlyOut, WithoutAnOriginTheCallerGetsTheBottomSheet) {
    QmlHarness h(kFlyOutPage);
    ASSERT_TRUE(h.ok());
    auto* component = h.window()->property("pickerComponent").value<QQmlComponent*>();
    Dialogs dialogs;
    // Dialogs hands on a missing origin as an invalid QVariant, and its showFlyOut takes that as
    // the sign to open a bottom sheet.
    const QVariant origin = dialogs.emptySlotOrigin(h.find(QStringLiteral("notLaidOut")));
    EXPECT_FALSE(origin.isValid());
    dialogs.showFlyOut(h.find(QStringLiteral("slot")), component, origin);
    ASSERT_TRUE(waitForSettled(h, QStringLiteral("bottomSheetRoute")));
    EXPECT_FALSE(h.find(QStringLiteral("flyOutRoute")));
    auto* pick = h.find(QStringLiteral("pick"));
    ASSERT_TRUE(pick);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centreOf(pick).toPoint());
    // The same component works in the sheet without changes, and its button can be clicked there.
    EXPECT_EQ(h.window()->property("picks").toInt(), 1);
}
