pragma ComponentBehavior: Bound
import QtQuick
import Mirvo

// A row of the week column: a school week ("KW 41", its Monday to Friday, its class-wide dates as
// chips; a tap puts it in focus) or a holiday block's name. The fills and borders lie under it, drawn
// with the whole column.
Item {
    id: cell
    required property YearPlanGridModel grid
    required property Item gridItem
    required property string key
    required property bool holiday
    required property real rowTop
    required property real rowHeight
    required property string label
    required property string dates
    required property string name
    required property string accessibleName
    required property var events
    // How many items the cell keeps for its dates: the most it has shown.
    required property int eventSlots
    // Near the view; a row kept for a place the view left is hidden.
    required property bool shown

    objectName: (holiday ? "yearHolidayRow:" : "yearWeekCell:") + key
    visible: shown
    y: rowTop
    width: 116
    height: rowHeight

    Accessible.role: holiday ? Accessible.StaticText : Accessible.Button
    Accessible.name: accessibleName

    Text {
        visible: cell.holiday
        x: 12
        width: cell.width - 24
        anchors.verticalCenter: parent.verticalCenter
        text: cell.name
        textFormat: Text.PlainText
        font: cell.grid.fonts.labelMedium
        color: AppTheme.colors.onSurfaceVariant
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    MouseArea {
        visible: !cell.holiday
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: cell.grid.showWeek(cell.key)
    }
    Column {
        visible: !cell.holiday
        x: 12
        y: 6
        width: cell.width - 12 - 6
        Text {
            text: cell.label
            textFormat: Text.PlainText
            font: cell.grid.fonts.labelLargeBold
            color: AppTheme.colors.onSurface
        }
        Text {
            width: parent.width
            text: cell.dates
            textFormat: Text.PlainText
            font: cell.grid.fonts.labelSmall
            color: AppTheme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        // The week's class-wide dates, in items the cell keeps: another class's dates fill them; the ones
        // not needed hide.
        Repeater {
            model: cell.eventSlots
            delegate: Item {
                id: slot
                required property int index
                readonly property var entry: index < cell.events.length ? cell.events[index] : null
                visible: entry !== null
                width: cell.width - 18
                height: 24
                YearPlanDateChip {
                    y: 2
                    dateId: slot.entry ? slot.entry.id : ""
                    title: slot.entry ? slot.entry.title : ""
                    probe: slot.entry ? slot.entry.probe : false
                    fonts: cell.grid.fonts
                    maxWidth: slot.width
                    onTapped: cell.grid.weekChipTapped(dateId, cell.gridItem)
                }
            }
        }
    }
}
