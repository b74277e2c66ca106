import QtQuick
import QtQuick.Controls
import QtQuick.Window
import QtQuick.Controls.Material
import Mirvo

// The technical terms as slips of paper, with a field to add one more. The terms are one text of the
// editor state; adding and removing rewrite it joined by ", ".
Column {
    id: cards
    required property LessonEditorState editorState
    property string heading: "Fachbegriffe"
    readonly property var angles: [-1.5, 1.0, -0.5, 1.5, -1.0]
    // Set while the cards lie out of sight: opening the lesson makes their chips after its first frame.
    property bool later: false
    spacing: 8

    SectionHeading {
        width: cards.width
        text: cards.heading
        color: AppTheme.planner.ink
    }
    Flow {
        width: cards.width
        spacing: 10
        Repeater {
            // Made when shown: the closed margin panel of the narrow layout shows none.
            model: cards.visible && !(cards.later && cards.editorState.opening) ? cards.editorState.termList : []
            delegate: Rectangle {
                id: chip
                required property string modelData
                required property int index
                objectName: "termChip:" + index
                rotation: cards.angles[index % 5]
                antialiasing: true
                radius: 4
                color: AppTheme.planner.card
                border.color: AppTheme.planner.outline
                width: chipRow.implicitWidth + 16
                height: 34
                Row {
                    id: chipRow
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        text: chip.modelData
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        color: AppTheme.planner.ink
                    }
                    ToolButton {
                        objectName: "termRemove:" + chip.index
                        focusPolicy: Qt.NoFocus
                        implicitWidth: 26
                        implicitHeight: 26
                        padding: 2
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: !cards.editorState.inputLocked
                        contentItem: MaterialIcon { text: "close"; size: 14; color: AppTheme.planner.faintInk }
                        onClicked: cards.editorState.removeTerm(chip.index)
                        AppToolTip { visible: parent.hovered; text: "„" + chip.modelData + "“ entfernen"; delay: 600 }
                    }
                }
            }
        }
        DashedOutline {
            visible: !cards.editorState.addingTerm
            width: 40
            height: 34
            color: AppTheme.planner.outline
            ToolButton {
                objectName: "termAdd"
                anchors.fill: parent
                padding: 0
                enabled: !cards.editorState.inputLocked
                contentItem: MaterialIcon { text: "add"; size: 20; color: AppTheme.planner.mutedInk }
                onClicked: {
                    cards.editorState.addingTerm = true
                    newTerm.forceActiveFocus()
                }
                AppToolTip { visible: parent.hovered; text: "Begriff hinzufügen"; delay: 600 }
            }
        }
        TextField {
            id: newTerm
            objectName: "newTerm"
            visible: cards.editorState.addingTerm
            width: 180
            height: 38
            topPadding: 6
            bottomPadding: 6
            placeholderText: "Neuer Begriff"
            font.pixelSize: 14
            text: cards.editorState.termDraft
            readOnly: cards.editorState.inputLocked
            onTextEdited: cards.editorState.termDraft = text
            onAccepted: {
                cards.editorState.addTerm()
                if (cards.editorState.addingTerm) forceActiveFocus()
            }
            // A press elsewhere adds what was typed and gives the focus back to the field, open for the next
            // term, so that a second press elsewhere closes it; with nothing typed it closes at once.
            onActiveFocusChanged: {
                if (activeFocus || !visible) return
                cards.editorState.addTerm()
                if (cards.editorState.addingTerm) Qt.callLater(newTerm.refocus)
            }
            function refocus() {
                if (!visible || !cards.editorState.addingTerm) return
                // A dialog or menu that took the focus keeps it.
                for (let item = Window.activeFocusItem; item; item = item.parent)
                    if (item === Overlay.overlay) return
                forceActiveFocus()
            }
        }
    }
}
