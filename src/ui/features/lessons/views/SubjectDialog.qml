import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Mirvo

// "Fach hinzufügen": the name with suggestions, the colour that follows the name until one is picked,
// and a preview of the card. Closes with {color, title} or null.
AppDialog {
    id: dialog
    objectName: "subjectDialog"
    required property int grade
    required property LessonsPageModel pageModel

    title: "Fach hinzufügen"
    width: Math.min((overlayParent ? overlayParent.width : 568) - 48, 520 + 48)
    keepOnOutsideTap: field.text.length > 0 || model.picked

    SubjectDialogModel {
        id: model
        grade: dialog.grade
        text: field.text
    }

    function submit() { if (model.canSubmit) dialog.finish(model.result()) }

    onOpened: field.forceActiveFocus()
    onAboutToShow: field.forceActiveFocus()

    Flickable {
        width: parent.width
        implicitHeight: Math.min(column.implicitHeight, (dialog.overlayParent ? dialog.overlayParent.height : 700) - 200)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            AppTheme.data: dialog.callerTheme
            Label {
                text: "Name"
                font.pixelSize: 12
                color: field.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
            }
            TextField {
                id: field
                objectName: "subjectName"
                Layout.fillWidth: true
                focus: true
                onAccepted: dialog.submit()
            }
            Flow {
                visible: model.suggestions.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 6
                Repeater {
                    model: model.suggestions
                    delegate: Button {
                        id: chip
                        required property string modelData
                        required property int index
                        objectName: "subjectChip" + index
                        text: modelData
                        contentItem: ControlLabel { control: chip; button: true }
                        flat: true
                        font.capitalization: Font.MixedCase
                        topInset: 0
                        bottomInset: 0
                        background: Rectangle {
                            radius: 8
                            color: parent.hovered ? Qt.alpha(dialog.callerTheme.colors.primary, 0.08) : "transparent"
                            border.color: dialog.callerTheme.colors.outline
                        }
                        onClicked: {
                            field.text = modelData
                            model.choose(modelData)
                            field.cursorPosition = field.text.length
                            field.forceActiveFocus()
                        }
                    }
                }
            }
            Label {
                Layout.topMargin: 20
                text: "Farbe"
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 15 }))
                color: AppTheme.planner.ink
            }
            SubjectColorGrid {
                objectName: "subjectColorGrid"
                Layout.topMargin: 8
                Layout.fillWidth: true
                selected: model.color
                swatchSize: 40
                onPicked: argb => model.pick(argb)
            }
            Label {
                Layout.topMargin: 8
                Layout.fillWidth: true
                text: "Die Farbe zeigt das Fach im Wochenplan, im Stundenplan und auf dem Ausdruck."
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.planner.faintInk
            }
            // The preview
            Item {
                Layout.topMargin: 24
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 240
                Layout.preferredHeight: 72
                Layout.bottomMargin: 8
                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: AppTheme.planner.card
                    border.color: Qt.alpha(AppTheme.planner.outline, 0.6)
                    layer.enabled: true
                    layer.effect: DropShadow { transparentBorder: true; radius: 8; samples: 17; cached: true; color: AppTheme.notebook.sheetShadow }
                }
                Text {
                    objectName: "subjectPreview"
                    anchors.centerIn: parent
                    width: parent.width - 32
                    horizontalAlignment: Text.AlignHCenter
                    text: field.text.trim().length > 0 ? field.text.trim() : "Neues Fach"
                    textFormat: Text.PlainText
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 18, bold: true }))
                    color: AppTheme.planner.ink
                    elide: Text.ElideRight
                }
                WashiTape {
                    x: (parent.width - width) / 2
                    y: -10
                    width: 96
                    height: 24
                    angle: -3
                    color: LibraryDialogs.colorOf(model.color, AppTheme.planner.outline)
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "subjectCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "subjectSubmit"
            text: "Übernehmen"
            colors: dialog.callerTheme.colors
            enabled: model.canSubmit
            onClicked: dialog.submit()
        }
    }
}
