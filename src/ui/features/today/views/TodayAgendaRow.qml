import QtQuick
import Mirvo

// One row of a day's lessons: a break bar or a lesson line; only the one it is gets built.
Item {
    id: agendaRow
    required property var row  // {kind: "break", place} or a lesson line's row
    signal opened(string entryId)

    readonly property bool isBreak: row.kind === "break"
    implicitHeight: isBreak ? (bar.item ? bar.item.implicitHeight : 0) + 8 : (line.item ? line.item.implicitHeight : 0)

    Loader {
        id: bar
        active: agendaRow.isBreak
        y: 4
        width: parent.width
        sourceComponent: BreakBar {
            place: agendaRow.isBreak && agendaRow.row.place.length > 0 ? agendaRow.row.place : null
            editable: false
        }
    }
    Loader {
        id: line
        active: !agendaRow.isBreak
        width: parent.width
        sourceComponent: TodayLessonLine {
            line: agendaRow.isBreak ? ({}) : agendaRow.row
            onOpened: entryId => agendaRow.opened(entryId)
        }
    }
}
