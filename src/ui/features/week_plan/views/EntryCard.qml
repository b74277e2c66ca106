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

    dragData: ({ entryId: card.entryId })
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
        width: card.width
        height: card.height
        colour: card.look.paper
        outline: AppTheme.planner.outline
        radius: face.radius
        border: face.bar ? 0 : 1
    }
    SubjectCard {
        id: face
        paperShown: false
        objectName: "entryFace"
        width: card.width
        height: card.height
        color: card.look.colour
        seed: card.entryId
        background: card.look.paper
        titleLeftPadding: 8
        titleRightPadding: 8
        titleTopPadding: 3
        titleBottomPadding: 3
        // The title strip and the body take the heights of the texts drawn over them.
        title: Item {
            width: face.width - 16
            implicitHeight: texts.titleHeight
        }
        body: Component {
            Item {
                implicitHeight: texts.bodyHeight
            }
        }
        onTap: card.page.tapEntry(card.entryId)
        onSecondaryTapUp: globalPosition => {
            card.menuAt = globalPosition
            card.page.askEntryMenu(card.entryId)
        }
    }

    WeekCardTexts {
        id: texts
        objectName: "entryTexts"
        width: card.width
        height: card.height
        look: card.look
        fonts: card.page.cardFonts
    }

    property point menuAt
    Connections {
        target: card.page
        function onEntryMenuReady(entryId, items) {
            if (entryId === card.entryId) menu.openFor(items, card.menuAt)
        }
    }
    EntryMenu {
        id: menu
        onChosen: action => card.page.runEntryAction(card.entryId, action)
    }
}
