import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// Reminds of a copied entry, which can be pasted through the menu of a period.
Rectangle {
    id: strip
    required property WeekPlanPageModel model
    objectName: "clipboardStrip"
    visible: model.hasClip
    height: visible ? Math.max(text.implicitHeight + 16, 48) : 0
    color: AppTheme.planner.card
    Rectangle {
        width: parent.width
        height: 1
        color: AppTheme.colors.outlineVariant
    }
    MaterialIcon {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        text: "content_copy"
        size: 18
        color: AppTheme.planner.mutedInk
    }
    Text {
        id: text
        objectName: "clipboardText"
        anchors.left: icon.right
        anchors.leftMargin: 10
        anchors.right: clear.left
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        text: "<b>" + strip.model.clipText.replace(/&/g, "&amp;").replace(/</g, "&lt;") + "</b> · Einfügen über das Menü einer Stunde oder eines leeren Platzes"
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.family: "Noto Sans"
        font.pixelSize: 13
        color: AppTheme.planner.ink
    }
    ToolButton {
        id: clear
        objectName: "clipboardClear"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        contentItem: MaterialIcon {
            text: "close"
            size: 20
            color: AppTheme.planner.mutedInk
        }
        onClicked: strip.model.clearClipboard()
        AppToolTip {
            visible: clear.hovered
            text: "Zwischenablage leeren"
        }
    }
}
