import QtQuick
import Mirvo

// The week page's sticker pieces that live outside the grid: the placed stickers' selection and
// writes, and "Sticker hinzufügen" with its picker. Also counts the week's to-dos for the header.
Item {
    id: tools
    property string weekId
    readonly property PlacedStickerModel layer: layerModel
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
        onPickerRequested: picker.open()
    }
    StickerPicker {
        id: picker
        model: pickerModel
        themeData: tools.AppTheme.data
        onFinished: adder.finish(pickerModel)
    }
}
