import QtQuick
import Qt5Compat.GraphicalEffects
import Mirvo

// The swatch for a colour of one's own: a sweep through the hues with a white plus.
Item {
    id: swatch
    property real size: 36
    property string tip: "Eigene Farbe …"
    signal tapped()

    width: size
    height: size

    ConicalGradient {
        anchors.fill: parent
        source: Rectangle {
            width: swatch.size
            height: swatch.size
            radius: swatch.size / 2
        }
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.hsva(0, 0.55, 0.95, 1) }
            GradientStop { position: 1 / 6; color: Qt.hsva(60 / 360, 0.55, 0.95, 1) }
            GradientStop { position: 2 / 6; color: Qt.hsva(120 / 360, 0.55, 0.95, 1) }
            GradientStop { position: 3 / 6; color: Qt.hsva(180 / 360, 0.55, 0.95, 1) }
            GradientStop { position: 4 / 6; color: Qt.hsva(240 / 360, 0.55, 0.95, 1) }
            GradientStop { position: 5 / 6; color: Qt.hsva(300 / 360, 0.55, 0.95, 1) }
            GradientStop { position: 1.0; color: Qt.hsva(1, 0.55, 0.95, 1) }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: AppTheme.colors.outlineVariant
    }
    MaterialIcon {
        anchors.centerIn: parent
        text: "\ue145"
        size: 18
        color: "white"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: swatch.tapped()
    }
    AppToolTip {
        visible: area.containsMouse
        text: swatch.tip
        delay: 500
    }
}
