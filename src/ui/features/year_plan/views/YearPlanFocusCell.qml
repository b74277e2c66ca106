pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A subject's cell in the focus week: its topics of that week written out in full, its tests, and
// "Eintragen". It covers the cards and chips of that week.
Rectangle {
    id: cell
    required property YearPlanGridModel grid
    required property Item gridItem
    required property string fachId
    required property real colLeft
    required property real colWidth
    required property var topics
    required property var dates

    objectName: "yearFocusCell:" + fachId
    x: colLeft
    width: colWidth
    color: AppTheme.colors.surface

    Rectangle { width: parent.width; height: 2; color: AppTheme.colors.primary; z: 1 }
    Rectangle { y: parent.height - 2; width: parent.width; height: 2; color: AppTheme.colors.primary; z: 1 }
    Rectangle { x: parent.width - 0.5; width: 0.5; height: parent.height; color: AppTheme.colors.outlineVariant; z: 1 }

    Flickable {
        anchors.fill: parent
        anchors.margins: 6
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            Repeater {
                model: cell.topics
                delegate: Item {
                    id: topicSlot
                    required property var modelData
                    width: column.width
                    height: topic.height + 4
                    YearPlanFocusTopic {
                        id: topic
                        width: topicSlot.width
                        topicId: topicSlot.modelData.id
                        label: topicSlot.modelData.label
                        weeks: topicSlot.modelData.weeks
                        surface: topicSlot.modelData.surface
                        edge: topicSlot.modelData.border
                        fonts: cell.grid.fonts
                        onTapped: cell.grid.focusTopicTapped(topicSlot.modelData.id, cell.gridItem)
                    }
                }
            }
            Repeater {
                model: cell.dates
                delegate: Item {
                    id: dateSlot
                    required property var modelData
                    width: column.width
                    height: 24
                    YearPlanDateChip {
                        // Apart from the grid's chip of the same test, which stays under the focus row.
                        objectName: "yearFocusDate:" + dateSlot.modelData.id
                        dateId: dateSlot.modelData.id
                        title: dateSlot.modelData.title
                        probe: dateSlot.modelData.probe
                        fonts: cell.grid.fonts
                        maxWidth: dateSlot.width
                        onTapped: cell.grid.chipTapped(dateSlot.modelData.id, cell.gridItem)
                    }
                }
            }
            Item {
                width: column.width
                height: 32
                Button {
                    objectName: "yearFocusAdd:" + cell.fachId
                    flat: true
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 4
                    rightPadding: 8
                    topInset: 0
                    bottomInset: 0
                    height: 32
                    contentItem: Row {
                        spacing: 4
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\ue145"
                            size: 16
                            color: AppTheme.colors.primary
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Eintragen"
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: AppTheme.colors.primary
                        }
                    }
                    onClicked: cell.grid.focusAdd(cell.fachId, cell.gridItem)
                }
            }
        }
    }
}
