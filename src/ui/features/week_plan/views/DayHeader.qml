import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The top of a day column: short weekday and date, the holiday mark and name, today's mark and the
// note mark. A tap opens the day's note.
Rectangle {
    id: header
    required property WeekPlanPageModel page
    required property int weekday
    required property string weekdayName
    required property string dateText
    required property string holidayName
    required property bool isHoliday
    required property bool isToday
    required property string note

    readonly property bool hasNote: note !== ""
    readonly property bool heavier: isToday
    objectName: "dayHeader:" + weekday
    implicitHeight: content.implicitHeight + 16
    height: implicitHeight
    radius: 6
    color: isHoliday ? AppTheme.colors.surfaceContainerHighest : AppTheme.planner.weekdayTint(weekday)
    border.width: heavier ? 2.4 : 1.2
    border.color: heavier ? AppTheme.notebook.stickyPaper : Qt.darker(color, 1.35)

    Column {
        id: content
        x: 12
        y: 8
        width: parent.width - 12 - (header.hasNote ? 30 : 12)
        Row {
            spacing: header.heavier ? 11 : 4
            Text {
                objectName: "dayName"
                text: header.weekdayName
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 14, weight: header.heavier ? Font.Bold : Font.Normal }))
                color: AppTheme.colors.onSurfaceVariant
            }
            Text {
                objectName: "dayDate"
                text: header.dateText
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 12, weight: header.heavier ? Font.Bold : Font.Normal }))
                color: AppTheme.colors.onSurfaceVariant
                Rectangle {
                    visible: header.heavier
                    anchors.centerIn: parent
                    width: parent.width + 14
                    height: parent.height + 10
                    radius: height / 2
                    color: "transparent"
                    border.width: 1.8
                    border.color: AppTheme.notebook.stickyPaper
                }
            }
            MaterialIcon {
                visible: header.isHoliday
                text: "beach_access"
                size: 14
                color: AppTheme.colors.onSurfaceVariant
            }
        }
        Text {
            objectName: "dayHolidayLine"
            visible: header.page.weekHasHolidayLine
            width: parent.width
            text: header.holidayName
            elide: Text.ElideRight
            font.family: "Noto Sans"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurfaceVariant
        }
    }
    // The note mark: a strip of tape at the corner.
    Rectangle {
        objectName: "dayNoteMark"
        visible: header.hasNote
        width: 34
        height: 14
        x: parent.width - 26
        y: -4
        rotation: 28
        radius: 2
        color: Qt.alpha(AppTheme.colors.tertiary, 0.75)
    }
    MouseArea {
        id: area
        objectName: "dayHeaderTap"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: noteDialog.open()
    }
    AppToolTip {
        visible: area.containsMouse
        delay: header.hasNote ? 300 : 900
        text: header.hasNote ? header.note : "Notiz bearbeiten"
    }
    NoteDialog {
        id: noteDialog
        note: header.note
        onSaved: text => header.page.setNote(header.weekday, text)
    }
}
