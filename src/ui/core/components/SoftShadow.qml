import QtQuick

// A soft shadow behind a rounded card, drawn as a few widening, fading outlines: no offscreen layer and
// no blur, so a resize or a reload of the card costs nothing to draw. Put it below an opaque card, filling
// it: each outline is a ring reaching just far enough under the card to hide its inner edge, so a tall sheet
// is not blended over its whole area once per step in every frame.
Item {
    id: shadow
    property color color: "#33000000"
    property real radius: 6
    property real spread: 8
    property real offsetY: 4
    property int steps: 4

    Repeater {
        model: shadow.steps
        Rectangle {
            required property int index
            readonly property real grow: shadow.spread * (index + 1) / shadow.steps
            x: -grow
            y: shadow.offsetY - grow
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: shadow.radius + grow
            color: "transparent"
            border.width: grow + Math.max(Math.abs(shadow.offsetY), shadow.radius)
            border.color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / shadow.steps)
        }
    }
}
