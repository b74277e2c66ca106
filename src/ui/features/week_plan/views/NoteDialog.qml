import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The note of one day. While the text differs from the stored note, a tap beside the dialog does not
// close it; "Abbrechen" and Escape still do.
Dialog {
    id: dialog
    required property string note
    signal saved(string text)

    objectName: "noteDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: "Notizen"
    width: 400
    closePolicy: field.text !== note ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        field.text = note
        field.forceActiveFocus()
    }

    ScrollView {
        width: parent.width
        implicitHeight: Math.min(Math.max(field.implicitHeight, 2 * 22 + 16), 5 * 22 + 16)
        TextArea {
            id: field
            objectName: "noteField"
            placeholderText: "Was zu diesem Tag zu sagen ist"
            wrapMode: TextEdit.Wrap
        }
    }
    footer: DialogButtonBox {
        Button {
            objectName: "noteCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "noteSave"
            text: "Speichern"
            highlighted: true
            onClicked: {
                dialog.saved(field.text.trim())
                dialog.close()
            }
        }
    }
}
