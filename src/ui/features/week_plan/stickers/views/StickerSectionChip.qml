import QtQuick
import Mirvo

// A choice chip of the sheet's section strip: icon and label, filled when it is the current section.
Rectangle {
    id: chip
    required property var section
    required property bool selected
    signal activated()
    objectName: "stickerChip:" + section.key
    height: 32
    width: row.implicitWidth + 20
    radius: 8
    color: selected ? AppTheme.colors.secondaryContainer : "transparent"
    border.width: selected ? 0 : 1
    border.color: AppTheme.colors.outline
    Accessible.role: Accessible.RadioButton
    Accessible.name: section.label
    Accessible.checked: selected

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        SectionIcon {
            anchors.verticalCenter: parent.verticalCenter
            section: chip.section
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.section.label
            font.family: "Noto Sans"
            font.pixelSize: 13
            color: chip.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.planner.ink
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.activated()
    }
}
