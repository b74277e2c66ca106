import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// One entry of the week on a subject-coloured card: title row with the class badge, the lesson title,
// the content and the extra lines. A tap opens the lesson, a right click the menu, a drag moves it.
Item {
    id: card
    required property WeekPlanPageModel page
    required property var entry
    required property color paper

    readonly property string entryId: entry.id
    readonly property color subjectColour: entry.colour !== undefined ? entry.colour : AppTheme.planner.unnamedSubject
    readonly property var markInk: AppTheme.planner.markInkOf(entry.argb)
    objectName: "entryCard:" + entry.id
    opacity: drag.active ? 0.3 : 1

    Rectangle {
        id: face
        anchors.fill: parent
        radius: card.page.paper.squareCorners ? 0 : 12
        color: card.paper
        border.width: 1
        border.color: Qt.alpha(card.subjectColour, 0.55)
        clip: true

        // Title row
        Rectangle {
            id: titleBand
            x: 0
            y: 0
            width: parent.width
            height: Math.max(titleText.height, badge.height) + 6
            color: Qt.alpha(card.subjectColour, 0.38)
        }
        Text {
            id: titleText
            objectName: "entryTitle"
            x: 8
            y: 3
            width: parent.width - 16 - (badge.visible ? badge.width + 6 : 0)
            text: card.entry.title
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font: card.page.cardFonts.title
            color: card.markInk !== undefined ? card.markInk : AppTheme.planner.ink
        }
        Rectangle {
            id: badge
            visible: card.entry.badge !== ""
            x: parent.width - 8 - width
            y: titleText.y + (titleText.height - height) / 2
            width: Math.min(badgeText.implicitWidth + 10, 72)
            height: badgeText.implicitHeight + 2
            radius: 6
            color: AppTheme.planner.card
            Text {
                id: badgeText
                objectName: "entryBadge"
                anchors.centerIn: parent
                width: parent.width - 10
                text: card.entry.badge
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font: card.page.cardFonts.badge
                color: AppTheme.colors.onSurface
            }
        }
        Column {
            id: body
            x: 8
            y: titleBand.height + 4
            width: parent.width - 16
            spacing: 0
            Text {
                objectName: "entrySubtitle"
                width: parent.width
                visible: text !== ""
                text: card.entry.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
                font: card.page.cardFonts.subtitle
                color: AppTheme.planner.ink
            }
            Item {
                width: 1
                height: 2
                visible: card.entry.subtitle !== "" && card.entry.content !== ""
            }
            Text {
                objectName: "entryContent"
                width: parent.width
                visible: text !== ""
                text: card.entry.content
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: card.page.cardFonts.body
                color: AppTheme.planner.ink
            }
            Repeater {
                model: card.entry.extras
                delegate: Text {
                    required property var modelData
                    objectName: "entryExtra:" + modelData.label
                    width: body.width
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

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                menu.items_ = card.page.entryMenuItems(card.entryId)
                menu.popup()
            } else {
                card.page.tapEntry(card.entryId)
            }
        }
    }

    // A mouse drags once it has moved more than 4 pixels with the button down.
    DragHandler {
        id: drag
        target: null
        dragThreshold: 5
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (active) {
                const p = card.mapToItem(feedback.parent, 0, 0)
                feedback.grab = Qt.point(centroid.pressPosition.x, centroid.pressPosition.y)
                feedback.x = p.x
                feedback.y = p.y
                feedback.visible = true
                feedback.Drag.active = true
            } else {
                feedback.Drag.drop()
                feedback.Drag.active = false
                feedback.visible = false
            }
        }
        onCentroidChanged: {
            if (!active) return
            const p = card.mapToItem(feedback.parent, centroid.position.x, centroid.position.y)
            feedback.x = p.x - feedback.grab.x
            feedback.y = p.y - feedback.grab.y
        }
    }

    // What the pointer carries: the title on a raised chip, held at the point where the card was grabbed.
    Rectangle {
        id: feedback
        objectName: "dragFeedback"
        property point grab
        readonly property string entryId: card.entryId
        parent: Overlay.overlay
        visible: false
        width: Math.min(feedbackText.implicitWidth + 20, 180)
        height: feedbackText.implicitHeight + 16
        radius: 12
        color: AppTheme.colors.surfaceContainerHigh
        border.width: 2
        border.color: card.subjectColour
        Drag.keys: ["mirvo/week-entry"]
        Drag.hotSpot: grab
        Text {
            id: feedbackText
            anchors.centerIn: parent
            width: parent.width - 20
            text: card.entry.title !== "" ? card.entry.title : "–"
            elide: Text.ElideRight
            font.family: "Noto Sans"
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
        }
    }

    Menu {
        id: menu
        objectName: "entryMenu"
        property var items_: []
        Repeater {
            model: menu.items_
            delegate: MenuItem {
                id: row
                required property var modelData
                objectName: "entryMenu:" + modelData.action
                visible: !modelData.divider
                height: modelData.divider ? 16 : 48
                enabled: modelData.enabled
                checkable: modelData.checkable
                checked: modelData.checked
                text: modelData.label
                contentItem: Column {
                    leftPadding: row.checkable ? 32 : 0
                    Row {
                        spacing: 12
                        MaterialIcon {
                            visible: row.modelData.icon !== ""
                            text: row.modelData.icon
                            size: 20
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Text {
                            text: row.modelData.label
                            font.family: "Noto Sans"
                            font.pixelSize: 14
                            color: row.enabled ? AppTheme.colors.onSurface : AppTheme.colors.outline
                            width: 240
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    Text {
                        visible: row.modelData.reason !== ""
                        text: row.modelData.reason
                        font.family: "Noto Sans"
                        font.pixelSize: 12
                        color: AppTheme.colors.outline
                        width: 260
                        wrapMode: Text.Wrap
                    }
                }
                onTriggered: card.page.runEntryAction(card.entryId, modelData.action)
            }
        }
    }
}
