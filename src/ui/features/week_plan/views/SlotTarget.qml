import QtQuick
import Mirvo

// The drop target around a period block: highlighted while a card that may land here hovers over it;
// a drop moves the entry here (swapping the two periods).
DropArea {
    id: target
    required property WeekPlanPageModel page
    required property int weekday
    required property int position
    property real radius: 14

    objectName: "slotTarget:" + weekday + ":" + position
    keys: ["mirvo/week-entry"]
    // The dragged card's entry id (PointerAwareDraggable's dragData).
    function entryOf(source) { return source && source.dragData ? source.dragData.entryId : "" }
    readonly property bool accepting: containsDrag && page.canDrop(entryOf(drag.source), weekday, position)

    onDropped: drop => {
        const entryId = entryOf(drop.source)
        if (entryId !== "") page.dropEntry(entryId, weekday, position)
        drop.accept()
    }

    Rectangle {
        objectName: "slotHighlight"
        z: 10
        // Sized only while shown: another week resizes the blocks, a drag is rare.
        visible: target.accepting
        width: target.accepting ? target.width : 0
        height: target.accepting ? target.height : 0
        radius: target.radius
        color: Qt.alpha(AppTheme.colors.primary, 0.12)
        border.width: 2
        border.color: AppTheme.colors.primary
    }
}
