import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// Asks for the place of a break duty. Closes with null (cancelled), {ort: null} ("Keine Aufsicht")
// or {ort: the trimmed place}. While the place differs from what it opened with, a tap beside the
// dialog does not close it.
AppDialog {
    id: dialog
    objectName: "breakDutyDialog"

    required property var place  // null: no duty yet
    required property int period
    required property string note
    required property int weekday
    readonly property bool hasDuty: place !== null && place !== undefined
    readonly property string initialText: hasDuty ? place : ""

    title: "Pausenaufsicht"
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)
    keepOnOutsideTap: field.text !== initialText

    function save() {
        dialog.finish(BreakBars.saved(field.text))
    }

    onOpened: field.forceActiveFocus()
    onAboutToShow: field.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 0
        AppTheme.data: dialog.callerTheme

        Label {
            objectName: "breakDutyWhen"
            Layout.fillWidth: true
            text: BreakBars.dutyWhen(dialog.weekday, dialog.period)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        // The field's label stands above it (Qt 6.4's Material field has no floating label).
        Label {
            objectName: "breakDutyPlaceLabel"
            Layout.topMargin: 16
            text: "Ort (optional)"
            font.pixelSize: 12
            color: field.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
        }
        TextField {
            id: field
            objectName: "breakDutyPlace"
            Layout.fillWidth: true
            text: dialog.initialText
            focus: true
            placeholderText: "z. B. Pausenhof"
            EnterKey.type: Qt.EnterKeyDone
            onAccepted: dialog.save()
        }
        Label {
            objectName: "breakDutyNote"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: dialog.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: dialog.callerTheme.colors.outline
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "breakDutyRemove"
            visible: dialog.hasDuty
            text: "Keine Aufsicht"
            flat: true
            onClicked: dialog.finish(BreakBars.noDuty())
        }
        Button {
            objectName: "breakDutyCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "breakDutySave"
            text: dialog.hasDuty ? "Speichern" : "Aufsicht eintragen"
            colors: dialog.callerTheme.colors
            onClicked: dialog.save()
        }
    }
}
