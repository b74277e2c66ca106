import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Klasse hinzufügen": asks for a grade from 1 to 13.
AppDialog {
    id: dialog
    objectName: "stufeDialog"
    required property LessonsPageModel pageModel
    property bool invalid: false

    title: "Klasse hinzufügen"
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 360)
    keepOnOutsideTap: field.text.length > 0

    function submit() {
        const grade = pageModel.parseGrade(field.text)
        if (grade === null) invalid = true
        else dialog.finish(grade)
    }

    onOpened: field.forceActiveFocus()
    onAboutToShow: field.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 0
        Label {
            text: "Klassenstufe"
            font.pixelSize: 12
            color: dialog.invalid ? dialog.callerTheme.colors.error
                                  : (field.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant)
        }
        TextField {
            id: field
            objectName: "stufeField"
            Layout.fillWidth: true
            focus: true
            inputMethodHints: Qt.ImhDigitsOnly
            Material.accent: dialog.invalid ? dialog.callerTheme.colors.error : dialog.callerTheme.colors.primary
            onAccepted: dialog.submit()
        }
        Label {
            objectName: "stufeError"
            visible: dialog.invalid
            text: "Eine Zahl von 1 bis 13"
            font.pixelSize: 12
            color: dialog.callerTheme.colors.error
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "stufeCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "stufeSubmit"
            text: "Übernehmen"
            colors: dialog.callerTheme.colors
            onClicked: dialog.submit()
        }
    }
}
