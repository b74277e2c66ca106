import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Abbrechen" and a filled verb button; the result is true only for the verb. The destructive kind
// fills the verb in the error colour. Neither button is the default: the dialog holds the focus, so
// Enter or a stray key confirms nothing.
AppDialog {
    id: dialog
    objectName: "confirmationDialog"
    required property string text
    required property string verb
    property bool destructive: false
    outcome: false
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    Label {
        objectName: "confirmationText"
        width: parent.width
        text: dialog.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: dialog.callerTheme.colors.onSurfaceVariant
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "confirmationCancel"
            text: "Abbrechen"
            flat: true
            focusPolicy: Qt.TabFocus
            onClicked: dialog.finish(false)
        }
        FilledButton {
            objectName: "confirmationConfirm"
            text: dialog.verb
            colors: dialog.callerTheme.colors
            destructive: dialog.destructive
            focusPolicy: Qt.TabFocus
            onClicked: dialog.finish(true)
        }
    }
    // Dismissing counts as "Abbrechen".
    onRejected: dialog.outcome = false
}
