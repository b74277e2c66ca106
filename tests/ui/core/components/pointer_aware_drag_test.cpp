/*
 * Drives draggable cards in a scrolling list with synthetic mouse, key and touch events and checks
 * when a press becomes a drag, a click or a scroll. The page counts clicks, drops and ended drags
 * in window properties, which the tests read back along with each card's `dragging` state. Every
 * test loads a page of its own, so the counts start at zero. Within a test the order of events
 * matters, as later counts include the earlier gestures.
 */
#include "qml_harness.h"

#include "ui/core/components/pointer_aware_drag.h"

#include <QPointingDevice>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A list of draggable cards in a Flickable, and a drop target beside it.
const QByteArray kDragPage = R"(
import QtQuick
import Mirvo

Window {
    width: 700
    height: 500
    visible: true
    property int clicks: 0
    property int drops: 0
    property var droppedData: null
    property int ends: 0
    property bool lastAccepted: true

    Flickable {
        objectName: "list"
        x: 0; y: 0; width: 300; height: 500
        contentHeight: 2000
        Column {
            spacing: 10
            Repeater {
                model: 20
                PointerAwareDraggable {
                    objectName: "card" + index
                    required property int index
                    width: 280; height: 80
                    dragData: "entry-" + index
                    keys: ["entry"]
                    onDragEnded: (accepted, at) => { ends++; lastAccepted = accepted }
                    Rectangle {
                        anchors.fill: parent
                        color: "#ddeeff"
                        MouseArea {
                            anchors.fill: parent
                            onClicked: clicks++
                        }
                    }
                }
            }
        }
    }
    DropArea {
        objectName: "target"
        x: 400; y: 100; width: 200; height: 200
        keys: ["entry"]
        onDropped: (drop) => { drops++; droppedData = drop.source.dragData; drop.accept() }
    }
}
)";

// Turns a point on the item into whole window pixels, as the event functions want them. The result
// holds for where the item lies now, so it must be worked out again after a scroll.
QPoint at(QQuickItem* item, QPointF local) { return item->mapToScene(local).toPoint(); }

// The child item whose opacity shows whether the card looks dragged; the card's own opacity is not
// what the tests read.
QQuickItem* look(QQuickItem* card) { return card->findChild<QQuickItem*>(QStringLiteral("draggableLook")); }

bool dragging(QQuickItem* card) { return card->property("dragging").toBool(); }

}  // namespace

TEST(PointerAwareDrag, MouseStartsAfterMoreThanFourPixelsAndClicksStayClicks) {
    QmlHarness h(kDragPage);
    ASSERT_TRUE(h.ok());
    auto* card = h.find(QStringLiteral("card0"));
    ASSERT_TRUE(card);
    QWindow* w = h.window();

    // A plain click counts first, so that the count still being 1 at the end shows the drag added
    // none.
    QTest::mouseClick(w, Qt::LeftButton, {}, at(card, {50, 40}));
    EXPECT_EQ(h.window()->property("clicks").toInt(), 1);

    QTest::mousePress(w, Qt::LeftButton, {}, at(card, {50, 40}));
    // The moves end 2, 4 and 5 px from the press: the distance must exceed 4, so only the last one
    // starts the drag.
    QTest::mouseMove(w, at(card, {52, 40}));
    QTest::mouseMove(w, at(card, {54, 40}));  // 4 px from the press
    EXPECT_FALSE(dragging(card));
    QTest::mouseMove(w, at(card, {55, 40}));  // 5 px
    EXPECT_TRUE(dragging(card));
    EXPECT_EQ(card->property("pressPosition").toPointF(), QPointF(50, 40));  // it starts at the press
    auto* feedback = h.find(QStringLiteral("dragFeedback"));
    ASSERT_TRUE(feedback);
    // The pointer is 5 px right of the press, so the feedback's corner lies 5 px right of the
    // card's.
    EXPECT_EQ(feedback->position(), card->mapToScene({5, 0}));  // held at the grab point
    QTest::mouseRelease(w, Qt::LeftButton, {}, at(card, {55, 40}));
    EXPECT_FALSE(dragging(card));
    EXPECT_EQ(h.window()->property("clicks").toInt(), 1);  // a drag is no click
}

TEST(PointerAwareDrag, RightButtonNeverDrags) {
    QmlHarness h(kDragPage);
    ASSERT_TRUE(h.ok());
    auto* card = h.find(QStringLiteral("card1"));
    QWindow* w = h.window();
    QTest::mousePress(w, Qt::RightButton, {}, at(card, {50, 40}));
    // These moves go 30 and 70 px to the right, far past the distance that starts a drag with the
    // left button.
    QTest::mouseMove(w, at(card, {80, 40}));
    QTest::mouseMove(w, at(card, {120, 60}));
    EXPECT_FALSE(dragging(card));
    QTest::mouseRelease(w, Qt::RightButton, {}, at(card, {120, 60}));
    EXPECT_FALSE(h.find(QStringLiteral("dragFeedback")));
}

