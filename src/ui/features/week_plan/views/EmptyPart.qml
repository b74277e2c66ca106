import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The free lane of one grade level in a period of a combined class.
Rectangle {
    id: part
    required property WeekPlanPageModel page
    required property int weekday
    required property int position
    required property bool isDouble
    required property int stufe
    required property string klasseId
    required property string label
    required property string tooltip
    required property color tint

    objectName: "emptyPart:" + weekday + ":" + position + ":" + stufe
    color: tint
    border.width: 1
    border.color: Qt.alpha(AppTheme.colors.outlineVariant, 0.6)

    WeekLabel {
        x: 8
        y: 6
        width: parent.width - 16
        text: part.label
        elide: true
        font: part.page.cardFonts.slotLabel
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
                if (part.page.hasClip) part.openPasteMenu(mapToGlobal(mouse.x, mouse.y))
            } else {
                part.page.tapPart(part.weekday, part.position, part.stufe, part.klasseId, part.isDouble)
            }
        }
    }
    TapAreaTip {
        id: tip
        delay: 600
        text: part.tooltip
    }
    // The paste menu is made the first time it opens: most periods never show it.
    property EntryMenu pasteMenu: null
    function openPasteMenu(globalPosition) {
        if (!part.pasteMenu) part.pasteMenu = pasteMenuComponent.createObject(part)
        part.pasteMenu.openFor([{ action: "paste", label: part.page.pasteLabel(), icon: "content_paste", enabled: true }], globalPosition)
    }
    Component {
        id: pasteMenuComponent
        EntryMenu {
            objectName: "partPasteMenu"
            onChosen: part.page.pasteIntoPart(part.weekday, part.position, part.stufe, part.klasseId, part.isDouble)
        }
    }
}
