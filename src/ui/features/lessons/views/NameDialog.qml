import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// Asks for a node's name; with suggestions from the curriculum as chips that filter while typing.
AppDialog {
    id: dialog
    objectName: "nameDialog"
    required property string initial
    required property var suggestions
    required property string scope
    required property LessonsPageModel pageModel

    readonly property var visibleChips: pageModel.visibleSuggestions(suggestions, field.text)
    width: suggestions.length > 0 ? Math.min((overlayParent ? overlayParent.width : 568) - 48, 520 + 48)
                                  : Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)
    keepOnOutsideTap: field.text !== initial

    function submit() { dialog.finish(pageModel.cleanName(field.text)) }
    // A chip's text into the field. Run here, not in the chip: the new text filters the chips, and the
    // chip that was tapped may go while its handler still runs.
    function take(text) {
        field.text = text
        field.cursorPosition = text.length
        field.forceActiveFocus()
    }

    onOpened: field.forceActiveFocus()
    onAboutToShow: field.forceActiveFocus()

    Flickable {
        width: parent.width
        implicitHeight: Math.min(column.implicitHeight, (dialog.overlayParent ? dialog.overlayParent.height : 600) - 220)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            Label {
                text: "Name"
                font.pixelSize: 12
                color: field.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
            }
            TextField {
                id: field
                objectName: "nameField"
                Layout.fillWidth: true
                text: dialog.initial
                focus: true
                onAccepted: dialog.submit()
            }
            Label {
                objectName: "nameSuggestionsCaption"
                visible: dialog.visibleChips.length > 0
                Layout.topMargin: 16
                text: "Aus dem Lehrplan " + dialog.scope
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: dialog.callerTheme.colors.onSurfaceVariant
            }
            Flow {
                visible: dialog.visibleChips.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 6
                Repeater {
                    model: dialog.visibleChips
                    delegate: Button {
                        id: chip
                        required property string modelData
                        required property int index
                        objectName: "nameChip" + index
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
                        onClicked: dialog.take(modelData)
                    }
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "nameCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "nameSubmit"
            text: "Übernehmen"
            colors: dialog.callerTheme.colors
            onClicked: dialog.submit()
        }
    }
}
