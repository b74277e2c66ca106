import QtQuick
import Mirvo

// The week page's sticker pieces that live outside the grid: the placed stickers' selection and
// writes, and "Sticker hinzufügen" with its picker. Also counts the week's to-dos for the header.
Item {
    id: tools
    property string weekId
    property string themeKey
    readonly property PlacedStickerModel placed: layerModel
    readonly property int todoCount: todos.todoCount

    function add() {
        adder.start(pickerModel)
    }

    PlacedStickerModel {
        id: layerModel
    }
    WeekMarginModel {
        id: todos
    }
    StickerPickerModel {
        id: pickerModel
    }
    StickerAdder {
        id: adder
        weekId: tools.weekId
        onPickerRequested: {
            if (picker.item) picker.item.open()
            else picker.active = true
        }
    }
    // Made when first asked for: its grids load every sticker's picture.
    Loader {
        id: picker
        active: false
        sourceComponent: StickerPicker {
            model: pickerModel
            themeKey: tools.themeKey
            onFinished: adder.finish(pickerModel)
        }
        onLoaded: item.open()
    }
}
