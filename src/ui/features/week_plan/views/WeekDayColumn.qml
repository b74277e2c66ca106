import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// One day of the week grid: the day header, then the period blocks and break bars as laid out by the
// page model (every row has the same height on every day of the week).
Item {
    id: column
    required property WeekPlanPageModel page
    required property int weekday
    required property string weekdayName
    required property string dateText
    required property string holidayName
    required property bool isHoliday
    required property bool isToday
    required property string note
    required property int daySeed
    required property var framesAhead
    required property list<string> datesAhead
    required property KeyedListModel pieces

    objectName: "weekDay:" + weekday
    width: page.columnWidth
    height: page.gridHeight

    readonly property color slotTint: AppTheme.planner.slotTint(weekday, isHoliday, 0.7)
    readonly property real slotRadius: page.paper.squareCorners ? 0 : 14

    DayHeader {
        id: dayHeader
        x: 8
        y: 4
        width: column.width - 16
        page: column.page
        weekday: column.weekday
        weekdayName: column.weekdayName
        dateText: column.dateText
        holidayName: column.holidayName
        isHoliday: column.isHoliday
        isToday: column.isToday
        note: column.note
        daySeed: column.daySeed
        framesAhead: column.framesAhead
        datesAhead: column.datesAhead
    }

    Repeater {
        model: column.pieces
        // The piece is the Loader itself: a block's height reaches its drop target in one step.
        delegate: Loader {
            id: piece
            required property string kind
            required property real pieceTop
            required property real extent
            required property int position
            required property bool isDouble
            required property var innerBreaks
            required property var lanes   // the block's KeyedListModel; none for a bar
            required property int laneCount   // the lanes shown; the model keeps hidden spare ones after them
            required property int afterPeriod
            required property string place
            required property bool hasDuty
            required property bool covered   // under a double period: kept, hidden

            visible: !covered
            x: 8
            y: dayHeader.y + dayHeader.height + 8 + pieceTop
            width: column.width - 16
            height: extent
            sourceComponent: kind === "bar" ? barComponent : blockComponent

            Component {
                id: barComponent
                WeekBreakBar {
                    page: column.page
                    weekday: column.weekday
                    afterPeriod: piece.afterPeriod
                    dutyPlace: piece.place
                    hasDuty: piece.hasDuty
                    inner: false
                }
            }

            Component {
                id: blockComponent
                SlotTarget {
                    id: target
                    page: column.page
                    weekday: column.weekday
                    position: piece.position
                    radius: column.slotRadius

                    WeekLanes {
                        id: lanesRow
                        anchors.fill: parent
                        spacing: 4
                        count: piece.laneCount
                        visible: piece.laneCount > 0
                        Repeater {
                            model: piece.lanes
                            delegate: Loader {
                                id: laneLoader
                                // One role per shown value: only what differs is bound anew.
                                required property string kind
                                required property weekCardLook look
                                required property int stufe
                                required property string klasseId
                                required property string label
                                required property string tooltip
                                required property bool spare
                                // Placed and sized by the lanes.
                                visible: !spare
                                sourceComponent: kind === "card" ? cardComponent : partComponent
                                Component {
                                    id: cardComponent
                                    EntryCard {
                                        page: column.page
                                        look: laneLoader.look
                                    }
                                }
                                Component {
                                    id: partComponent
                                    EmptyPart {
                                        page: column.page
                                        weekday: column.weekday
                                        position: piece.position
                                        isDouble: piece.isDouble
                                        stufe: laneLoader.stufe
                                        klasseId: laneLoader.klasseId
                                        label: laneLoader.label
                                        tooltip: laneLoader.tooltip
                                        tint: column.slotTint
                                        radius: column.slotRadius
                                    }
                                }
                            }
                        }
                    }
                    EmptySlot {
                        // Sized only while shown: most blocks hold cards, and another week resizes them.
                        readonly property bool shown: piece.laneCount === 0
                        visible: shown
                        width: shown ? target.width : 0
                        height: shown ? target.height : 0
                        page: column.page
                        weekday: column.weekday
                        position: piece.position
                        tint: column.slotTint
                        radius: column.slotRadius
                    }
                    // The break inside a double period. Once built, the bar is kept (hidden without
                    // a double period), so paging between weeks with and without one builds nothing.
                    Loader {
                        id: innerBar
                        readonly property bool shown: piece.innerBreaks.length > 0
                        property bool wanted: shown
                        onShownChanged: if (shown) wanted = true
                        active: wanted
                        visible: shown
                        sourceComponent: WeekBreakBar {
                            // Placed itself: the blend onto the card follows the bar's own position.
                            y: innerBar.shown ? piece.innerBreaks[0] : 0
                            width: target.width
                            height: 20
                            page: column.page
                            weekday: column.weekday
                            afterPeriod: piece.afterPeriod
                            dutyPlace: piece.place
                            hasDuty: piece.hasDuty
                            inner: true
                            backdrop: lanesRow
                        }
                    }
                }
            }
        }
    }
}
