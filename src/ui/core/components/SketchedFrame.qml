import QtQuick
import Mirvo

// The seeded sketched frame over its content (the same seed draws the same strokes everywhere).
Item {
    id: frame
    default property alias content: holder.data
    property color color: AppTheme.planner.ink
    property int seed: 0
    property real strokeWidth: 1.2
    // Seeds likely to be shown next: their frames at this size are painted ahead.
    property list<int> seedsAhead
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    SketchedFramePainter {
        anchors.fill: parent
        color: frame.color
        seed: frame.seed
        strokeWidth: frame.strokeWidth
        seedsAhead: frame.seedsAhead
    }
}
