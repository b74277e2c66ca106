import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A test of a subject or an appointment of the class in one week. Writes only on "Speichern" (or
// Enter when saving is allowed).
AppDialog {
    id: dialog
    objectName: "yearPlanDateDialog"
    required property DateDialogModel model

    title: model.dialogTitle
    width: Math.min((overlayParent ? overlayParent.width : 428) - 48, 380 + 48)
    keepOnOutsideTap: model.edited || model.busy

    Connections {
        target: dialog.model
        function onFinished(result) { dialog.finish(result) }
    }
    onAboutToShow: if (!model.editing) field.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 0
        AppTheme.data: dialog.callerTheme

        Label {
            objectName: "dateDialogSubject"
            visible: dialog.model.fachTitle.length > 0
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            text: dialog.model.fachTitle
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.Medium
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        Label {
            text: "Bezeichnung"
            font.pixelSize: 12
            color: field.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
        }
        TextField {
            id: field
            objectName: "dateDialogTitle"
            Layout.fillWidth: true
            text: dialog.model.text
            enabled: !dialog.model.busy
            onTextEdited: dialog.model.text = text
            onAccepted: dialog.model.save()
        }
        Label {
            Layout.topMargin: 16
            text: "Woche"
            font.pixelSize: 12
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        ComboBox {
            id: weekBox
            objectName: "dateDialogWeek"
            Layout.fillWidth: true
            model: dialog.model.weekOptions
            currentIndex: dialog.model.weekIndex
            enabled: !dialog.model.busy
            onActivated: (index) => dialog.model.setWeekIndex(index)
            delegate: DropDownItem {
                required property string modelData
                dropDown: weekBox
                text: modelData
            }
        }
        Label {
            objectName: "dateDialogError"
            Layout.topMargin: 8
            Layout.fillWidth: true
            visible: dialog.model.error.length > 0
            text: dialog.model.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: dialog.callerTheme.colors.error
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "dateDialogRemove"
            visible: dialog.model.editing
            enabled: !dialog.model.busy
            text: "Entfernen"
            flat: true
            onClicked: dialog.model.remove()
        }
        Button {
            objectName: "dateDialogCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "dateDialogSave"
            text: "Speichern"
            colors: dialog.callerTheme.colors
            enabled: dialog.model.canSave
            onClicked: dialog.model.save()
        }
    }
}
