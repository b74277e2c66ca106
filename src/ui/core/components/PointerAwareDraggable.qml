import QtQuick
import Mirvo

// A drag source that drags at once with a mouse and after a 500 ms hold with a finger. The content
// (its children) keeps its own taps and clicks. While dragging, a feedback item follows the pointer
// in the window's overlay, held at the grab point; `DropArea`s with matching `keys` receive it as
// `drop.source` (this item, with `dragData`). A release where no area accepts, or Escape, changes
// nothing: the source returns to its look and the feedback item goes.
PointerAwareDragGestureRecognizer {
    id: draggable

    property var dragData
    property var keys: []
    // What follows the pointer; by default a live picture of the content.
    property Component feedback: defaultFeedback
    // Added to the feedback's position.
    property point feedbackOffset: Qt.point(0, 0)
    // "child": the feedback keeps the content's offset to the pointer; "pointer": its top left sits at the pointer.
    property string dragAnchor: "child"
    // The look of the source while it is dragged: a component shown in its place, or the content at this opacity.
    property Component childWhenDragging: null
    property real opacityWhileDragging: 0.35
    // Haptics: nothing to do on a desktop.
    property bool hapticFeedbackOnStart: true

    default property alias content: holder.data
    readonly property Item feedbackItem: priv.feedbackItem

    // The drag-end callback: accepted by a drop area or not, and where (-1, -1 when cancelled).
    signal dragEnded(bool wasAccepted, point scenePosition)

    // Its implicit size follows the content's. A user that sizes it from outside turns that off: the
    // content's bounds then need not be kept up to date as each child moves or resizes.
    property bool sizedByContent: true
    implicitWidth: sizedByContent ? holder.childrenRect.width : 0
    implicitHeight: sizedByContent ? holder.childrenRect.height : 0

    QtObject {
        id: priv
        property Item feedbackItem: null
        property point grab: Qt.point(0, 0)

        function place(scene) {
            const item = priv.feedbackItem
            if (!item) return
            const local = item.parent.mapFromItem(null, scene.x, scene.y)
            const anchor = draggable.dragAnchor === "pointer" ? Qt.point(0, 0) : priv.grab
            item.x = local.x - anchor.x + draggable.feedbackOffset.x
            item.y = local.y - anchor.y + draggable.feedbackOffset.y
        }
        function dispose() {
            if (priv.feedbackItem) {
                priv.feedbackItem.Drag.active = false
                priv.feedbackItem.destroy()
                priv.feedbackItem = null
            }
        }
        function end(accepted, scene) {
            draggable.dragEnded(accepted, scene)
        }
    }

    Item {
        id: look
        objectName: "draggableLook"
        anchors.fill: parent
        opacity: draggable.dragging && !draggable.childWhenDragging ? draggable.opacityWhileDragging : 1
        visible: !(draggable.dragging && draggable.childWhenDragging)
        Item {
            id: holder
            anchors.fill: parent
        }
    }
    Loader {
        anchors.fill: parent
        active: draggable.dragging && draggable.childWhenDragging !== null
        sourceComponent: draggable.childWhenDragging
    }

    Component {
        id: defaultFeedback
        ShaderEffectSource {
            width: holder.width
            height: holder.height
            sourceItem: holder
            opacity: 0.9
        }
    }

    onDragStarted: (scene) => {
        priv.dispose()
        const overlay = draggable.Window.contentItem
        if (!overlay || !draggable.feedback) return
        priv.grab = draggable.pressPosition
        const item = draggable.feedback.createObject(overlay, { z: 20000 })
        if (!item) return
        item.objectName = "dragFeedback"
        item.Drag.source = draggable
        item.Drag.keys = draggable.keys
        item.Drag.hotSpot.x = draggable.dragAnchor === "pointer" ? 0 : priv.grab.x
        item.Drag.hotSpot.y = draggable.dragAnchor === "pointer" ? 0 : priv.grab.y
        priv.feedbackItem = item
        priv.place(scene)
        item.Drag.active = true
    }
    onDragMoved: (scene) => priv.place(scene)
    onDragReleased: (scene) => {
        const item = priv.feedbackItem
        let accepted = false
        if (item) {
            priv.place(scene)
            accepted = item.Drag.drop() !== Qt.IgnoreAction
        }
        priv.dispose()
        priv.end(accepted, scene)
    }
    onDragCanceled: {
        if (priv.feedbackItem) priv.feedbackItem.Drag.cancel()
        priv.dispose()
        priv.end(false, Qt.point(-1, -1))
    }
    Component.onDestruction: priv.dispose()
}
