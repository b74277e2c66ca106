import QtQuick
import Mirvo

// The seeded sketched frame over its content (the same seed draws the same strokes everywhere).
Item {
    id: frame
    default property alias content: holder.data
    property color color: AppTheme.planner.ink
    property int seed: 0
    property real strokeWidth: 1.2
    // Looks likely to be shown next (seed, color, strokeWidth, height): their frames at this width are painted ahead.
    property var looksAhead: []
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
        looksAhead: frame.looksAhead
    }
}
