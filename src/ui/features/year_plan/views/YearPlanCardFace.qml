import QtQuick
import Mirvo

// What a topic card shows; the card in its place and the image a drag carries draw the same face.
Rectangle {
    id: face
    required property yearPlanFonts fonts
    required property string label
    required property string lb
    required property int lines
    required property color surface
    required property color edge
    required property color lineColor
    required property color bandColor
    required property var marks
    required property var bands
    property bool target: false
    property bool pressed: false

    radius: 8
    color: surface
    border.width: target ? 2.5 : 1
    border.color: target ? AppTheme.colors.primary : edge
    // No clip: what it shows stays inside, and a clip per card would keep the cards from being drawn together.

    WeekMarksPainter {
        anchors.fill: parent
        visible: face.marks.length > 0 || face.bands.length > 0
        lines: face.marks
        bands: face.bands
        lineColor: face.lineColor
        bandColor: face.bandColor
    }
    Text {
        id: labelText
        objectName: "yearTopicLabel"
        x: 6
        y: 4
        width: face.width - 12 - (lbText.visible ? lbText.implicitWidth + 4 : 0)
        text: face.label
        textFormat: Text.PlainText
        font: face.fonts.bodySmall
        lineHeightMode: Text.FixedHeight
        lineHeight: face.fonts.cardLineHeight
        wrapMode: Text.Wrap
        maximumLineCount: face.lines
        elide: Text.ElideRight
        color: AppTheme.colors.onSurface
    }
    Text {
        id: lbText
        visible: face.lb.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 6
        y: 4
        text: face.lb
        textFormat: Text.PlainText
        font: face.fonts.labelSmallBold
        color: AppTheme.colors.onSurfaceVariant
    }
    // The ink of a press.
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: AppTheme.colors.onSurface
        opacity: face.pressed ? 0.1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
