pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The year plans of one week in short, for a page that shows a day: a line per class with tests or
// appointments that week; a tap opens the year plan there. Place it with the Monday of the week:
//     YearPlanStrip { monday: theDay; width: parent.width }
// It takes no height when no class has anything that week.
Column {
    id: strip
    objectName: "yearPlanStrip"
    property alias monday: stripModel.monday
    readonly property YearPlanStripModel model: stripModel

    spacing: 4

    YearPlanStripModel {
        id: stripModel
        colors: AppTheme.colors
    }

    Repeater {
        model: stripModel.lines
        delegate: Item {
            id: line
            required property string key
            required property string title
            required property string tests
            required property string events
            objectName: "yearPlanStripLine:" + key
            width: strip.width
            height: content.height + 8

            Rectangle {
                anchors.fill: parent
                radius: 10
                color: AppTheme.colors.onSurface
                opacity: area.pressed ? 0.1 : area.containsMouse ? 0.05 : 0
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: stripModel.open(line.key)
            }
            AppToolTip {
                visible: area.containsMouse
                text: "Im Jahresplan öffnen"
                delay: 500
            }
            Item {
                id: content
                x: 8
                y: 4
                width: parent.width - 16
                height: Math.max(head.height, pills.height)
                Row {
                    id: head
                    spacing: 6
                    width: Math.min(implicitWidth, content.width * 0.3)
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\ue922"
                        size: 16
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: line.title
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: AppTheme.colors.onSurface
                        elide: Text.ElideRight
                    }
                }
                Flow {
                    id: pills
                    x: head.width + 12
                    width: content.width - x
                    spacing: 8
                    YearPlanStripPill {
                        visible: line.tests.length > 0
                        maxWidth: pills.width
                        text: line.tests
                        fill: AppTheme.colors.tertiaryContainer
                        ink: AppTheme.colors.onTertiaryContainer
                    }
                    YearPlanStripPill {
                        visible: line.events.length > 0
                        maxWidth: pills.width
                        text: line.events
                        fill: AppTheme.colors.secondaryContainer
                        ink: AppTheme.colors.onSecondaryContainer
                    }
                }
            }
        }
    }
}
