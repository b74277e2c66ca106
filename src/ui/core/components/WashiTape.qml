import QtQuick
import Mirvo

// A strip of tape, its colour at 72 % opacity, turned about its centre. It never takes pointer
// input: taps reach what lies below.
Item {
    id: tape
    property color color: AppTheme.notebook.tape
    property real angle: 3
    enabled: false
    implicitWidth: 92
    implicitHeight: 22

    Rectangle {
        anchors.fill: parent
        rotation: tape.angle
        antialiasing: true
        color: Qt.rgba(tape.color.r, tape.color.g, tape.color.b, 0.72)
    }
}
