import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// One entry of the week on its subject card: the title with the class badge, then the lesson title,
// the content and the extra lines. A tap opens the lesson, a right click the menu, a drag moves it.
// The fonts come from the page's `cardFonts`, which the row heights were measured with.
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
        title: [
            Text {
                id: titleText
                objectName: "entryTitle"
                width: face.width - 16 - (badge.visible ? badge.width + 6 : 0)
                text: card.title
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                font: card.page.cardFonts.title
                color: card.markInk !== undefined ? card.markInk : AppTheme.planner.ink
            },
            Rectangle {
                id: badge
                visible: card.badge !== ""
                anchors.verticalCenter: titleText.verticalCenter
                width: Math.min(badgeText.implicitWidth + 10, 72)
                height: badgeText.implicitHeight + 2
                radius: 6
                color: AppTheme.planner.card
                Text {
                    id: badgeText
                    objectName: "entryBadge"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 10)
                    text: card.badge
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: card.page.cardFonts.badge
                    color: AppTheme.colors.onSurface
                }
            }
        ]
        body: Component {
            Item {
                implicitHeight: bodyColumn.implicitHeight + 4 + 6
                clip: true
                Column {
                    id: bodyColumn
                    x: 8
                    y: 4
                    width: parent.width - 16
                    spacing: 0
                    Text {
                        objectName: "entrySubtitle"
                        width: parent.width
                        visible: text !== ""
                        text: card.subtitle
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: card.page.cardFonts.subtitle
                        color: AppTheme.planner.ink
                    }
                    Item {
                        width: 1
                        height: 2
                        visible: card.subtitle !== "" && card.contentText !== ""
                    }
                    Text {
                        objectName: "entryContent"
                        width: parent.width
                        visible: text !== ""
                        text: card.contentText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        font: card.page.cardFonts.body
                        color: AppTheme.planner.ink
                    }
                    Repeater {
                        // By count, so another entry with as many lines keeps these texts.
                        model: card.extras.length
                        delegate: Text {
                            required property int index
                            readonly property var modelData: card.extras[index] || ({ label: "", text: "", maxLines: 1 })
                            objectName: "entryExtra:" + modelData.label
                            width: bodyColumn.width
                            topPadding: 2
                            textFormat: Text.StyledText
                            text: "<b>" + modelData.label + "</b> " + modelData.text.replace(/&/g, "&amp;").replace(/</g, "&lt;")
                            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            maximumLineCount: modelData.maxLines
                            elide: Text.ElideRight
                            font: card.page.cardFonts.body
                            color: AppTheme.planner.mutedInk
                        }
                    }
                }
            }
        }
        onTap: card.page.tapEntry(card.entryId)
        onSecondaryTapUp: globalPosition => {
            card.menuAt = globalPosition
            card.page.askEntryMenu(card.entryId)
        }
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
