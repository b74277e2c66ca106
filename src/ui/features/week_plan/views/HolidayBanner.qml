import QtQuick
import Mirvo

// The school holiday that covers the shown week.
Rectangle {
    id: root
    required property string name
    implicitHeight: 40
    radius: 14
    color: AppTheme.colors.surfaceContainerHighest
    Row {
        anchors.centerIn: parent
        spacing: 8
        width: Math.min(implicitWidth, root.width - 24)
        MaterialIcon {
            text: "beach_access"
            size: 18
            color: AppTheme.planner.mutedInk
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "holidayBanner"
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            width: Math.min(implicitWidth, root.width - 60)
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 18 }))
            color: AppTheme.planner.ink
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
