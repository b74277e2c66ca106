import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Farbe auswählen": a pick closes with that colour, "Keine Farbe" with the empty choice,
// "Abbrechen" (or a tap beside) with null.
AppDialog {
    id: dialog
    objectName: "colorPickerDialog"
    required property var current  // a colour or null
    title: "Farbe auswählen"

    SubjectColorGrid {
        width: 320
        AppTheme.data: dialog.callerTheme
        swatchSize: 36
        selected: dialog.current === null || dialog.current === undefined ? null : ColorPickers.argbOf(dialog.current)
        onPicked: (argb) => dialog.finish(ColorPickers.choiceOf(ColorPickers.toColor(argb)))
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "colorPickerNone"
            text: "Keine Farbe"
            flat: true
            onClicked: dialog.finish(ColorPickers.noColor())
        }
        Button {
            objectName: "colorPickerCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
    }
}
