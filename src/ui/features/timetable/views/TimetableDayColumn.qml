import QtQuick
import QtQuick.Controls.Material
import Mirvo

// One day of the timetable: the tinted header, then the period blocks and break bars at the places
// the page model laid out (rows line up across the days).
Item {
    id: column
    required property TimetablePageModel page
    required property Item pageItem
    required property int weekday
    required property string name
    required property KeyedListModel pieces

    objectName: "timetableDay:" + weekday
    width: page.columnWidth
    height: header.height + 8 + page.gridHeight

    Rectangle {
        id: header
        objectName: "timetableDayHeader:" + column.weekday
        x: 4
        width: column.width - 8
        height: 36
        radius: 14
        color: AppTheme.planner.weekdayTint(column.weekday)
        Label {
            anchors.centerIn: parent
            text: column.name
            textFormat: Text.PlainText
            font.pixelSize: 15
            font.weight: Font.Bold
            font.letterSpacing: 0.6
            color: AppTheme.planner.ink
        }
    }

    Repeater {
        model: column.pieces
        delegate: Item {
            id: piece
            required property string kind
            required property var model  // its "top": Item's own name is taken
            required property real extent
            required property int position
            required property int span
            required property bool isDouble
            required property bool alternating
            required property var halves
            required property var innerBreaks
            required property int afterPeriod
            required property var place

            x: 4
            width: column.width - 8
            y: header.height + 8 + piece.model.top
            height: piece.extent

            Loader {
                anchors.fill: parent
                sourceComponent: piece.kind === "break" ? barComponent : blockComponent
            }
            Component {
                id: barComponent
                TimetableBreakBar {
                    pageItem: column.pageItem
                    weekday: column.weekday
                    afterPeriod: piece.afterPeriod
                    place: piece.place
                    inside: false
                }
            }
            Component {
                id: blockComponent
                TimetableBlock {
                    page: column.page
                    pageItem: column.pageItem
                    weekday: column.weekday
                    position: piece.position
                    halves: piece.halves
                    innerBreaks: piece.innerBreaks
                }
            }
        }
    }
}
