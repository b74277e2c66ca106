import QtQuick
import Mirvo

// A break of the timetable with its recurring duty; a tap edits the duty.
BreakBar {
    id: bar
    required property Item pageItem
    required property int weekday
    required property int afterPeriod
    required property bool inside

    objectName: (inside ? "timetableInnerBreak:" : "timetableBreak:") + weekday + ":" + afterPeriod
    compact: inside
    editable: true
    onTap: pageItem.editDuty(weekday, afterPeriod, place)
}
