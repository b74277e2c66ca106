import QtQuick

// A move of the today pager to `to` over 280 ms, easing out (cubic), stepped once per frame the window
// draws. Qt's own animations step on a 16 ms timer, whatever a frame costs: where the scene is drawn on
// the UI thread (OpenGL in software) a frame drawn in 10 ms then waits for the next tick, and the move
// shows a frame every 16 to 20 ms though the machine could draw more. A timer steps it as well, so a
// window that draws no frames still ends the move.
QtObject {
    id: move
    required property Flickable view
    property real from: 0
    property real to: 0
    readonly property int duration: 280
    property bool running: false
    property double startedAt: 0

    function start() {
        startedAt = Date.now()
        running = true
        step()
    }
    function stop() {
        running = false
    }
    function step() {
        if (!running) return
        const t = Math.min(1, (Date.now() - startedAt) / duration)
        view.contentX = from + (to - from) * (1 - Math.pow(1 - t, 3))
        if (t >= 1) running = false
        else if (view.Window.window) view.Window.window.update()
    }

    property Connections frames: Connections {
        target: move.view.Window.window
        enabled: move.running
        function onFrameSwapped() { move.step() }
    }
    property Timer ticks: Timer {
        interval: 16
        repeat: true
        running: move.running
        onTriggered: move.step()
    }
}
