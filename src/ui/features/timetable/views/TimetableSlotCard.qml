import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// One slot on its subject-coloured card: the week tag, the title (two lines at most) and the class
// badge. A tap opens the slot's actions; a drag (a mouse at once, a finger after a hold) moves the
// whole period onto another block.
PointerAwareDraggable {
    id: drag
    required property TimetablePageModel page
    required property Item pageItem
    required property var cell

    readonly property string slotId: cell.slotId
    objectName: "slotCard:" + slotId
    dragData: slotId
    keys: ["mirvo/timetable-slot"]
    opacityWhileDragging: 0.3
    hapticFeedbackOnStart: true
    feedback: feedbackComponent
    onDraggingChanged: pageItem.dragging = dragging
    // Tab reaches the card as it does the empty cells; Enter or Space opens its actions.
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: cell.title
    Keys.onReturnPressed: pageItem.showActions(slotId)
    Keys.onEnterPressed: pageItem.showActions(slotId)
    Keys.onSpacePressed: pageItem.showActions(slotId)

    SubjectCard {
        id: card
        width: drag.width
        height: drag.height
        color: drag.cell.hasColor ? drag.cell.color : AppTheme.planner.unnamedSubject
        seed: drag.slotId
        titleLeftPadding: 8
        titleRightPadding: 8
        titleTopPadding: 4
        titleBottomPadding: 4 + drag.cell.extraHeight
        onTap: drag.pageItem.showActions(drag.slotId)

        title: [
            Item {
                id: content
                width: drag.width - 16
                height: Math.max(0, drag.height - 16 - drag.cell.extraHeight)

                // One row of tag, title and badge; in a lane too narrow for that the tag and the badge
                // stand above the title, which then has the card's whole width.
                readonly property real besideTitle: (tag.visible ? tag.width + 4 : 0) + (badge.visible ? badge.width + 6 : 0)
                readonly property bool stacked: (tag.visible || badge.visible) && width - besideTitle < 56
                readonly property real topRow: stacked ? Math.max(tag.height, badge.height) + 2 : 0
                readonly property int titleLines: Math.max(1, Math.min(2, Math.floor((height - topRow) / titleMetrics.height)))

                FontMetrics {
                    id: titleMetrics
                    font: card.subjectStyle
                }
                Rectangle {
                    id: tag
                    objectName: "weekTypeTag"
                    visible: drag.cell.weekTypeKey !== ""
                    y: content.stacked ? 0 : (content.height - height) / 2
                    width: visible ? tagText.implicitWidth + 8 : 0
                    height: tagText.implicitHeight + 2
                    radius: 4
                    color: AppTheme.planner.card
                    border.width: 1
                    border.color: AppTheme.colors.outline
                    Text {
                        id: tagText
                        anchors.centerIn: parent
                        text: drag.cell.weekTypeKey
                        textFormat: Text.PlainText
                        font.family: "Noto Sans"
                        font.pixelSize: 12
                        font.weight: Font.Bold
                        color: AppTheme.planner.ink
                    }
                    HoverHandler {
                        id: tagHover
                        acceptedDevices: PointerDevice.Mouse
                    }
                    AppToolTip {
                        visible: tagHover.hovered && tag.visible
                        delay: 600
                        text: drag.cell.weekTypeName
                    }
                }
                Text {
                    id: titleText
                    objectName: "slotTitle"
                    x: content.stacked || !tag.visible ? 0 : tag.width + 4
                    width: content.stacked ? content.width : content.width - content.besideTitle
                    y: content.topRow + (content.height - content.topRow - height) / 2
                    // Broken at word boundaries, cut with an ellipsis where a word or the rest does not fit.
                    text: drag.page.fitTitle(drag.cell.title, card.subjectStyle, width - 1, content.titleLines)
                    textFormat: Text.PlainText
                    font: card.subjectStyle
                    horizontalAlignment: Text.AlignHCenter
                    color: AppTheme.planner.ink
                }
                Rectangle {
                    id: badge
                    objectName: "slotBadge"
                    visible: drag.cell.badge !== ""
                    x: content.width - width
                    y: content.stacked ? 0 : (content.height - height) / 2
                    // Never over the week tag in the narrowest lanes.
                    width: Math.max(0, Math.min(badgeText.implicitWidth + 10, drag.cell.compact ? 44 : 72,
                                                content.width - (tag.visible ? tag.width + 4 : 0)))
                    height: badgeText.implicitHeight + 2
                    radius: 6
                    color: AppTheme.planner.card
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width - 10)
                        text: drag.cell.badge
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: "Noto Sans"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: AppTheme.planner.ink
                    }
                }
            }
        ]
    }

    Rectangle {
        objectName: "slotFocusOutline"
        anchors.fill: card
        visible: drag.activeFocus
        radius: card.radius
        color: "transparent"
        border.width: 2
        border.color: AppTheme.colors.primary
    }

    Component {
        id: feedbackComponent
        // Raised over the grid: a box with the shadow of elevation 6 under it.
        Item {
            objectName: "slotDragFeedback"
            enabled: false
            width: Math.min(160, Math.max(drag.width, 80))
            height: 40
            BoxShadow {
                objectName: "slotDragShadow"
                anchors.fill: parent
                radius: 10
                blur: 12
                offsetY: 4
                color: Qt.alpha(AppTheme.colors.shadow, AppTheme.data.dark ? 0.5 : 0.3)
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: AppTheme.colors.surface
                border.width: 2
                border.color: AppTheme.colors.primary
                layer.enabled: true
                Text {
                    anchors.centerIn: parent
                    width: parent.width - 16
                    text: drag.cell.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    font.family: "Noto Sans"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: AppTheme.colors.onSurface
                }
            }
        }
    }
}
