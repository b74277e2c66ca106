import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A new special period: its title and colour. Closes with {title, color} or null.
AppDialog {
    id: dialog
    objectName: "specialPeriodDialog"
    title: "Sonderstunde anlegen"
    required property var initialColor
    property var takenTitles: []
    property var color: initialColor
    readonly property bool taken: dialog.takenTitles.indexOf(field.text.trim()) >= 0
    keepOnOutsideTap: field.text.length > 0
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    function save() {
        if (field.text.trim().length === 0 || dialog.taken) return
        dialog.finish({title: field.text.trim(), color: dialog.color})
    }

    ColumnLayout {
        width: parent.width
        spacing: 12
        TextField {
            id: field
            objectName: "specialPeriodTitle"
            Layout.fillWidth: true
            placeholderText: "z. B. Konferenz"
            focus: true
            onAccepted: dialog.save()
        }
        Label {
            visible: dialog.taken
            text: "Diese Sonderstunde gibt es schon."
            color: dialog.callerTheme.colors.error
            font.pixelSize: 12
        }
        SubjectColorGrid {
            Layout.fillWidth: true
            selected: dialog.color
            swatchSize: 32
            onPicked: (argb) => dialog.color = argb
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "specialPeriodCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        Button {
            objectName: "specialPeriodSave"
            text: "Anlegen"
            highlighted: true
            enabled: field.text.trim().length > 0 && !dialog.taken
            onClicked: dialog.save()
        }
    }
}
