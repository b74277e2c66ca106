import QtQuick
import Mirvo

// One section in the wide panel's index: its icon and label; the current one is filled and marked.
Item {
    id: tab
    required property var section
    required property bool selected
    signal activated()
    objectName: "stickerTab:" + section.key
    height: 44
    Accessible.role: Accessible.PageTab
    Accessible.name: section.label

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 8
        color: tab.selected ? AppTheme.colors.surface : (mouse.containsMouse ? Qt.rgba(0, 0, 0, 0.04) : "transparent")
        radius: 10
        // Right corners stay square against the list.
        Rectangle {
            anchors.right: parent.right
            width: 10
            height: parent.height
            color: parent.color
        }
        Rectangle {
            visible: tab.selected
            width: 3
            height: parent.height
            radius: 1.5
            color: AppTheme.colors.primary
        }
    }
    SectionIcon {
        id: icon
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        section: tab.section
    }
    Text {
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: tab.section.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: "Noto Sans"
        font.pixelSize: 14
        font.bold: tab.selected
        color: tab.selected ? AppTheme.planner.ink : AppTheme.planner.mutedInk
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tab.activated()
    }
}
