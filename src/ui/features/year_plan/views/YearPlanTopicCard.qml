import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A topic over its weeks in one lane of its subject: dashed lines where a week begins, bands over the
// holidays it spans, its label cut to the lines that fit, "LB n" when linked. A mouse drags it at
// once, a finger after a hold; a topic of the same subject dropped on it swaps the two.
PointerAwareDraggable {
    id: card
    required property YearPlanGridModel grid
    required property Item gridItem
    required property Item area   // the subject area, where drops are measured
    // The slot's topic; empty while the item waits in the pool for the next card, hidden.
    required property string topicId
    required property string fachId
    required property real cardX
    required property real cardY
    required property real cardW
    required property real cardH
    required property string label
    required property string lb
    required property int lines
    required property string tooltip
    required property color surface
    required property color border
    required property color lineColor
    required property color bandColor
    required property var marks
    required property var bands
    // Near the view; a card kept for a place the view left is hidden and costs the frames nothing.
    required property bool shown

    objectName: topicId.length > 0 ? "yearTopicCard:" + topicId : ""
    visible: topicId.length > 0 && shown
    enabled: visible
    x: cardX
    y: cardY
    width: cardW
    height: cardH
    sizedByContent: false
    keys: ["mirvo/year-topic"]
    opacityWhileDragging: 0.35
    onDraggingChanged: {
        if (dragging) {
            dragData = { topicId: card.topicId, fachId: card.fachId }
            card.gridItem.activeDrag = card
            card.grid.dragStarted(card.topicId)
        }
    }
    onDragEnded: {
        if (card.gridItem.activeDrag === card) card.gridItem.activeDrag = null
        card.grid.dragEnded()
    }
    feedback: Component {
        // The card itself, lifted, held where it was grabbed.
        Item {
            enabled: false
            width: card.width
            height: card.height
            // Lifted to elevation 6.
            BoxShadow {
                anchors.fill: face
                radius: 8
                blur: 12
                offsetY: 4
                color: "#40000000"
            }
            YearPlanCardFace {
                id: face
                anchors.fill: parent
                fonts: card.grid.fonts
                label: card.label
                lb: card.lb
                lines: card.lines
                surface: card.surface
                edge: card.border
                lineColor: card.lineColor
                bandColor: card.bandColor
                marks: card.marks
                bands: card.bands
            }
        }
    }

    YearPlanCardFace {
        id: face
        width: card.width
        height: card.height
        fonts: card.grid.fonts
        label: card.label
        lb: card.lb
        lines: card.lines
        surface: card.surface
        edge: card.border
        lineColor: card.lineColor
        bandColor: card.bandColor
        marks: card.marks
        bands: card.bands
        target: swapArea.containsDrag
        pressed: tapArea.pressed
    }
    MouseArea {
        id: tapArea
        width: card.width
        height: card.height
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => card.grid.cardTapped(card.topicId, mouse.y, card.gridItem)
    }
    HoverHandler {
        id: hover
        acceptedDevices: PointerDevice.Mouse
    }
    AppToolTip {
        visible: hover.hovered && !card.dragging
        text: card.tooltip
        delay: 600
    }
    // Another topic of the subject held over this card would be swapped with it.
    DropArea {
        id: swapArea
        width: card.width
        height: card.height
        enabled: !card.dragging
        keys: ["mirvo/year-topic"]
        onEntered: (drag) => {
            const data = drag.source ? drag.source.dragData : null
            drag.accepted = !!data && card.grid.accepts(data.topicId, card.topicId)
            if (drag.accepted) card.grid.clearPreview()
        }
        onDropped: (drop) => {
            const data = drop.source ? drop.source.dragData : null
            if (!data) return
            drop.accept()
            card.grid.swap(data.topicId, card.topicId, card.gridItem)
        }
    }
}
