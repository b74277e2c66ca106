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
    // At least one device pixel wide, as the grid's own borders: a narrower one covers no pixel at some places.
    Rectangle {
        width: Math.max(0.5, 1 / Screen.devicePixelRatio)
        x: parent.width - width
        height: parent.height
        color: AppTheme.colors.outlineVariant
        z: 1
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 6
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
            // The week's topics and tests, in items the cell keeps (see focusTopicSlots and focusDateSlots):
            // the next focus week fills them; the ones not needed hide.
            Repeater {
                model: cell.grid.focusTopicSlots
                delegate: Item {
                    id: topicSlot
                    required property int index
                    readonly property var entry: index < cell.topics.length ? cell.topics[index] : null
                    visible: entry !== null
                    width: column.width
                    height: topic.height + 4
                    YearPlanFocusTopic {
                        id: topic
                        width: topicSlot.width
                        topicId: topicSlot.entry ? topicSlot.entry.id : ""
                        label: topicSlot.entry ? topicSlot.entry.label : ""
                        weeks: topicSlot.entry ? topicSlot.entry.weeks : ""
                        surface: topicSlot.entry ? topicSlot.entry.surface : "transparent"
                        edge: topicSlot.entry ? topicSlot.entry.border : "transparent"
                        fonts: cell.grid.fonts
                        onTapped: cell.grid.focusTopicTapped(topicId, cell.gridItem)
                    }
                }
            }
            Repeater {
                model: cell.grid.focusDateSlots
                delegate: Item {
                    id: dateSlot
                    required property int index
                    readonly property var entry: index < cell.dates.length ? cell.dates[index] : null
                    visible: entry !== null
                    width: column.width
                    height: 24
                    YearPlanDateChip {
                        // Apart from the grid's chip of the same test, which stays under the focus row.
                        objectName: dateId.length > 0 ? "yearFocusDate:" + dateId : ""
                        dateId: dateSlot.entry ? dateSlot.entry.id : ""
                        title: dateSlot.entry ? dateSlot.entry.title : ""
                        probe: dateSlot.entry ? dateSlot.entry.probe : false
                        fonts: cell.grid.fonts
                        maxWidth: dateSlot.width
                        onTapped: cell.grid.chipTapped(dateId, cell.gridItem)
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
