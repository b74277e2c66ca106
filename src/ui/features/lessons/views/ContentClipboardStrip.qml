import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The clipped node and where it can go; nothing while the clipboard is empty.
Rectangle {
    id: strip
    objectName: "contentClipboardStrip"
    required property LessonsPageModel pageModel

    visible: pageModel.hasClip
    implicitHeight: visible ? Math.max(52, row.implicitHeight + 12) : 0
    color: AppTheme.planner.card

    Rectangle {
        width: parent.width
        height: 1
        color: AppTheme.planner.outline
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        spacing: 12
        MaterialIcon {
            text: strip.pageModel.clipCut ? "\ue14e" : "\ue14d"
            size: 18
            color: AppTheme.planner.mutedInk
        }
        Text {
            objectName: "clipStripText"
            Layout.fillWidth: true
            textFormat: Text.StyledText
            text: "<b>" + strip.escaped(strip.pageModel.clipTitle) + "</b> · " + strip.escaped(strip.pageModel.clipHint)
            color: AppTheme.planner.ink
            font.pixelSize: 14
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        ToolButton {
            objectName: "clipStripClear"
            contentItem: MaterialIcon { text: "\ue5cd"; size: 20; color: AppTheme.planner.mutedInk }
            onClicked: strip.pageModel.clearClip()
            AppToolTip { visible: parent.hovered; text: "Zwischenablage leeren" }
        }
    }

    function escaped(t) { return String(t).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") }
}
