import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Notizen": the note of one day, closing with the trimmed text or null. The field shows two to five
// lines and scrolls beyond. While the text differs from the stored note, a tap beside the dialog does
// not close it; "Abbrechen" and Escape still do.
AppDialog {
    id: dialog
    objectName: "noteDialog"
    title: "Notizen"
    required property string note
    keepOnOutsideTap: field.text !== dialog.note
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    onOpened: {
        field.forceActiveFocus()
        field.cursorPosition = field.length
    }

    ScrollView {
        id: scroll
        objectName: "noteScroll"
        readonly property real lineHeight: metrics.lineSpacing
        readonly property real fieldPadding: field.topPadding + field.bottomPadding
        width: parent.width
        implicitHeight: Math.min(Math.max(field.implicitHeight, 2 * lineHeight + fieldPadding), 5 * lineHeight + fieldPadding)
        clip: true
        FontMetrics {
            id: metrics
            font: field.font
        }
        TextArea {
            id: field
            objectName: "noteField"
            text: dialog.note
            focus: true
            placeholderText: "Was zu diesem Tag zu sagen ist"
            wrapMode: TextEdit.Wrap
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "noteCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "noteSave"
            text: "Speichern"
            colors: dialog.callerTheme.colors
            onClicked: dialog.finish(field.text.trim())
        }
    }
}
