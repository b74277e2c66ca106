import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A period, A or B half, or grade-level lane without a slot: a transparent outlined box with the
// period number, "B: frei" or "Klasse 3". A tap (or Enter) opens the subject picker out of it.
Rectangle {
    id: box
    required property TimetablePageModel page
    required property var cell

    objectName: (cell.kind === "emptyPart" ? "timetableEmptyPart:" + cell.stufe + ":" : "timetableEmptySlot:")
                + cell.weekday + ":" + cell.position + (cell.weekType !== "" ? ":" + cell.weekType : "")
    color: "transparent"
    radius: 14
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? AppTheme.colors.primary : Qt.alpha(AppTheme.colors.outlineVariant, 0.6)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: cell.tooltip
    Keys.onReturnPressed: fill()
    Keys.onEnterPressed: fill()
    Keys.onSpacePressed: fill()

    // The tooltip stays hidden once the picker opens, until the pointer comes back.
    property bool picking: false
    function fill() {
        picking = true
        page.fillCell(box, cell)
    }

    Text {
        objectName: "emptyCellText"
        anchors.centerIn: parent
        width: parent.width - 16
        horizontalAlignment: Text.AlignHCenter
        text: box.cell.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: "Noto Sans"
        font.pixelSize: 13
        color: AppTheme.planner.mutedInk
    }
    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: if (!hovered) box.picking = false
    }
    TapHandler {
        onTapped: box.fill()
    }
    AppToolTip {
        // Hidden with the page too: a hover handler keeps its state when its item is hidden.
        visible: hover.hovered && !box.picking && box.visible
        delay: 600
        text: box.cell.tooltip
    }
}
