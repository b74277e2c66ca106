import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A menu entry 48 high: icon, label, an optional second line (why it is disabled) and a trailing
// check mark. `iconGlyph` is a glyph of the Material icon font ("\ue8ad" is the printer).
MenuItem {
    id: row
    property string iconGlyph: ""
    property color iconColor: AppTheme.colors.onSurfaceVariant
    property string secondLine: ""
    property bool checkedMark: false
    readonly property color inkColor: AppTheme.colors.onSurface

    implicitHeight: secondLine.length > 0 ? 56 : 48
    leftPadding: 12
    rightPadding: 12

    contentItem: Item {
        implicitWidth: icon.width + 12 + Math.max(label.implicitWidth, second.implicitWidth) + (check.visible ? 12 + check.width : 0)
        implicitHeight: 48

        MaterialIcon {
            id: icon
            objectName: "menuRowIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: row.iconGlyph.length > 0 ? 24 : 0
            visible: row.iconGlyph.length > 0
            text: row.iconGlyph
            size: 20
            color: row.iconColor
            opacity: row.enabled ? 1 : 0.38
        }
        Column {
            anchors.left: icon.right
            anchors.leftMargin: icon.visible ? 12 : 0
            anchors.right: check.visible ? check.left : parent.right
            anchors.rightMargin: check.visible ? 12 : 0
            anchors.verticalCenter: parent.verticalCenter
            Label {
                id: label
                objectName: "menuRowLabel"
                width: parent.width
                text: row.text
                elide: Text.ElideRight
                font.pixelSize: 14
                color: row.inkColor
                opacity: row.enabled ? 1 : 0.38
            }
            Label {
                id: second
                objectName: "menuRowSecondLine"
                visible: row.secondLine.length > 0
                width: parent.width
                text: row.secondLine
                elide: Text.ElideRight
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        MaterialIcon {
            id: check
            objectName: "menuRowCheck"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: row.checkedMark
            text: "\ue5ca"
            size: 20
            color: AppTheme.colors.primary
        }
    }
}
