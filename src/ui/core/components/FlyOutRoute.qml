import QtQuick
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Mirvo

// A fly-out: the tapped place grows on a dimmed background into a centred panel that holds the
// content, and shrinks back into that place when it closes. The content is revealed by the growing
// rounded shape, not scaled, and takes no input until the panel is fully open.
FocusScope {
    id: route
    objectName: "flyOutRoute"

    required property Item overlayParent
    required property themeData callerTheme
    required property Component content
    required property flyOutOrigin origin

    // Set by content holding typed input: a tap on the dimmed background then keeps the panel.
    property bool keepOnBarrierTap: false

    signal resultReady(var result)
    signal closed()

    // The raw animation value and the curves over it.
    property real a: 0
    property bool closing: false
    readonly property bool settled: !closing && a === 1
    readonly property real t: Dialogs.flyOutProgress(a, closing)
    readonly property real o: Dialogs.flyOutOpacity(a)
    readonly property real w: 1 - o
    readonly property color surface: callerTheme.background

    function pop(result) {
        if (closing) return
        closing = true
        resultReady(result === undefined ? null : result)
        openAnimation.stop()
        closeAnimation.duration = 280 * a
        closeAnimation.start()
    }

    function mix(c1, c2, k) {
        return Qt.rgba(c1.r + (c2.r - c1.r) * k, c1.g + (c2.g - c1.g) * k, c1.b + (c2.b - c1.b) * k,
                       c1.a + (c2.a - c1.a) * k)
    }
    function faded(c, k) {
        return Qt.rgba(c.r, c.g, c.b, c.a * k)
    }

    parent: overlayParent
    anchors.fill: parent
    z: 10000
    focus: true
    AppTheme.data: callerTheme
    Material.theme: callerTheme.dark ? Material.Dark : Material.Light
    Material.primary: callerTheme.colors.primary
    Material.accent: callerTheme.colors.primary
    Material.foreground: callerTheme.colors.onSurface
    Material.background: callerTheme.background

    Keys.onEscapePressed: route.pop(null)
    Component.onCompleted: {
        forceActiveFocus()
        openAnimation.start()
    }

    NumberAnimation {
        id: openAnimation
        objectName: "flyOutOpenAnimation"
        target: route
        property: "a"
        to: 1
        duration: 380
    }
    NumberAnimation {
        id: closeAnimation
        target: route
        property: "a"
        to: 0
        onFinished: route.closed()
    }

    Rectangle {
        objectName: "flyOutBarrier"
        anchors.fill: parent
        color: "#8A000000"
        opacity: route.a
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            // The page beneath is not hovered while the barrier lies over it (nor are its tooltips shown).
            hoverEnabled: true
            onClicked: if (!route.keepOnBarrierTap) route.pop(null)
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    FlyOutPanel {
        id: panel
        objectName: "flyOutPanel"
        anchors.fill: parent
        originRect: route.origin.rect
        originRadius: route.origin.radius
        progress: route.t

        readonly property rect shape: panel.currentRect
        readonly property rect target: panel.targetRect

        // Taps on the panel's own surface stay on it.
        MouseArea {
            x: panel.shape.x
            y: panel.shape.y
            width: panel.shape.width
            height: panel.shape.height
            acceptedButtons: Qt.AllButtons
        }

        Rectangle {
            id: fill
            x: panel.shape.x
            y: panel.shape.y
            width: panel.shape.width
            height: panel.shape.height
            radius: panel.cornerRadius
            color: route.mix(route.origin.color, route.surface, route.t)
            layer.enabled: route.t > 0
            layer.effect: DropShadow {
                transparentBorder: true
                horizontalOffset: 0
                verticalOffset: 3 * route.t
                radius: 12 * route.t
                samples: 25
                cached: true  // the blur is drawn again only when the panel changes, not in every frame
                color: route.faded(route.callerTheme.colors.shadow, 0.35 * route.t)
            }
        }

        Item {
            id: clipBox
            x: panel.shape.x
            y: panel.shape.y
            width: panel.shape.width
            height: panel.shape.height
            clip: true
            // The rounded mask only while the panel grows or shrinks: open, the content stays inside the
            // panel's rounded fill, and the mask would draw the whole panel twice on every frame.
            layer.enabled: !route.settled
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: clipBox.width
                    height: clipBox.height
                    radius: panel.cornerRadius
                }
            }

            Loader {
                id: loader
                objectName: "flyOutContent"
                x: panel.target.x - panel.shape.x
                y: panel.target.y - panel.shape.y
                width: panel.target.width
                height: panel.target.height
                opacity: route.o
                enabled: route.settled
                sourceComponent: route.content
                onLoaded: if (item.hasOwnProperty("host")) item.host = route
            }

            Rectangle {
                objectName: "flyOutAccent"
                visible: route.origin.hasAccent && route.w > 0
                width: parent.width
                height: 4
                color: route.origin.hasAccent ? route.faded(route.origin.accent, route.w) : "transparent"
            }
        }

        Rectangle {
            objectName: "flyOutOutline"
            visible: route.origin.hasOutline && route.w > 0
            x: panel.shape.x + 0.5
            y: panel.shape.y + 0.5
            width: Math.max(0, panel.shape.width - 1)
            height: Math.max(0, panel.shape.height - 1)
            radius: Math.max(0, panel.cornerRadius - 0.5)
            color: "transparent"
            border.width: 1
            border.color: route.origin.hasOutline ? route.faded(route.origin.outline, route.w) : "transparent"
        }
    }
}
