import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// A period without entries: a tap places a subject, a right click pastes the copied entry.
Rectangle {
    id: slot
    required property WeekPlanPageModel page
    required property int weekday
    required property int position
    required property color tint

    objectName: "emptySlot:" + weekday + ":" + position
    color: tint
    border.width: 1
    border.color: Qt.alpha(AppTheme.colors.outlineVariant, 0.3)

    WeekLabel {
        x: 8
        y: 6
        text: slot.position + 1
        font: slot.page.cardFonts.slotLabel
        color: Qt.alpha(AppTheme.colors.outline, 0.55)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onPressed: tip.tapped = true
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                if (slot.page.hasClip) slot.openPasteMenu(mapToGlobal(mouse.x, mouse.y))
            } else {
                slot.page.tapSlot(slot.weekday, slot.position)
            }
        }
    }
    TapAreaTip {
        id: tip
        delay: 600
        text: "Stunde eintragen"
    }
    // The paste menu is made the first time it opens: most periods never show it.
    property EntryMenu pasteMenu: null
    function openPasteMenu(globalPosition) {
        if (!slot.pasteMenu) slot.pasteMenu = pasteMenuComponent.createObject(slot)
        slot.pasteMenu.openFor([{ action: "paste", label: slot.page.pasteLabel(), icon: "content_paste", enabled: true }], globalPosition)
    }
    Component {
        id: pasteMenuComponent
        EntryMenu {
            objectName: "slotPasteMenu"
            onChosen: slot.page.pasteIntoSlot(slot.weekday, slot.position)
        }
    }
}
