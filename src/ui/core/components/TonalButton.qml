import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A filled tonal button (secondary container) with an optional leading glyph.
Button {
    id: button
    property string glyph
    font.capitalization: Font.MixedCase
    leftPadding: glyph.length > 0 ? 16 : 24
    rightPadding: 24
    topInset: 4
    bottomInset: 4
    hoverEnabled: true
    background: Rectangle {
        implicitHeight: 40
        radius: height / 2
        color: button.enabled ? AppTheme.colors.secondaryContainer
                              : Qt.rgba(AppTheme.colors.onSurface.r, AppTheme.colors.onSurface.g, AppTheme.colors.onSurface.b, 0.12)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: AppTheme.colors.onSecondaryContainer
            opacity: !button.enabled ? 0 : button.down ? 0.12 : button.hovered || button.visualFocus ? 0.08 : 0
        }
    }
    contentItem: Row {
        spacing: 8
        readonly property color ink: button.enabled ? AppTheme.colors.onSecondaryContainer
                                                    : Qt.rgba(AppTheme.colors.onSurface.r, AppTheme.colors.onSurface.g, AppTheme.colors.onSurface.b, 0.38)
        MaterialIcon {
            visible: button.glyph.length > 0
            text: button.glyph
            size: 18
            color: parent.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: parent.ink
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
