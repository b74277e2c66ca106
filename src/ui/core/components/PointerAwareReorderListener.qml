import QtQuick
import Mirvo

// Wraps a line of a reorderable list: a mouse starts reordering at once, a finger after a 500 ms hold.
// The list moves its lines on the signals; `index` is the line's place in the list.
PointerAwareDragGestureRecognizer {
    id: listener
    required property int index
    default property alias content: holder.data

    signal reorderStarted(int index)
    signal reorderMoved(int index, point scenePosition)
    signal reorderEnded(int index, point scenePosition)
    signal reorderCanceled(int index)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }

    onDragStarted: listener.reorderStarted(listener.index)
    onDragMoved: (scene) => listener.reorderMoved(listener.index, scene)
    onDragReleased: (scene) => listener.reorderEnded(listener.index, scene)
    onDragCanceled: listener.reorderCanceled(listener.index)
}
