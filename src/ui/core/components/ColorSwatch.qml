import QtQuick
import QtQuick.Controls.Material
import Mirvo

// One round colour swatch; a selected one has a thick border and a white check mark.
Item {
    id: swatch
    property color color
    property bool selected: false
    property real size: 36
    property string tip: ""
    signal tapped()

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: swatch.color
        border.width: swatch.selected ? 3 : 1
        border.color: swatch.selected ? AppTheme.colors.onSurface : AppTheme.colors.outlineVariant
    }
    MaterialIcon {
        anchors.centerIn: parent
        visible: swatch.selected
        text: "\ue5ca"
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
        visible: area.containsMouse && swatch.tip.length > 0
        text: swatch.tip
        delay: 500
    }
}
