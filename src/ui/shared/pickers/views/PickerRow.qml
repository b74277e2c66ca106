import QtQuick
import QtQuick.Controls.Material
import Mirvo

// One row of a picker list: a coloured dot or an icon, a text (plain, never markup), an optional
// small trailing text and trailing children (buttons). Tapped with the mouse, or Enter/Space on focus.
ItemDelegate {
    id: row
    default property alias trailing: trailingRow.data
    property var dot: undefined        // ARGB number, null (the theme's outline-variant) or undefined (no dot)
    property string glyph: ""
    property real glyphSize: 22
    property string trailingText: ""
    property int maxLines: 2  // a long title wraps rather than being cut in the narrow columns
    property bool dimmed: false
    signal tapped()

    implicitHeight: Math.max(48, label.implicitHeight + 16)
    leftPadding: 24
    rightPadding: 12
    onClicked: row.tapped()

    contentItem: Item {
        implicitHeight: label.implicitHeight
        Rectangle {
            id: dotItem
            visible: row.dot !== undefined && row.glyph.length === 0
            width: 16
            height: 16
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: row.dot === null || row.dot === undefined ? AppTheme.colors.outlineVariant : ColorPickers.toColor(row.dot)
            opacity: row.dimmed ? 0.35 : 1
        }
        MaterialIcon {
            id: icon
            visible: row.glyph.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 22
            text: row.glyph
            size: row.glyphSize
            color: AppTheme.colors.onSurfaceVariant
        }
        Label {
            id: label
            anchors.left: parent.left
            anchors.leftMargin: dotItem.visible || icon.visible ? 36 : 0
            anchors.right: trailingLabel.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            textFormat: Text.PlainText
            // Lines break between words only; a word wider than the line ("Sachunterricht" in a narrow
            // column) keeps the title on one line, elided, instead of splitting the word.
            readonly property bool wordsFit: {
                const words = row.text.split(/\s+/)
                for (let i = 0; i < words.length; ++i)
                    if (metrics.advanceWidth(words[i]) > width) return false
                return true
            }
            wrapMode: row.maxLines > 1 && wordsFit ? Text.WordWrap : Text.NoWrap
            maximumLineCount: row.maxLines
            elide: Text.ElideRight
            font.pixelSize: 15
            color: row.dimmed ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onSurface
        }
        FontMetrics {
            id: metrics
            font: label.font
        }
        Label {
            id: trailingLabel
            anchors.right: trailingRow.left
            anchors.rightMargin: trailingRow.width > 0 ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.trailingText
            textFormat: Text.PlainText
            visible: text.length > 0
            width: visible ? implicitWidth : 0
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
    }
}
