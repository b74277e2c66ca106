import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// A break between two periods with this week's duty; a tap asks for the duty place.
Item {
    id: bar
    required property WeekPlanPageModel page
    required property int weekday
    required property int afterPeriod
    required property string place
    required property bool hasDuty
    required property bool inner

    objectName: (inner ? "innerBreak:" : "breakBar:") + weekday + ":" + afterPeriod
    height: 20

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: bar.inner ? 0 : 0
        width: bar.inner ? 28 : parent.width
        height: bar.inner ? 12 : 20
        radius: height / 2
        color: Qt.alpha(AppTheme.planner.mutedInk, bar.hasDuty ? 0.22 : 0.1)
    }
    Text {
        objectName: "breakBarText"
        visible: !bar.inner
        anchors.centerIn: parent
        width: parent.width - 16
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: bar.hasDuty ? (bar.place !== "" ? "AUFSICHT · " + bar.place : "AUFSICHT") : "Pause"
        font.family: "Noto Sans"
        font.pixelSize: 10
        font.weight: bar.hasDuty ? Font.Bold : Font.Normal
        font.letterSpacing: 1
        color: AppTheme.planner.mutedInk
    }
    MouseArea {
        id: area
        anchors.verticalCenter: parent.verticalCenter
        width: bar.inner ? 28 : parent.width
        height: 20
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: dutyDialog.open()
    }
    AppToolTip {
        visible: area.containsMouse
        text: bar.hasDuty ? "Aufsicht" + (bar.place !== "" ? ": " + bar.place : "") : "Aufsicht eintragen"
    }
    Dialog {
        id: dutyDialog
        objectName: "dutyDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "Aufsicht nach der " + bar.afterPeriod + ". Stunde"
        onOpened: {
            placeField.text = bar.place
            placeField.forceActiveFocus()
        }
        // Typed text is not lost to a stray click beside the dialog.
        closePolicy: placeField.text !== bar.place ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Column {
            spacing: 8
            width: 320
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Gilt nur für diese Woche. Die feste Aufsicht steht im Stundenplan."
                color: AppTheme.colors.onSurfaceVariant
                font.family: "Noto Sans"
                font.pixelSize: 13
            }
            TextField {
                id: placeField
                objectName: "dutyPlace"
                width: parent.width
                placeholderText: "Ort, z. B. Pausenhof"
            }
        }
        footer: DialogButtonBox {
            Button {
                text: "Keine Aufsicht"
                flat: true
                visible: bar.hasDuty
                onClicked: {
                    bar.page.clearDuty(bar.weekday, bar.afterPeriod)
                    dutyDialog.close()
                }
            }
            Button {
                text: "Abbrechen"
                flat: true
                onClicked: dutyDialog.close()
            }
            Button {
                objectName: "dutySave"
                text: "Speichern"
                highlighted: true
                onClicked: {
                    bar.page.setDuty(bar.weekday, bar.afterPeriod, placeField.text.trim())
                    dutyDialog.close()
                }
            }
        }
    }
}
