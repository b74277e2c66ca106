import QtQuick
import QtQuick.Controls
import Mirvo

// "Notieren …": Enter adds the reminder after the week's others; the text clears only once it is
// stored, and the field keeps the focus for the next one.
Item {
    id: field
    required property WeekMarginModel marginModel
    implicitHeight: 36
    height: implicitHeight

    function submit() {
        if (input.text.trim() === "") return
        field.marginModel.addReminder(input.text)
    }

    Connections {
        target: field.marginModel
        function onReminderAdded(text) {
            if (input.text === text) input.text = ""
        }
    }
    MaterialIcon {
        id: plus
        anchors.verticalCenter: parent.verticalCenter
        text: "add"
        size: 18
        color: AppTheme.planner.faintInk
    }
    TextField {
        id: input
        objectName: "reminderField"
        anchors.left: plus.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        placeholderText: "Notieren …"
        placeholderTextColor: AppTheme.planner.faintInk
        color: AppTheme.planner.ink
        font.family: "Noto Sans"
        font.pixelSize: 13
        topPadding: 6
        bottomPadding: 6
        leftPadding: 0
        background: null
        EnterKey.type: Qt.EnterKeyDone
        onAccepted: {
            field.submit()
            input.forceActiveFocus()
        }
    }
}
