#include "../../core/components/qml_harness.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A block's lanes as the week page builds them: a repeater inside the lanes item, spare lanes at the end.
const QByteArray kLanes = R"(
import QtQuick
import Mirvo

Window {
    width: 400
    height: 300
    visible: true
    function addLane(name) { lanesModel.append({ name: name }) }
    ListModel {
        id: lanesModel
        ListElement { name: "a" }
        ListElement { name: "b" }
        ListElement { name: "spare" }
    }
    WeekLanes {
        id: lanes
        objectName: "lanes"
        width: 204
        height: 80
        spacing: 4
        count: 2
        Repeater {
            model: lanesModel
            delegate: Rectangle {
                required property string name
                objectName: "lane:" + name
                width: 7
                height: 7
            }
        }
    }
}
)";

}  // namespace

// The shown lanes share the width side by side at the full height, in the model's order, also after a
// resize, a new count or a lane added; the spare ones after them are left where they are.
TEST(WeekLanes, PlacesTheShownLanesInOrder) {
    QmlHarness h(kLanes);
    ASSERT_TRUE(h.ok());
    QQuickItem* lanes = h.find(u"lanes"_s);
    ASSERT_TRUE(lanes);
    const auto rect = [&](const QString& name) {
        QQuickItem* lane = h.find(u"lane:"_s + name);
        return lane ? QRectF(lane->position(), lane->size()) : QRectF(-1, -1, -1, -1);
    };
    EXPECT_EQ(rect(u"a"_s), QRectF(0, 0, 100, 80));
    EXPECT_EQ(rect(u"b"_s), QRectF(104, 0, 100, 80));
    EXPECT_EQ(rect(u"spare"_s), QRectF(0, 0, 7, 7));

    lanes->setSize({308, 60});
    EXPECT_EQ(rect(u"a"_s), QRectF(0, 0, 152, 60));
    EXPECT_EQ(rect(u"b"_s), QRectF(156, 0, 152, 60));

    lanes->setProperty("count", 3);
    EXPECT_EQ(rect(u"a"_s), QRectF(0, 0, 100, 60));
    EXPECT_EQ(rect(u"b"_s), QRectF(104, 0, 100, 60));
    EXPECT_EQ(rect(u"spare"_s), QRectF(208, 0, 100, 60));

    lanes->setProperty("count", 4);
    ASSERT_TRUE(QMetaObject::invokeMethod(h.window(), "addLane", Q_ARG(QVariant, u"d"_s)));
    EXPECT_EQ(rect(u"a"_s), QRectF(0, 0, 74, 60));
    EXPECT_EQ(rect(u"d"_s), QRectF(234, 0, 74, 60));
}
