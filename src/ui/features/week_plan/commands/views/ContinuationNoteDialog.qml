import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Wo habt ihr aufgehört?": the note, untrimmed, or null.
AppDialog {
    id: dialog
    objectName: "continuationNoteDialog"
    title: "Wo habt ihr aufgehört?"
    required property string note
    keepOnOutsideTap: field.text !== dialog.note
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    TextField {
        id: field
        objectName: "continuationNoteField"
        width: parent.width
        text: dialog.note
        placeholderText: "z. B. bis Aufgabe 3"
        focus: true
        onAccepted: dialog.finish(field.text)
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "continuationNoteCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "continuationNoteSave"
            text: "Speichern"
            colors: dialog.callerTheme.colors
            onClicked: dialog.finish(field.text)
        }
    }
}
