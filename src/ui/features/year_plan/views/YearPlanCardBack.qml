import QtQuick
import Mirvo

// A topic card's fill, edge, dashed week lines and holiday bands, under its texts.
Rectangle {
    id: back
    required property color surface
    required property color edge
    required property color lineColor
    required property color bandColor
    required property var marks
    required property var bands
    property bool target: false
    // The grid draws the marks of all cards in place apart, over all their backs.
    property bool withMarks: true

    radius: 8
    color: surface
    border.width: target ? 2.5 : 1
    border.color: target ? AppTheme.colors.primary : edge
    // No clip: the marks stay inside, and a clip per card would keep the cards from being drawn together.

    WeekMarksPainter {
        anchors.fill: parent
        visible: back.withMarks && (back.marks.length > 0 || back.bands.length > 0)
        lines: back.marks
        bands: back.bands
        lineColor: back.lineColor
        bandColor: back.bandColor
    }
}
