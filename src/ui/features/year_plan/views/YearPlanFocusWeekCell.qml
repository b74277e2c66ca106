pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The week in focus, in the week column: its number with a close button, its days, its class-wide
// dates and "Termin" for a new one.
Rectangle {
    id: cell
    required property YearPlanGridModel grid
    required property Item gridItem
    readonly property var events: cell.grid.focusEvents

    objectName: "yearFocusWeekCell"
    color: AppTheme.colors.primaryContainer

    Rectangle { width: parent.width; height: 2; color: AppTheme.colors.primary }
    Rectangle { y: parent.height - 2; width: parent.width; height: 2; color: AppTheme.colors.primary }
    Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: AppTheme.colors.outlineVariant }

    Column {
        x: 12
        y: 6
        width: cell.width - 12 - 2
        Item {
            width: parent.width
            height: 32
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32
                text: cell.grid.focusLabel
                textFormat: Text.PlainText
                font: cell.grid.fonts.labelLargeBold
                color: AppTheme.colors.onPrimaryContainer
            }
            ToolButton {
                id: close
                objectName: "yearFocusClose"
                anchors.right: parent.right
                width: 32
                height: 32
                padding: 0
                topInset: 0
                bottomInset: 0
                leftInset: 0
                rightInset: 0
                contentItem: MaterialIcon {
                    text: "\ue5cd"
                    size: 18
                    color: AppTheme.colors.onPrimaryContainer
                }
                Accessible.name: "Alle Wochen zeigen"
                onClicked: cell.grid.showAll()
                AppToolTip {
                    visible: close.hovered
                    text: "Alle Wochen zeigen"
                }
            }
        }
        Text {
            width: parent.width
            text: cell.grid.focusDates
            textFormat: Text.PlainText
            font: cell.grid.fonts.labelSmall
            color: AppTheme.colors.onPrimaryContainer
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 8 }
        // The week's class-wide dates, in items the cell keeps (see eventSlots): the next focus week fills
        // them; the ones not needed hide.
        Repeater {
            model: cell.grid.eventSlots
            delegate: Item {
                id: slot
                required property int index
                readonly property var entry: index < cell.events.length ? cell.events[index] : null
                visible: entry !== null
                width: cell.width - 14
                height: 24
                YearPlanDateChip {
                    dateId: slot.entry ? slot.entry.id : ""
                    title: slot.entry ? slot.entry.title : ""
                    probe: slot.entry ? slot.entry.probe : false
                    fonts: cell.grid.fonts
                    maxWidth: slot.width - 8
                    onTapped: cell.grid.weekChipTapped(dateId, cell.gridItem)
                }
            }
        }
        Item {
            width: parent.width
            height: 32
            Button {
                objectName: "yearFocusEvent"
                flat: true
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 4
                rightPadding: 8
                topInset: 0
                bottomInset: 0
                height: 32
                contentItem: Row {
                    spacing: 4
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\ue878"
                        size: 16
                        color: AppTheme.colors.primary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Termin"
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: AppTheme.colors.primary
                    }
                }
                onClicked: cell.grid.focusEvent(cell.gridItem)
            }
        }
    }
}
