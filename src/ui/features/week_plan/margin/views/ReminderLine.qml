import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// A reminder of the week: tick it (the box or the line), or strike it with "Rückgängig" offered.
Item {
    id: line
    required property var reminder   // id, text, done
    required property WeekMarginModel marginModel
    objectName: "reminder:" + reminder.id
    implicitHeight: Math.max(text.implicitHeight + 8, 32)
    height: implicitHeight

    MouseArea {
        anchors.fill: parent
        onClicked: line.marginModel.setReminderDone(line.reminder.id, !line.reminder.done)
    }
    CheckBox {
        id: box
        objectName: "reminderTick:" + line.reminder.id
        x: -6
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 32
        implicitHeight: 32
        checked: line.reminder.done
        padding: 0
        Material.accent: AppTheme.notebook.marginInk
        onToggled: line.marginModel.setReminderDone(line.reminder.id, checked)
        Accessible.name: line.reminder.text
    }
    Text {
        id: text
        objectName: "reminderText:" + line.reminder.id
        anchors.left: box.right
        anchors.leftMargin: 2
        anchors.right: strike.left
        anchors.verticalCenter: parent.verticalCenter
        text: line.reminder.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.family: "Noto Sans"
        font.pixelSize: 13
        font.strikeout: line.reminder.done
        color: line.reminder.done ? AppTheme.planner.faintInk : AppTheme.planner.ink
    }
    ToolButton {
        id: strike
        objectName: "reminderStrike:" + line.reminder.id
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 28
        implicitHeight: 28
        padding: 0
        contentItem: MaterialIcon {
            text: "close"
            size: 16
            color: AppTheme.planner.faintInk
        }
        Accessible.name: "Streichen"
        onClicked: line.marginModel.strikeReminder(line.reminder.id)
        AppToolTip {
            visible: strike.hovered
            text: "Streichen"
        }
    }
}
