pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// Which subjects of a class get a lane in its year plan. Hidden subjects keep their topics and tests.
AppDialog {
    id: dialog
    objectName: "yearPlanSubjectChoice"
    required property SubjectChoiceModel model

    title: model.dialogTitle
    width: Math.min((overlayParent ? overlayParent.width : 428) - 48, 380 + 48)
    keepOnOutsideTap: model.edited || model.busy

    Connections {
        target: dialog.model
        function onFinished(result) { dialog.finish(result) }
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        AppTheme.data: dialog.callerTheme

        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            text: "Nicht jedes Fach wird so genau geplant. Ein abgewähltes Fach ist nur ausgeblendet: Seine Themen und Proben bleiben erhalten."
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, (dialog.overlayParent ? dialog.overlayParent.height : 700) - 280)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.model.rows
            ScrollBar.vertical: ScrollBar {}
            delegate: CheckDelegate {
                id: line
                required property var modelData
                objectName: "subjectChoice:" + modelData.id
                width: list.width
                leftPadding: 4
                checked: modelData.shown
                enabled: !dialog.model.busy
                onToggled: dialog.model.setShown(modelData.id, checked)
                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        width: 10
                        height: 10
                        radius: 5
                        color: line.modelData.hasColor ? line.modelData.color : dialog.callerTheme.colors.outlineVariant
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: line.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: dialog.callerTheme.colors.onSurface
                        }
                        Label {
                            visible: line.modelData.grade.length > 0
                            text: line.modelData.grade
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: dialog.callerTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
        Label {
            objectName: "subjectChoiceError"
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
            objectName: "subjectChoiceCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "subjectChoiceSave"
            text: "Speichern"
            colors: dialog.callerTheme.colors
            enabled: !dialog.model.busy
            onClicked: dialog.model.save()
        }
    }
}
