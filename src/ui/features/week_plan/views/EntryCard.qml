import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// One entry of the week on its subject card: the title with the class badge, then the lesson title,
// the content and the extra lines, all drawn by one item over the card. A tap opens the lesson, a right
// click the menu, a drag moves it. The fonts come from the page's `cardFonts`, which the row heights were
// measured with.
PointerAwareDraggable {
    id: card
    required property WeekPlanPageModel page
    // Everything the card shows, as one value built by the page model: another entry in the same lane
    // changes this one property.
    required property weekCardLook look
    readonly property string entryId: look.entryId
    objectName: "entryCard:" + entryId
    // Sized by its lane.
    sizedByContent: false

    // Made as a drag starts: the drop targets read the entry from it.
    onDraggingChanged: if (dragging) dragData = { entryId: card.entryId }
    keys: ["mirvo/week-entry"]
    opacityWhileDragging: 0.3
    feedback: Component {
        // What the pointer carries: the title on a raised chip, held where the card was grabbed.
        Rectangle {
            enabled: false
            width: Math.min(feedbackText.implicitWidth + 20, 180)
            height: feedbackText.implicitHeight + 16
            radius: 12
            color: AppTheme.colors.surfaceContainerHigh
            border.width: 2
            border.color: card.look.colour
            Label {
                id: feedbackText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, 160)
                text: card.look.title !== "" ? card.look.title : "–"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
        }
    }

    // The paper under the card's mark and texts: flat where it is opaque, blended only at the corners.
    WeekCardPaper {
        id: paper
    }
    // The mark and the taps; it sizes the paper and the texts to the card and hands them the look.
    WeekCardFace {
        id: face
        objectName: "entryFace"
        anchors.fill: parent
        look: card.look
        theme: AppTheme.data
        paper: paper
        texts: texts
        onTap: card.page.tapEntry(card.entryId)
        onSecondaryTapUp: globalPosition => {
            card.menuAt = globalPosition
            if (!card.askingMenu) card.page.entryMenuReady.connect(card.menuReady)
            card.askingMenu = true
            card.page.askEntryMenu(card.entryId)
        }

        // The bar covers the paper's outline: it is drawn again above the bar. Sized only while shown:
        // most cards have no bar, and another week resizes them.
        Rectangle {
            objectName: "barOutline"
            visible: face.bar
            width: face.bar ? face.width : 0
            height: face.bar ? face.height : 0
            radius: face.radius
            color: "transparent"
            border.width: 1
            border.color: AppTheme.planner.outline
        }
    }

    WeekCardTexts {
        id: texts
        objectName: "entryTexts"
        fonts: card.page.cardFonts
    }

    // The menu is made the first time it opens, and the card listens for the page's answer only while
    // it waits for one.
    property point menuAt
    property bool askingMenu: false
    property EntryMenu menu: null
    function menuReady(entryId, items) {
        if (entryId !== card.entryId) return
        card.page.entryMenuReady.disconnect(card.menuReady)
        card.askingMenu = false
        if (!card.menu) card.menu = menuComponent.createObject(card)
        card.menu.openFor(items, card.menuAt)
    }
    Component {
        id: menuComponent
        EntryMenu {
            onChosen: action => card.page.runEntryAction(card.entryId, action)
        }
    }
}
