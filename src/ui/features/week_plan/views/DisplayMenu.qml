import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// "Anzeigen": which fields the cards show. The items are check rows rather than menu items, so a
// toggle leaves the menu open and several fields can be switched in a row.
Menu {
    id: menu
    required property WeekHeaderModel model
    width: 260
    Repeater {
        model: menu.model.displaySwitches
        delegate: CheckDelegate {
            id: displaySwitch
            required property var modelData
            required property int index
            objectName: "weekShow:" + modelData.label
            width: menu.width
            text: modelData.label
            contentItem: ControlLabel { control: displaySwitch }
            checked: modelData.checked
            font.family: "Noto Sans"
            font.pixelSize: 14
            // The settings stream brings the new value back; the check follows it.
            onToggled: {
                checked = Qt.binding(() => modelData.checked)
                menu.model.toggleDisplay(index)
            }
        }
    }
}
