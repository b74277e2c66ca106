import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// A button with a glyph of the icon font before its text, filled (`highlighted`), flat or `outlined` (a
// hairline in the outline colour around a flat button, the look Qt 6.4's Material style lacks). Filled,
// it takes the primary and onPrimary roles of `colors` (see FilledButton).
Button {
    id: button
    property string glyph: ""
    property bool outlined: false
    property colorScheme colors: AppTheme.colors
    readonly property color ink: !enabled ? Material.hintTextColor
                                 : highlighted && !flat ? colors.onPrimary
                                 : flat ? colors.primary : Material.foreground
    Material.accent: colors.primary

    flat: outlined
    leftPadding: glyph.length > 0 ? 16 : 24
    rightPadding: 24
    contentItem: Row {
        spacing: 8
        MaterialIcon {
            objectName: "buttonGlyph"
            visible: button.glyph.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: button.glyph
            size: 18
            color: button.ink
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            font: button.font
            color: button.ink
        }
    }
    Rectangle {
        visible: button.outlined
        x: button.leftInset
        y: button.topInset
        width: button.width - button.leftInset - button.rightInset
        height: button.height - button.topInset - button.bottomInset
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: AppTheme.colors.outline
    }
}
