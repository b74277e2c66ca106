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
    // The shown values one by one, so another entry in the same lane re-binds only what differs.
    required property string entryId
    required property string title
    required property string subtitle
    required property string contentText
    required property var extras   // [{ label, text, maxLines }]
    required property var colour   // undefined: the theme's colour for an unnamed subject
    required property var argb
    required property string badge
    required property color paper

    readonly property color subjectColour: colour !== undefined ? colour : AppTheme.planner.unnamedSubject
    readonly property var markInk: AppTheme.planner.markInkOf(argb)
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
            border.color: card.subjectColour
            Label {
                id: feedbackText
                anchors.centerIn: parent
                width: Math.min(implicitWidth, 160)
                text: card.title !== "" ? card.title : "–"
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.colors.onSurface
            }
        }
    }

    SubjectCard {
        id: face
        objectName: "entryFace"
        width: card.width
        height: card.height
        color: card.subjectColour
        seed: card.entryId
        background: card.paper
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
        title: card.title
        badge: card.badge
        subtitle: card.subtitle
        contentText: card.contentText
        extras: card.extras
        fonts: card.page.cardFonts
        titleInk: card.markInk !== undefined ? card.markInk : AppTheme.planner.ink
        ink: AppTheme.planner.ink
        mutedInk: AppTheme.planner.mutedInk
        badgeInk: AppTheme.colors.onSurface
        badgePaper: AppTheme.planner.card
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
