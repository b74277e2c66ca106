import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The material card of a lesson: the owner's materials with tick, kind and remove, the add field and the
// links. Everything here is written at once, beside the editor's own save.
Item {
    id: card
    objectName: "materialList"
    required property LessonEditorState editorState
    implicitHeight: column.implicitHeight + 32

    MaterialListModel {
        id: model
        ownerId: card.editorState.materialOwnerId
        ownerIsLesson: card.editorState.materialOwnerIsLesson
        context: card
    }

    BoxShadow {
        anchors.fill: parent
        blur: 6
        offsetY: 2
        radius: 8
        color: AppTheme.notebook.sheetShadow
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: AppTheme.planner.card
        border.color: AppTheme.planner.outline
    }

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 6

        SectionHeading {
            width: parent.width
            text: "Material"
            color: AppTheme.planner.ink
            trailing: model.countText.length > 0 ? countComponent : null
            Component {
                id: countComponent
                Text {
                    objectName: "materialCount"
                    text: model.countText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 16, weight: Font.Medium }))
                    color: AppTheme.planner.mutedInk
                }
            }
        }
        Text {
            visible: model.errorText.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: model.errorText
            textFormat: Text.PlainText
            font.family: "Noto Sans"
            font.pixelSize: 13
            color: AppTheme.colors.error
        }
        ProgressBar {
            visible: !model.arrived && model.errorText.length === 0
            width: parent.width
            indeterminate: true
        }
        Text {
            objectName: "materialEmpty"
            visible: model.arrived && model.errorText.length === 0 && model.items.length === 0
            text: "Noch kein Material eingetragen."
            font.family: "Noto Sans"
            font.pixelSize: 12
            color: AppTheme.planner.faintInk
        }
        Repeater {
            model: model.errorText.length === 0 ? model.items : []
            delegate: Item {
                id: line
                required property var modelData
                objectName: "material:" + modelData.text
                width: column.width
                height: Math.max(40, label.implicitHeight + 8)
                CheckBox {
                    id: tick
                    objectName: "materialTick:" + line.modelData.text
                    x: -8
                    anchors.verticalCenter: parent.verticalCenter
                    checked: line.modelData.done
                    onClicked: MaterialArts.tick(card, line.modelData.art, checked, line.modelData.id, line.modelData.text)
                }
                MaterialArtButton {
                    id: art
                    x: tick.x + tick.width - 8
                    anchors.verticalCenter: parent.verticalCenter
                    itemId: line.modelData.id
                    art: line.modelData.art
                    color: AppTheme.planner.faintInk
                }
                Text {
                    id: label
                    anchors.left: art.right
                    anchors.leftMargin: 4
                    anchors.right: remove.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "Noto Sans"
                    font.pixelSize: 14
                    font.strikeout: line.modelData.done
                    color: line.modelData.done ? AppTheme.planner.faintInk : AppTheme.planner.ink
                }
                ToolButton {
                    id: remove
                    objectName: "materialRemove:" + line.modelData.text
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    implicitWidth: 36
                    implicitHeight: 36
                    contentItem: MaterialIcon { text: "close"; size: 18; color: AppTheme.planner.faintInk }
                    onClicked: model.remove(line.modelData.id)
                    AppToolTip { visible: parent.hovered; text: "Entfernen"; delay: 600 }
                }
            }
        }
        // The add field: Enter or the plus adds; the text stays until the write succeeded.
        Item {
            width: parent.width
            height: 44
            TextField {
                id: addField
                objectName: "materialAdd"
                anchors.left: parent.left
                anchors.right: addButton.left
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: "Was wird gebraucht?"
                font.pixelSize: 14
                text: card.editorState.materialDraft
                onTextEdited: card.editorState.materialDraft = text
                onAccepted: card.editorState.addMaterial()
            }
            ToolButton {
                id: addButton
                objectName: "materialAddButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { text: "add"; size: 22; color: AppTheme.planner.mutedInk }
                onClicked: card.editorState.addMaterial()
                AppToolTip { visible: parent.hovered; text: "Hinzufügen"; delay: 600 }
            }
        }
        Item { width: 1; height: 4 }  // with the column's spacing, 16 before "Dateien & Links"
        LinkList {
            objectName: "materialLinks"
            width: parent.width
            ownerId: card.editorState.materialOwnerId
            ownerIsLesson: card.editorState.materialOwnerIsLesson
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: "Material wird sofort gespeichert."
            font.family: "Noto Sans"
            font.pixelSize: 12
            color: AppTheme.planner.faintInk
        }
    }
}
