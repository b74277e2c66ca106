import QtQuick
import Mirvo

// The tooltip of a tappable area of the grid, shown while the pointer is over its parent.
// Hover comes from a HoverHandler, which only pointer events at the pointer's real position move.
// MouseArea.containsMouse is not enough: it turns true when an item becomes visible under the last
// known pointer position and stays true when the item then moves away. New day columns stand at x 0
// until their row lays them out, so every column's slot there kept a tooltip.
// A tap opens a dialog or picker over the area: the tip keeps away until the pointer has left.
// A hidden item keeps its hover (the grid laid out again turns an empty period under the pointer into
// a card): the tip shows only while its area is shown.
Item {
    id: root
    property alias text: tip.text
    property alias delay: tip.delay
    readonly property alias hovered: hover.hovered
    property bool tapped: false

    anchors.fill: parent

    HoverHandler {
        id: hover
        onHoveredChanged: if (!hovered) root.tapped = false
    }
    AppToolTip {
        id: tip
        visible: hover.hovered && !root.tapped && root.visible
    }
}
