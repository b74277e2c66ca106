import QtQuick
import Mirvo

// The 16 subject colours, then one swatch for a colour of one's own (the custom colour when one is
// selected, else the rainbow), which opens the free colour dialog. `picked(argb)` reports a choice.
Flow {
    id: grid
    objectName: "subjectColorGrid"
    property var selected: null   // ARGB number or null
    property real swatchSize: 36
    signal picked(var argb)

    readonly property bool custom: ColorPickers.isCustom(grid.selected)
    spacing: 8

    Repeater {
        model: ColorPickers.subjectColors()
        ColorSwatch {
            required property var modelData
            required property int index
            objectName: "swatch" + index
            size: grid.swatchSize
            color: modelData.color
            tip: modelData.label
            selected: grid.selected !== null && grid.selected !== undefined && Number(grid.selected) === Number(modelData.argb)
            onTapped: grid.picked(modelData.argb)
        }
    }
    Loader {
        objectName: "ownColourSwatch"
        sourceComponent: grid.custom ? customSwatch : rainbow
    }
    Component {
        id: customSwatch
        ColorSwatch {
            size: grid.swatchSize
            color: ColorPickers.toColor(grid.selected)
            selected: true
            tip: "Eigene Farbe …"
            onTapped: grid.openFree()
        }
    }
    Component {
        id: rainbow
        RainbowSwatch {
            size: grid.swatchSize
            onTapped: grid.openFree()
        }
    }

    function openFree() {
        ColorPickers.showFreeColorPicker(grid, grid.selected, function (color) {
            if (color !== null && color !== undefined) grid.picked(ColorPickers.argbOf(color))
        })
    }
}
