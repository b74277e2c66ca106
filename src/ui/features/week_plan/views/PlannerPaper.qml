import QtQuick
import Mirvo

// The page of the week's planner theme: its background stretched over the page, the squared ruling
// and the corner motifs. Takes no input.
Item {
    id: paper
    required property var look   // WeekPlanPageModel.paper
    objectName: "plannerPaper"

    // The page colour, the stretched background and the ruling in one opaque texture, drawn texel for
    // pixel: nearest sampling spares llvmpipe the filtering of a page-sized quad on every frame.
    RulingPainter {
        anchors.fill: parent
        smooth: false
        fillColor: AppTheme.planner.page
        background: paper.look.background
        step: paper.look.hasRuling ? paper.look.rulingStep : 0
        colour: paper.look.rulingColour
    }
    Repeater {
        model: paper.look.motifs
        delegate: Image {
            required property var modelData
            source: modelData.source
            readonly property real fit: Math.min(1, paper.width / Math.max(implicitWidth, 1), paper.height / Math.max(implicitHeight, 1))
            width: implicitWidth * fit
            height: implicitHeight * fit
            x: (paper.width - width) * (modelData.ax + 1) / 2
            y: (paper.height - height) * (modelData.ay + 1) / 2
        }
    }
}
