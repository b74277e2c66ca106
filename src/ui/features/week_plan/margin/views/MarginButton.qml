import QtQuick
import QtQuick.Controls
import Mirvo

// "Kastrino öffnen": the header's button for the margin panel, with the number of open to-dos.
ToolButton {
    id: button
    objectName: "weekMarginButton"
    property int count: 0
    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: "Kastrino öffnen"
    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            text: "sticky_note_2"
            size: 22
            color: AppTheme.planner.ink
        }
        Rectangle {
            objectName: "weekMarginBadge"
            visible: button.count > 0
            x: parent.width / 2 + 2
            y: 2
            height: 16
            width: Math.max(16, badgeText.implicitWidth + 8)
            radius: 8
            color: AppTheme.colors.error
            Text {
                id: badgeText
                anchors.centerIn: parent
                text: button.count
                textFormat: Text.PlainText
                font.family: "Noto Sans"
                font.pixelSize: 10
                font.bold: true
                color: AppTheme.colors.onError
            }
        }
    }
    AppToolTip {
        visible: button.hovered
        text: "Kastrino öffnen"
    }
}
