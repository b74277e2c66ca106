import QtQuick
import Mirvo

// A flat button of a sheet: a glyph and a text over a pointer area, with a tint while pointed at or
// focused. It stands where a flat Material button would, at its measures (48 high, 8 to each side), and a
// sheet makes several with every node it shows: a Material button with its ripple costs many items more.
Item {
    id: button
    property string glyph: ""
    property string text: ""
    property color color: AppTheme.colors.primary
    property font font: Qt.font({ pixelSize: 14 })
    property bool textShown: true
    property string tooltip: ""  // shown while pointed at, when set
    property alias spacing: row.spacing
    readonly property bool hovered: area.containsMouse
    signal clicked()

    implicitWidth: Math.max(64, 16 + icon.width + (textShown ? row.spacing + label.implicitWidth : 0))
    implicitHeight: 48
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Keys.onSpacePressed: button.clicked()
    Keys.onReturnPressed: button.clicked()

    Rectangle {
        y: 6
        width: parent.width
        height: parent.height - 12
        radius: 2
        visible: area.containsMouse || area.pressed || button.activeFocus
        color: Qt.alpha(AppTheme.planner.ink, area.pressed ? 0.14 : 0.07)
    }
    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        MaterialIcon {
            id: icon
            text: button.glyph
            size: 18
            color: button.color
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            visible: button.textShown
            text: button.text
            textFormat: Text.PlainText
            color: button.color
            font: button.font
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    Loader {
        anchors.fill: parent
        active: button.tooltip.length > 0 && area.containsMouse
        sourceComponent: AppToolTip { visible: true; text: button.tooltip }
    }
}
