import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The second question for an occupied continuation target: null ("Abbrechen"), false ("Ersetzen")
// or true ("Nachrücken").
AppDialog {
    id: dialog
    objectName: "moveOnDialog"
    property string movedOff: ""
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    Label {
        objectName: "moveOnText"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: "Dort ist schon etwas geplant. „Nachrücken“ schiebt es und die folgenden Stunden dieser Klasse in diesem Fach je eine Stunde weiter, bis zur nächsten freien. „Ersetzen“ nimmt es aus dem Plan. Beides lässt sich gleich danach mit „Rückgängig“ zurücknehmen."
              + (dialog.movedOff.length > 0 ? "\n\n" + dialog.movedOff : "")
        font.pixelSize: 14
        color: dialog.callerTheme.colors.onSurfaceVariant
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "moveOnCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        Button {
            objectName: "moveOnReplace"
            text: "Ersetzen"
            flat: true
            onClicked: dialog.finish(false)
        }
        FilledButton {
            objectName: "moveOnConfirm"
            text: "Nachrücken"
            colors: dialog.callerTheme.colors
            onClicked: dialog.finish(true)
        }
    }
}
