import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A period, A or B half, or grade-level lane without a slot: a transparent outlined box with the
// period number, "B: frei" or "Klasse 3".
Rectangle {
    id: box
    required property var cell

    objectName: (cell.kind === "emptyPart" ? "timetableEmptyPart:" + cell.stufe + ":" : "timetableEmptySlot:")
                + cell.weekday + ":" + cell.position + (cell.weekType !== "" ? ":" + cell.weekType : "")
    color: "transparent"
    radius: 14
    border.width: 1
    border.color: Qt.alpha(AppTheme.colors.outlineVariant, 0.6)

    Text {
        objectName: "emptyCellText"
        anchors.centerIn: parent
        width: parent.width - 16
        horizontalAlignment: Text.AlignHCenter
        text: box.cell.text
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Noto Sans"
        font.pixelSize: 13
        color: AppTheme.planner.mutedInk
    }
    HoverHandler {
        id: hover
    }
    AppToolTip {
        visible: hover.hovered
        delay: 600
        text: box.cell.tooltip
    }
}
