import QtQuick
import Mirvo

// A subject's head over its column: a dot in its colour, its title, and "Klasse n" when the class has
// several grade levels.
Item {
    id: header
    required property string title
    required property bool hasColor
    required property color color
    required property string grade
    required property yearPlanFonts fonts

    Rectangle {
        id: dot
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        radius: 6
        color: header.hasColor ? header.color : AppTheme.colors.outlineVariant
    }
    Row {
        x: dot.x + dot.width + 8
        width: header.width - x - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            id: titleText
            width: Math.min(implicitWidth, parent.width - (gradeText.visible ? gradeText.implicitWidth + 6 : 0))
            text: header.title
            textFormat: Text.PlainText
            font: header.fonts.titleSmall
            color: AppTheme.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: gradeText
            visible: header.grade.length > 0
            anchors.baseline: titleText.baseline
            text: header.grade
            textFormat: Text.PlainText
            font: header.fonts.labelSmall
            color: AppTheme.colors.onSurfaceVariant
        }
    }
}
