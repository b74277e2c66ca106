import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The base of the shared dialogs: modal, centred, in the caller's theme; Escape and a tap beside it
// close it with null. A dialog with typed input sets `keepOnOutsideTap` while its text differs from
// what it opened with, so a stray click loses nothing ("Abbrechen" and Escape still close it).
Dialog {
    id: dialog

    required property Item overlayParent
    required property themeData callerTheme
    property bool keepOnOutsideTap: false
    property var outcome: null

    signal resultReady(var result)

    // Closes the dialog with this result.
    function finish(value) {
        dialog.outcome = value === undefined ? null : value
        close()
    }

    parent: overlayParent
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: keepOnOutsideTap ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)
    padding: 24
    font.capitalization: Font.MixedCase
    topPadding: 16
    Material.theme: callerTheme.dark ? Material.Dark : Material.Light
    Material.primary: callerTheme.colors.primary
    Material.accent: callerTheme.colors.primary
    Material.foreground: callerTheme.colors.onSurface
    Material.background: callerTheme.colors.surfaceContainerHigh

    // Material's own dim is a light grey in the dark theme; the scrim darkens the page in both.
    Overlay.modal: Rectangle {
        color: Qt.alpha(dialog.callerTheme.colors.scrim, 0.32)
    }

    background: Rectangle {
        radius: 28
        color: dialog.callerTheme.colors.surfaceContainerHigh
    }
    header: Label {
        visible: dialog.title.length > 0
        text: dialog.title
        textFormat: Text.PlainText
        padding: 24
        bottomPadding: 0
        font.pixelSize: 24
        color: dialog.callerTheme.colors.onSurface
        wrapMode: Text.Wrap
    }

    onAboutToHide: resultReady(dialog.outcome)
    Component.onCompleted: open()
}
