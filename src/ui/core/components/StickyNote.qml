import QtQuick
import Mirvo

// A sticky note of the full width with a strip of tape 10 above its top edge, turned by `tilt`.
Item {
    id: note
    objectName: "stickyNote"
    default property alias content: column.data
    property color tapeColor: AppTheme.notebook.tape
    property real tilt: 0
    property real leftPadding: 22
    property real topPadding: 26
    property real rightPadding: 22
    property real bottomPadding: 20

    implicitHeight: column.implicitHeight + topPadding + bottomPadding
    rotation: note.tilt
    antialiasing: true

    BoxShadow {
        anchors.fill: parent
        blur: 16
        offsetY: 10
        color: AppTheme.notebook.stickyShadow
    }
    Rectangle {
        anchors.fill: parent
        color: AppTheme.notebook.stickyPaper
        // Smoothed edges only when turned: an upright note is then drawn opaque, without blending.
        antialiasing: note.tilt !== 0
    }
    Column {
        id: column
        x: note.leftPadding
        y: note.topPadding
        width: note.width - note.leftPadding - note.rightPadding
    }
    WashiTape {
        objectName: "stickyTape"
        color: note.tapeColor
        width: 92
        height: 22
        angle: 3
        anchors.horizontalCenter: parent.horizontalCenter
        y: -10
    }
}
