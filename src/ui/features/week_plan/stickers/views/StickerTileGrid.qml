pragma ComponentBehavior: Bound
import QtQuick
import Mirvo

// The tiles of one grid as the picker model lays them out (wide stickers span two or three cells).
Item {
    id: grid
    required property var plan
    required property bool canCarry
    required property var host   // the picker: lift, carry, release
    property string namePrefix: "stickerTile:"
    height: plan.height

    Repeater {
        model: grid.plan.tiles
        delegate: StickerTile {
            required property var modelData
            sticker: modelData
            objectName: grid.namePrefix + modelData.key
            canCarry: grid.canCarry
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            onChosen: grid.host.model.tap(modelData.key)
            onLifted: (pos, startWidth) => grid.host.lift(modelData.key, pos, startWidth)
            onCarried: pos => grid.host.carry(pos)
            onReleased: pos => grid.host.release(pos)
            onCanceled: grid.host.model.dismiss()
        }
    }
}
