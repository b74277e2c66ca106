import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A filled button: its fill and its text are a pair of the theme's colour roles, primary and onPrimary,
// or error and onError when `destructive`. Qt 6.4's highlighted Material button writes its text in the
// theme's default text colour once a foreground is set, as the window and the dialogs do: near-black on
// the light primary (3:1), near-white on the dark one (1.7:1). A dialog passes its caller's colours; a
// page's own theme reaches AppTheme.
Button {
    id: button
    property colorScheme colors: AppTheme.colors
    property bool destructive: false
    readonly property color ink: !enabled ? Material.hintTextColor : destructive ? colors.onError : colors.onPrimary
    highlighted: true
    Material.accent: destructive ? colors.error : colors.primary
    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        color: button.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
