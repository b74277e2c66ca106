import QtQuick
import Mirvo

// One period block of a day (a double period spans two rows): the drop target around its cards and
// empty cells, the A half above the B half when it alternates, and the break inside a double period.
DropArea {
    id: target
    required property TimetablePageModel page
    required property Item pageItem
    required property int weekday
    required property int position
    required property var halves
    required property var innerBreaks

    objectName: "timetableTarget:" + weekday + ":" + position
    keys: ["mirvo/timetable-slot"]
    readonly property bool accepting: containsDrag && drag.source !== null
                                      && page.canDrop(drag.source.dragData, weekday, position)

    onDropped: drop => {
        if (drop.source && drop.source.dragData !== undefined) page.dropSlot(drop.source.dragData, weekday, position)
        drop.accept()
    }

    Repeater {
        model: target.halves
        delegate: Row {
            id: half
            required property var modelData
            required property int index
            readonly property int count: target.halves.length
            y: index * (height + 4)
            width: target.width
            height: count > 1 ? (target.height - 4) / 2 : target.height
            spacing: 4
            Repeater {
                model: half.modelData.lanes
                delegate: Loader {
                    id: lane
                    required property var modelData
                    readonly property int lanes: half.modelData.lanes.length
                    width: (half.width - (lanes - 1) * 4) / Math.max(lanes, 1)
                    height: half.height
                    sourceComponent: modelData.kind === "card" ? cardComponent : emptyComponent
                    Component {
                        id: cardComponent
                        TimetableSlotCard {
                            page: target.page
                            pageItem: target.pageItem
                            cell: lane.modelData
                        }
                    }
                    Component {
                        id: emptyComponent
                        TimetableEmptyCell {
                            page: target.page
                            cell: lane.modelData
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: target.innerBreaks
        delegate: TimetableBreakBar {
            required property var modelData
            y: modelData.top
            width: target.width
            height: 20
            pageItem: target.pageItem
            weekday: target.weekday
            afterPeriod: modelData.afterPeriod
            place: modelData.place
            inside: true
        }
    }

    Rectangle {
        objectName: "timetableHighlight:" + target.weekday + ":" + target.position
        z: 10
        anchors.fill: parent
        visible: target.accepting
        radius: 14
        color: Qt.alpha(AppTheme.colors.primary, 0.12)
        border.width: 2
        border.color: AppTheme.colors.primary
    }
}
