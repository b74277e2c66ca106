pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// "Anzeigen": which lesson fields the sheet and the print show. Check rows rather than menu items, so a
// toggle leaves the menu open and several fields can be switched in a row; each press of the eye
// opens or closes it.
ToolButton {
    id: button
    objectName: "sequenceFields"
    required property SequenceDocumentModel documentModel
    contentItem: MaterialIcon { text: "visibility"; size: 24; color: AppTheme.planner.ink }
    onClicked: menu.visible ? menu.close() : menu.open()
    AppToolTip { visible: button.hovered && !menu.visible; text: "Anzeigen" }

    Menu {
        id: menu
        objectName: "sequenceFieldsMenu"
        y: button.height
        width: 260
        // A press on the eye is the button's: it closes the menu through its click.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        Repeater {
            model: button.documentModel.fieldSwitches
            delegate: CheckDelegate {
                id: fieldSwitch
                required property var modelData
                required property int index
                objectName: "sequenceSwitch:" + modelData.label
                width: menu.width
                text: modelData.label
                contentItem: ControlLabel { control: fieldSwitch }
                checked: modelData.checked
                font.family: "Noto Sans"
                font.pixelSize: 14
                // The settings stream brings the new value back; the check follows it.
                onToggled: {
                    const on = checked
                    checked = Qt.binding(() => modelData.checked)
                    button.documentModel.setField(index, on)
                }
            }
        }
    }
}
