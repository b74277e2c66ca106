import QtQuick
import Mirvo

// A dashed rounded outline painted over its content (dashes 5 long every 10).
Item {
    id: outline
    default property alias content: holder.data
    property color color: AppTheme.planner.outline
    property real radius: 7
    property real strokeWidth: 2
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
    DashedPainter {
        anchors.fill: parent
        color: outline.color
        radius: outline.radius
        strokeWidth: outline.strokeWidth
    }
}
