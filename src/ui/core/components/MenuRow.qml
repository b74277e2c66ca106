import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A menu entry 48 high: icon, label, an optional second line (why it is disabled) and a trailing
// check mark. `iconGlyph` is a glyph of the Material icon font ("\ue8ad" is the printer). A switch
// (`tickItem`) shows a box in the icon's place instead, ticked while `checkedMark` holds. A label may
// take up to `labelLines` lines before it is cut.
MenuItem {
    id: row
    property string iconGlyph: ""
    property color iconColor: AppTheme.colors.onSurfaceVariant
    property string secondLine: ""
    property bool checkedMark: false
    property bool tickItem: false
    property int labelLines: 1
    readonly property color inkColor: AppTheme.colors.onSurface
    readonly property string shownGlyph: tickItem ? (checkedMark ? "check_box" : "check_box_outline_blank") : iconGlyph

    implicitHeight: Math.max(secondLine.length > 0 ? 56 : 48, lines.implicitHeight + 16)
    leftPadding: 12
    rightPadding: 12

    contentItem: Item {
        implicitWidth: icon.width + 12 + Math.max(label.implicitWidth, second.implicitWidth) + (check.visible ? 12 + check.width : 0)
        implicitHeight: 48

        MaterialIcon {
            id: icon
            objectName: "menuRowIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: row.shownGlyph.length > 0 ? 24 : 0
            visible: row.shownGlyph.length > 0
            text: row.shownGlyph
            size: 20
            color: row.tickItem && row.checkedMark ? AppTheme.colors.primary : row.iconColor
            opacity: row.enabled ? 1 : 0.38
        }
        Column {
            id: lines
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
                textFormat: Text.PlainText
                elide: Text.ElideRight
                wrapMode: row.labelLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: row.labelLines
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
                textFormat: Text.PlainText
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
            visible: row.checkedMark && !row.tickItem
            text: "\ue5ca"
            size: 20
            color: AppTheme.colors.primary
        }
    }
}
