import QtQuick
import Mirvo

// A topic in the focus week: its whole label, wrapped, and its weeks.
Rectangle {
    id: topic
    required property string topicId
    required property string label
    required property string weeks
    required property color surface
    required property color edge
    required property yearPlanFonts fonts
    signal tapped()

    objectName: topicId.length > 0 ? "yearFocusTopic:" + topicId : ""
    height: column.implicitHeight + 12
    radius: 8
    color: surface
    border.width: 1
    border.color: topic.edge
    clip: true

    Accessible.role: Accessible.Button
    Accessible.name: label

    Column {
        id: column
        // Insets 6 inside the border of 1: the width the focus height is measured at.
        x: 7
        y: 6
        width: topic.width - 14
        Text {
            objectName: "yearFocusTopicLabel"
            width: parent.width
            text: topic.label
            textFormat: Text.PlainText
            font: topic.fonts.bodyMedium
            lineHeightMode: Text.FixedHeight
            lineHeight: topic.fonts.focusLineHeight
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
        }
        Text {
            width: parent.width
            text: topic.weeks
            textFormat: Text.PlainText
            font: topic.fonts.labelSmall
            color: AppTheme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: topic.tapped()
    }
}
