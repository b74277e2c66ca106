import QtQuick

// The soft drop shadow of an opaque box, blurred as a Gaussian drop shadow of radius `blur` and moved down
// by `offsetY`, drawn as eight outlines of the box grown and shrunk by the Gaussian's eighth quantiles, each
// with an eighth of the colour. No offscreen layer and no blur pass: the frame that first shows the box pays
// nothing for it. Put it below the box, filling it; each outline reaches just under the box's edge.
Item {
    id: shadow
    property color color: "#33000000"
    property real blur: 6
    property real offsetY: 2
    property real radius: 0
    // The Gaussian's deviation for a blur radius, as Qt's blur effects take it.
    readonly property real deviation: (blur + 1) / 3.3333
    readonly property var quantiles: [-1.534, -0.887, -0.489, -0.157, 0.157, 0.489, 0.887, 1.534]

    Repeater {
        model: shadow.quantiles
        Rectangle {
            required property real modelData
            readonly property real grow: shadow.deviation * modelData
            // Reaches from the outline's edge to under the box, past its rounded corners.
            readonly property real band: grow + Math.abs(shadow.offsetY) + shadow.radius
            visible: grow + Math.abs(shadow.offsetY) > 0
            x: -grow
            y: shadow.offsetY - grow
            width: shadow.width + 2 * grow
            height: shadow.height + 2 * grow
            radius: Math.max(0, shadow.radius + grow)
            color: "transparent"
            border.width: Math.min(band, Math.min(width, height) / 2)
            border.color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / 8)
        }
    }
}
