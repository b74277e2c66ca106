import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A modal bottom sheet, the fly-out's stand-in when the caller has no origin: it slides up with the
// content, at most `maxHeightFraction` of the window high (the content scrolls itself beyond that).
// A tap on the dimmed background, Escape or a drag down on the handle closes it with null.
FocusScope {
    id: route
    objectName: "bottomSheetRoute"

    required property Item overlayParent
    required property themeData callerTheme
    required property Component content
    property real maxHeightFraction: 0.9

    // Set by content holding typed input: a tap on the dimmed background then keeps the panel.
    property bool keepOnBarrierTap: false

    signal resultReady(var result)
    signal closed()

    property real a: 0
    property bool closing: false
    readonly property bool settled: !closing && a === 1

    function pop(result) {
        if (closing) return
        closing = true
        resultReady(result === undefined ? null : result)
        openAnimation.stop()
        closeAnimation.duration = 200 * a
        closeAnimation.start()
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
    Material.background: callerTheme.colors.surfaceContainerLow

    Keys.onEscapePressed: route.pop(null)
    Component.onCompleted: {
        forceActiveFocus()
        openAnimation.start()
    }

    NumberAnimation {
        id: openAnimation
        target: route
        property: "a"
        to: 1
        duration: 250
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: closeAnimation
        target: route
        property: "a"
        to: 0
        easing.type: Easing.InCubic
        onFinished: route.closed()
    }

    Rectangle {
        objectName: "bottomSheetBarrier"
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

    Rectangle {
        id: sheet
        objectName: "bottomSheet"
        readonly property real maxHeight: route.height * route.maxHeightFraction
        width: Math.min(route.width, 640)
        height: Math.min(maxHeight, handle.height + (loader.item ? loader.item.implicitHeight : 0))
        anchors.horizontalCenter: parent.horizontalCenter
        y: route.height - height * route.a + dragOffset
        property real dragOffset: 0
        radius: 28
        color: route.callerTheme.colors.surfaceContainerLow

        // Squares off the lower corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Item {
            id: handle
            width: parent.width
            height: 36
            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: route.callerTheme.colors.onSurfaceVariant
                opacity: 0.4
            }
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: sheet.dragOffset = Math.max(0, translation.y)
                onActiveChanged: {
                    if (active) return
                    if (sheet.dragOffset > sheet.height / 3) route.pop(null)
                    else sheet.dragOffset = 0
                }
            }
        }

        Loader {
            id: loader
            objectName: "bottomSheetContent"
            anchors.top: handle.bottom
            width: parent.width
            height: sheet.height - handle.height
            enabled: route.settled
            sourceComponent: route.content
            onLoaded: if (item.hasOwnProperty("host")) item.host = route
        }
    }
}
