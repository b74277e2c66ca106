import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The actions of one timetable slot in the bottom sheet. Closes with {action} or null; the double
// period switch closes it too.
Column {
    id: sheet
    objectName: "slotSheet"
    property var host
    required property string title
    required property var entries

    width: parent ? parent.width : 360
    bottomPadding: 16

    Label {
        objectName: "slotSheetTitle"
        width: parent.width
        leftPadding: 24
        rightPadding: 24
        topPadding: 8
        bottomPadding: 8
        text: sheet.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 16
        font.weight: Font.Medium
        color: AppTheme.colors.onSurface
    }
    Repeater {
        model: sheet.entries
        delegate: MenuRow {
            id: row
            required property var modelData
            objectName: "slotAction:" + modelData.action
            width: sheet.width
            leftPadding: 24
            rightPadding: modelData.isSwitch ? 80 : 24
            text: modelData.label
            iconGlyph: modelData.icon
            secondLine: modelData.subtitle
            enabled: modelData.enabled
            onClicked: if (sheet.host) sheet.host.pop({ action: modelData.action })

            Switch {
                objectName: "slotDoubleSwitch"
                visible: row.modelData.isSwitch
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                checked: row.modelData.checked
                enabled: row.modelData.enabled
                onToggled: if (sheet.host) sheet.host.pop({ action: row.modelData.action })
            }
        }
    }
}