TEST(PointerAwareDrag, DropOnTargetHandsOverTheData) {
    QmlHarness h(kDragPage);
    ASSERT_TRUE(h.ok());
    auto* card = h.find(QStringLiteral("card2"));
    QWindow* w = h.window();
    QTest::mousePress(w, Qt::LeftButton, {}, at(card, {50, 40}));
    // Moves in steps of 40 px, so the drag starts on the way and enters the target like a real
    // one. The last x is 60 + 11 * 40 = 500, and (500, 200) is the middle of the target.
    for (int x = 60; x <= 500; x += 40) QTest::mouseMove(w, QPoint(x, 200));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(500, 200));
    EXPECT_EQ(h.window()->property("drops").toInt(), 1);
    // The page reads this from the drop's source, so it also shows that the dragged card itself
    // was handed over: `card2` carries "entry-2".
    EXPECT_EQ(h.window()->property("droppedData").toString(), QStringLiteral("entry-2"));
    EXPECT_TRUE(h.window()->property("lastAccepted").toBool());
}

TEST(PointerAwareDrag, DropOutsideOrEscapeLeavesEverythingAsItWas) {
    QmlHarness h(kDragPage);
    ASSERT_TRUE(h.ok());
    auto* card = h.find(QStringLiteral("card0"));
    QWindow* w = h.window();

    // Released where no target takes it.
    QTest::mousePress(w, Qt::LeftButton, {}, at(card, {50, 40}));
    // Ends at (380, 420), right of the list, which is 300 wide, and below the target, which ends
    // at y = 300.
    for (int x = 60; x <= 380; x += 40) QTest::mouseMove(w, QPoint(x, 420));
    EXPECT_TRUE(dragging(card));
    EXPECT_LT(look(card)->opacity(), 1);  // the source looks dragged
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(380, 420));
    EXPECT_EQ(h.window()->property("drops").toInt(), 0);
    // The property starts as true, so false here shows that the end of the drag was reported, and
    // as not accepted.
    EXPECT_FALSE(h.window()->property("lastAccepted").toBool());
    EXPECT_FALSE(h.find(QStringLiteral("dragFeedback")));
    EXPECT_EQ(look(card)->opacity(), 1);

    // Escape over the target: cancelled, nothing dropped, and the later release does nothing.
    QTest::mousePress(w, Qt::LeftButton, {}, at(card, {50, 40}));
    for (int x = 60; x <= 500; x += 40) QTest::mouseMove(w, QPoint(x, 200));
    EXPECT_TRUE(dragging(card));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(dragging(card));
    EXPECT_FALSE(h.find(QStringLiteral("dragFeedback")));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(500, 200));
    EXPECT_EQ(h.window()->property("drops").toInt(), 0);
    // One end for the release outside and one for Escape; the release after Escape must not add a
    // third.
    EXPECT_EQ(h.window()->property("ends").toInt(), 2);
    EXPECT_EQ(look(card)->opacity(), 1);
}

TEST(PointerAwareDrag, TouchDragsAfterAHoldAndAQuickSwipeScrolls) {
    QmlHarness h(kDragPage);
    ASSERT_TRUE(h.ok());
    QPointingDevice* screen = QTest::createTouchDevice();
    auto* list = h.find(QStringLiteral("list"));
    auto* card = h.find(QStringLiteral("card1"));
    QWindow* w = h.window();

    // A quick swipe up scrolls the list, and the card does not drag.
    QPoint p = at(card, {100, 40});
    // The swipe goes 120 px up in eight moves about 10 ms apart, too quick to count as a hold.
    QTest::touchEvent(w, screen).press(0, p);
    for (int i = 1; i <= 8; ++i) {
        QTest::qWait(10);
        QTest::touchEvent(w, screen).move(0, p - QPoint(0, 15 * i));
    }
    QTest::touchEvent(w, screen).release(0, p - QPoint(0, 120));
    EXPECT_FALSE(dragging(card));
    // Only a loose lower bound, as the list need not follow the finger for the full 120 px and may
    // run on after the release.
    EXPECT_GT(list->property("contentY").toDouble(), 20);
    // The next press is worked out from where the card lies now; were the list still moving, the
    // point would miss its place on the card.
    ASSERT_TRUE(waitUntil([&] { return !list->property("moving").toBool(); }));  // the flick has settled

    // Held for the delay, then moved: a drag.
    auto* second = h.find(QStringLiteral("card3"));
    p = at(second, {100, 40});
    QTest::touchEvent(w, screen).press(0, p);
    QTest::qWait(560);
    // Read after the hold and before the first move. The swipe has left the list away from its
    // top, so it would have room to follow the finger's 90 px down if the drag did not hold it.
    const double scrolled = list->property("contentY").toDouble();
    for (int i = 1; i <= 6; ++i) QTest::touchEvent(w, screen).move(0, p + QPoint(10 * i, 15 * i));
    EXPECT_TRUE(dragging(second));
    EXPECT_EQ(list->property("contentY").toDouble(), scrolled);  // the list kept still
    QTest::touchEvent(w, screen).release(0, p + QPoint(60, 90));
    EXPECT_FALSE(dragging(second));
}
