import QtQuick
import Mirvo

// One sticker of the picker in the die-cut look: a tap chooses it, a drag lifts it out (only when a
// week grid is on screen). Hovering lifts the artwork a little.
PointerAwareDragGestureRecognizer {
    id: tile
    required property var sticker       // key, label, asset, aspect, artWidth
    required property bool canCarry
    signal chosen()
    signal lifted(point scenePos, real startWidth)
    signal carried(point scenePos)
    signal released(point scenePos)
    signal canceled()

    enabled: true
    readonly property real artWidth: sticker.artWidth
    readonly property real artHeight: artWidth / Math.max(sticker.aspect, 0.01)
    readonly property bool hovered: hover.hovered

    Accessible.role: Accessible.Button
    Accessible.name: sticker.label

    HoverHandler {
        id: hover
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: AppTheme.planner.ink
        opacity: tile.hovered ? 0.06 : 0
    }
    Item {
        id: art
        x: (tile.width - tile.artWidth) / 2
        y: 8 + Math.max(0, (tile.height - 12 - 4 - label.height - tile.artHeight) / 2)
        width: tile.artWidth
        height: tile.artHeight
        scale: tile.hovered ? 1.06 : 1
        rotation: tile.hovered ? -0.012 * 360 : 0
        Behavior on scale { NumberAnimation { duration: 150 } }
        Behavior on rotation { NumberAnimation { duration: 150 } }
        DieCutBacking {
            x: -8
            y: -8
            width: tile.artWidth + 16
            height: tile.artHeight + 16
            asset: tile.sticker.asset
            artSize: Qt.size(tile.artWidth, tile.artHeight)
            Accessible.ignored: true
        }
        StickerView {
            asset: tile.sticker.asset
            label: tile.sticker.label
            aspect: tile.sticker.aspect
            baseWidth: tile.artWidth
            width: tile.artWidth
            height: tile.artHeight
        }
    }
    Text {
        id: label
        x: 8
        width: tile.width - 16
        y: tile.height - 4 - height
        text: tile.sticker.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        font.family: AppTheme.planner.accentFamily
        font.pixelSize: 14
        color: AppTheme.planner.mutedInk
    }

    onTapped: tile.chosen()
    onDragStarted: pos => {
        if (tile.canCarry) tile.lifted(pos, tile.artWidth)
        else tile.cancel()
    }
    onDragMoved: pos => tile.carried(pos)
    onDragReleased: pos => tile.released(pos)
    onDragCanceled: tile.canceled()
}
