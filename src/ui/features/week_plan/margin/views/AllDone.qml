import QtQuick
import Mirvo

// "Alles vorbereitet": a check mark drawn in one stroke, the texts fading in over its second half.
// With reduced motion the mark is shown finished at once.
Item {
    id: done
    objectName: "marginAllDone"
    implicitHeight: row.height + 18
    property real stroke: 0
    property bool reducedMotion: false

    Row {
        id: row
        y: 12
        spacing: 8
        rotation: -0.05 * 180 / Math.PI
        TickMark {
            width: 46
            height: 42
            progress: done.stroke
            color: AppTheme.notebook.marginInk
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            opacity: Math.max(0, Math.min(1, (done.stroke - 0.45) / 0.55))
            Text {
                text: "Alles vorbereitet"
                font.family: AppTheme.planner.accentFamily
                font.pixelSize: 18
                font.bold: true
                lineHeight: 1.05
                color: AppTheme.notebook.marginInk
            }
            Item { width: 1; height: 2 }
            Text {
                width: done.width - 46 - 8
                wrapMode: Text.Wrap
                text: "Jede Stunde steht, das Material liegt bereit."
                font.family: "Noto Sans"
                font.pixelSize: 12
                color: AppTheme.planner.mutedInk
            }
        }
    }
    NumberAnimation {
        id: anim
        target: done
        property: "stroke"
        from: 0
        to: 1
        duration: 650
    }
    Component.onCompleted: {
        if (done.reducedMotion) done.stroke = 1
        else anim.start()
    }
}
