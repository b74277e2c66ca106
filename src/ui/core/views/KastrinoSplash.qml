import QtQuick
import Mirvo

// The full-window splash above the running app: margin line, word and star, then a fade. It takes
// all pointer input until the fade begins; from then on input passes to the app below.
Item {
    id: splash
    objectName: "kastrinoSplash"

    property bool reducedMotion: false
    readonly property alias timeline: timeline
    readonly property alias animation: animation
    readonly property bool blocking: timeline.fade <= 0
    signal finished

    Accessible.role: Accessible.Graphic
    Accessible.name: "Kastrino"
    LayoutMirroring.enabled: false

    SplashTimeline {
        id: timeline
    }

    SplashPainter {
        objectName: "splashPainter"
        anchors.fill: parent
        marginLineProgress: timeline.marginLine
        wordProgress: timeline.word
        starScale: timeline.star
        opacity: 1 - timeline.fade
    }

    MouseArea {
        anchors.fill: parent
        enabled: splash.blocking
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    NumberAnimation {
        id: animation
        target: timeline
        property: "t"
        to: 1
        easing.type: Easing.Linear
        onFinished: splash.finished()
    }

    Component.onCompleted: {
        const start = splash.reducedMotion ? timeline.reducedStart : 0
        timeline.t = start
        animation.from = start
        animation.duration = Math.round(timeline.durationMs * (1 - start))
        animation.start()
    }
}
