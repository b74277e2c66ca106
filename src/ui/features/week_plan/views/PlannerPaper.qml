import QtQuick
import Mirvo

// The page of the week's planner theme: its background stretched over the page, the squared ruling
// and the corner motifs. Takes no input.
Item {
    id: paper
    required property var look   // WeekPlanPageModel.paper
    objectName: "plannerPaper"

    // The picture on the theme's page colour with the ruling drawn in, as one opaque image; the plain
    // colour and the ruling while it is drawn (after every resize): the ink stays readable even over a
    // dark window.
    PaperPicture {
        objectName: "paperPicture"
        anchors.fill: parent
        source: paper.look.background
        colour: AppTheme.planner.page
        rulingStep: paper.look.hasRuling ? paper.look.rulingStep : 0
        rulingColour: paper.look.rulingColour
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
