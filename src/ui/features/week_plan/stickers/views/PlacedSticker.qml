pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Mirvo

// One sticker of the week on the sticker layer: tap selects, a drag moves it; when selected it shows
// a remove badge, a turn-and-resize handle and a move handle, and Delete or Backspace removes it.
// The live position, scale and rotation of a gesture last until the stream delivers the written row
// (or the write fails), so a change from elsewhere or an undo shows.
Item {
    id: sticker
    // Items are kept by place: paging to another week gives this item another sticker's row.
    required property string stickerId
    required property string asset
    required property string label
    required property real aspect
    required property real fx
    required property real fy
    required property real angle
    required property real stickerScale
    required property string stamp   // the row's updated_at: a new one is a newly delivered row
    required property PlacedStickerModel placed
    required property real columnWidth
    required property real gridWidth
    required property real gridHeight

    objectName: "placedSticker:" + stickerId
    visible: stickerId !== ""   // a kept place without a sticker

    // Live values of a running or just written gesture.
    property var livePos: null
    property var liveScale: null
    property var liveRotation: null
    property bool written: false   // a write is under way: the next delivered row drops the live values
    property var grabbed: null
    // The sticker a running gesture began on: once the item shows another one, the gesture moves and
    // writes nothing more.
    property string gestureOn: ""

    readonly property bool selected: stickerId !== "" && placed.selectedId === stickerId
    readonly property real currentScale: liveScale !== null ? liveScale : stickerScale
    readonly property real currentRotation: liveRotation !== null ? liveRotation : angle
    readonly property real baseWidth: columnWidth * 28 / 190
    readonly property real artWidth: baseWidth * currentScale
    readonly property real artHeight: artWidth / Math.max(aspect, 0.01)
    readonly property real px: livePos !== null ? livePos.x : fx
    readonly property real py: livePos !== null ? livePos.y : fy

    function dropLive() {
        livePos = null
        liveScale = null
        liveRotation = null
        written = false
    }
    function rowDelivered() {
        if (written) dropLive()
    }
    onFxChanged: rowDelivered()
    onFyChanged: rowDelivered()
    onAngleChanged: rowDelivered()
    onStickerScaleChanged: rowDelivered()
    onStampChanged: rowDelivered()
    onStickerIdChanged: {
        dropLive()
        grabbed = null
    }
    Connections {
        target: sticker.placed
        function onWriteFailed(id) { if (id === sticker.stickerId) sticker.dropLive() }
    }
    onSelectedChanged: followSelection()
    function followSelection() {
        if (selected) keys.forceActiveFocus()
        else if (keys.activeFocus) keys.focus = false
    }
    Component.onCompleted: followSelection()

    function begin() {
        gestureOn = stickerId
    }
    function moveBy(dx, dy) {
        if (gestureOn !== stickerId) return
        const q = livePos !== null ? livePos : Qt.point(fx, fy)
        const p = placed.moved(q.x, q.y, dx, dy, gridWidth, gridHeight)
        if (p !== undefined && p !== null) livePos = p
    }
    function commitMove() {
        if (livePos === null || gestureOn !== stickerId) return
        written = true
        placed.move(stickerId, livePos.x, livePos.y)
    }
    function centre() {
        return box.mapToGlobal(box.width / 2, box.height / 2)
    }
    function grabHandle(global) {
        begin()
        const c = centre()
        grabbed = placed.grab(global.x, global.y, c.x, c.y, currentScale, currentRotation)
        return grabbed !== undefined && grabbed !== null
    }
    function turnTo(global) {
        if (!grabbed || gestureOn !== stickerId) return
        const c = centre()
        const shape = placed.turned(grabbed, global.x, global.y, c.x, c.y)
        if (shape === undefined || shape === null) return
        liveScale = shape.scale
        liveRotation = shape.rotation
    }
    function commitShape() {
        grabbed = null
        if ((liveScale === null && liveRotation === null) || gestureOn !== stickerId) return
        written = true
        placed.reshape(stickerId, liveRotation === null ? undefined : liveRotation, liveScale === null ? undefined : liveScale)
    }

    Item {
        id: box
        objectName: "stickerBox:" + sticker.stickerId
        width: sticker.artWidth + 20
        height: sticker.artHeight + 20
        x: sticker.px * sticker.gridWidth - width / 2
        y: sticker.py * sticker.gridHeight - height / 2
        rotation: sticker.currentRotation

        // The focus holder: Delete and Backspace remove the selected sticker.
        Item {
            id: keys
            anchors.fill: parent
            activeFocusOnTab: false
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) && event.modifiers === Qt.NoModifier) {
                    event.accepted = true
                    sticker.placed.remove(sticker.stickerId)
                }
            }
        }

        Item {
            id: body
            objectName: "stickerBody:" + sticker.stickerId
            anchors.centerIn: parent
            width: sticker.artWidth
            height: Math.min(sticker.artWidth, box.height)
            StickerView {
                anchors.centerIn: parent
                asset: sticker.asset
                label: sticker.label
                aspect: sticker.aspect
                baseWidth: sticker.baseWidth
                scale_: sticker.currentScale
                width: Math.min(body.width, body.height * sticker.aspect)
                height: width / Math.max(sticker.aspect, 0.01)
            }
            Rectangle {
                visible: sticker.selected
                anchors.fill: parent
                anchors.margins: -1
                radius: 4
                color: "transparent"
                border.width: 1
                border.color: AppTheme.colors.primary
            }
            TapHandler {
                // Exclusive: the grid's tap below (which clears the selection) must not see it too.
                gesturePolicy: TapHandler.WithinBounds
                onTapped: sticker.placed.toggle(sticker.stickerId)
            }
            DragHandler {
                id: bodyDrag
                target: null
                property point last
                onActiveChanged: {
                    if (active) {
                        sticker.begin()
                        last = centroid.scenePosition
                    } else {
                        sticker.commitMove()
                    }
                }
                onCentroidChanged: {
                    if (!active) return
                    const now = centroid.scenePosition
                    sticker.moveBy(now.x - last.x, now.y - last.y)
                    last = now
                }
            }
            // The label only when asked for (keyboard or accessibility), never on hover or press.
            Accessible.role: Accessible.Graphic
            Accessible.name: sticker.label
        }

        StickerGrip {
            objectName: "stickerRemove:" + sticker.stickerId
            visible: sticker.selected
            x: box.width - width / 2 - 10
            y: 10 - height / 2
            fill: AppTheme.colors.error
            ink: AppTheme.colors.onError
            glyph: "close"
            glyphSize: 12
            tip: "Entfernen"
            onTapped: sticker.placed.remove(sticker.stickerId)
        }
        StickerGrip {
            objectName: "stickerHandle:" + sticker.stickerId
            visible: sticker.selected
            x: 10 - width / 2
            y: box.height - height / 2 - 10
            fill: AppTheme.colors.primary
            ink: AppTheme.colors.onPrimary
            glyph: "open_in_full"
            glyphSize: 11
            tip: "Drehen und Größe ändern"
            onGrabbed: global => { accept = sticker.grabHandle(global) }
            onDragged: (global, delta) => sticker.turnTo(global)
            onEnded: sticker.commitShape()
        }
        StickerGrip {
            objectName: "stickerMove:" + sticker.stickerId
            visible: sticker.selected
            anchors.centerIn: parent
            fill: AppTheme.colors.primary
            ink: AppTheme.colors.onPrimary
            glyph: "open_with"
            glyphSize: 12
            tip: "Verschieben"
            onTapped: sticker.placed.toggle(sticker.stickerId)
            onGrabbed: global => sticker.begin()
            onDragged: (global, delta) => sticker.moveBy(delta.x, delta.y)
            onEnded: sticker.commitMove()
        }
    }
}
