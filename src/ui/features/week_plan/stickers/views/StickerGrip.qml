import QtQuick
import Mirvo

// A round handle of a selected sticker. It claims the pointer on the first movement (no slop), so a
// small drag on it never becomes a scroll or a move of something else; a press without movement is a tap.
Rectangle {
    id: grip
    property color fill
    property color ink
    property string glyph
    property real glyphSize: 12
    property string tip
    property bool accept: true   // set by a grab handler to refuse the drag
    signal tapped()
    signal grabbed(point global)
    signal dragged(point global, point delta)
    signal ended()

    width: 20
    height: 20
    radius: 10
    color: fill
    border.width: 1.5
    border.color: ink
    Accessible.role: Accessible.Button
    Accessible.name: tip

    MaterialIcon {
        anchors.centerIn: parent
        text: grip.glyph
        size: grip.glyphSize
        color: grip.ink
    }
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -4
        preventStealing: true
        property bool moving: false
        property point last
        onPressed: mouse => {
            moving = false
            last = area.mapToGlobal(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            const now = area.mapToGlobal(mouse.x, mouse.y)
            if (!moving) {
                if (now.x === last.x && now.y === last.y) return
                grip.accept = true
                grip.grabbed(last)
                if (!grip.accept) return
                moving = true
            }
            grip.dragged(now, Qt.point(now.x - last.x, now.y - last.y))
            last = now
        }
        onReleased: {
            if (moving) grip.ended()
            else grip.tapped()
            moving = false
        }
        onCanceled: {
            if (moving) grip.ended()
            moving = false
        }
    }
}
