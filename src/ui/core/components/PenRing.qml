import QtQuick
import Mirvo

// A seeded pen ring around a text (7 beside it, 5 above and below).
Item {
    id: ring
    property alias text: label.text
    property alias font: label.font
    property color textColor: AppTheme.planner.ink
    property color color: AppTheme.planner.ink
    property int seed: 0
    property real strokeWidth: 1.8
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 10

    Text {
        id: label
        x: 7
        y: 5
        textFormat: Text.PlainText
        color: ring.textColor
    }
    PenRingPainter {
        anchors.fill: parent
        color: ring.color
        seed: ring.seed
        strokeWidth: ring.strokeWidth
    }
}
