import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A row of "Über die App": icon, title, subtitle and, for an outside page, the open-in-new mark; no
// inner margin, so it lines up with the section's heading.
ItemDelegate {
    id: row
    property string glyph
    property string subtitle
    property bool external: false

    leftPadding: 0
    rightPadding: 0
    topPadding: 8
    bottomPadding: 8
    background: Rectangle {
        color: AppTheme.colors.onSurface
        opacity: row.down ? 0.12 : row.hovered || row.visualFocus ? 0.08 : 0
        radius: 8
    }
    contentItem: RowLayout {
        spacing: 16
        MaterialIcon {
            text: row.glyph
            color: AppTheme.colors.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                font.pixelSize: 16
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 14
                wrapMode: Text.Wrap
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        MaterialIcon {
            visible: row.external
            text: "\ue89e"
            size: 18
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
