import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// Name and grade levels of one class. While adding, the grade levels follow the name until the teacher
// types into their field. Closes with {title, stufen (the field's text)} or null.
AppDialog {
    id: form
    objectName: "classForm"

    property string startTitle: ""
    property string startStufen: ""
    // The grade-level field follows the name while adding, until it is edited itself.
    property bool following: startTitle.length === 0

    title: startTitle.length > 0 ? "Klasse bearbeiten" : "Klasse hinzufügen"
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 400)
    keepOnOutsideTap: name.text !== startTitle || stufen.text !== startStufen

    function submit() {
        const title = name.text.trim()
        if (title.length === 0) return
        form.finish({ title: title, stufen: stufen.text })
    }

    onOpened: name.forceActiveFocus()
    onAboutToShow: name.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 0
        AppTheme.data: form.callerTheme

        Label {
            text: "Name, z. B. 4a"
            font.pixelSize: 12
            color: name.activeFocus ? form.callerTheme.colors.primary : form.callerTheme.colors.onSurfaceVariant
        }
        TextField {
            id: name
            objectName: "classFormName"
            Layout.fillWidth: true
            text: form.startTitle
            focus: true
            onTextEdited: if (form.following) stufen.text = TimetableDialogs.followedStufen(text)
            onAccepted: form.submit()
        }
        Label {
            Layout.topMargin: 16
            text: "Klassenstufen"
            font.pixelSize: 12
            color: stufen.activeFocus ? form.callerTheme.colors.primary : form.callerTheme.colors.onSurfaceVariant
        }
        TextField {
            id: stufen
            objectName: "classFormStufen"
            Layout.fillWidth: true
            text: form.startStufen
            onTextEdited: form.following = false
            onAccepted: form.submit()
        }
        Label {
            Layout.fillWidth: true
            text: "z. B. 4, bei Jahrgangsmischung 1, 2"
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: form.callerTheme.colors.onSurfaceVariant
        }
    }

    footer: DialogButtonRow {
        theme: form.callerTheme
        Button {
            objectName: "classFormCancel"
            text: "Abbrechen"
            flat: true
            onClicked: form.finish(null)
        }
        FilledButton {
            objectName: "classFormSubmit"
            text: "Übernehmen"
            colors: form.callerTheme.colors
            onClicked: form.submit()
        }
    }
}
