import QtQuick
import QtQuick.Controls.Material
import Mirvo

// An outlined button with an optional leading glyph; `ink` colours its text, glyph and outline
// (the error colour for a destructive action).
Button {
    id: button
    property string glyph
    property color ink: AppTheme.colors.primary
    // Stands in for the glyph (a progress ring while busy).
    property Component leading: null
    font.capitalization: Font.MixedCase
    leftPadding: glyph.length > 0 || leading ? 16 : 24
    rightPadding: 24
    topInset: 4
    bottomInset: 4
    hoverEnabled: true
    readonly property color shownInk: enabled ? ink
                                              : Qt.rgba(AppTheme.colors.onSurface.r, AppTheme.colors.onSurface.g, AppTheme.colors.onSurface.b, 0.38)
    background: Rectangle {
        implicitHeight: 40
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: button.enabled ? (Qt.colorEqual(button.ink, AppTheme.colors.primary) ? AppTheme.colors.outline : button.ink)
                                     : Qt.rgba(AppTheme.colors.onSurface.r, AppTheme.colors.onSurface.g, AppTheme.colors.onSurface.b, 0.12)
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.ink
            opacity: !button.enabled ? 0 : button.down ? 0.12 : button.hovered || button.visualFocus ? 0.08 : 0
        }
    }
    contentItem: Row {
        spacing: 8
        Loader {
            active: button.leading !== null
            visible: active
            sourceComponent: button.leading
            anchors.verticalCenter: parent.verticalCenter
        }
        MaterialIcon {
            visible: button.glyph.length > 0 && button.leading === null
            text: button.glyph
            size: 18
            color: button.shownInk
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: button.shownInk
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
