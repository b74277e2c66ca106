pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Vor dem Unterricht": the day's material by what is still to be done, each open item in its pile,
// the done ones last and struck through; ticked in place.
ColumnLayout {
    id: checklist
    required property TodayDayModel dayModel
    objectName: "dayChecklist"
    spacing: 8

    TodaySectionHeading {
        Layout.fillWidth: true
        glyph: "\ue6b1"
        title: "Vor dem Unterricht"
        Rectangle {
            objectName: "checklistBadge"
            readonly property bool open: checklist.dayModel.openCount > 0
            width: badgeText.implicitWidth + 16
            height: badgeText.implicitHeight + 6
            radius: 10
            color: open ? AppTheme.colors.primary : AppTheme.colors.secondaryContainer
            Label {
                id: badgeText
                anchors.centerIn: parent
                text: parent.open ? checklist.dayModel.openCount + " offen" : "Alles erledigt"
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                font.pixelSize: 12
                color: parent.open ? AppTheme.colors.onPrimary : AppTheme.colors.onSecondaryContainer
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight + 8
        radius: 6
        color: AppTheme.planner.card
        border.color: AppTheme.planner.outline
        clip: true
        Column {
            id: rows
            y: 4
            width: parent.width
            Repeater {
                model: checklist.dayModel.materialRows
                delegate: Column {
                    id: entry
                    required property var row  // the item as material() gives it
                    width: rows.width
                    Label {
                        visible: entry.row.pile.length > 0
                        leftPadding: 12
                        topPadding: 6
                        text: entry.row.pile.toUpperCase()
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.letterSpacing: 0.8
                        font.bold: true
                        color: AppTheme.planner.faintInk
                    }
                    RowLayout {
                        objectName: entry.row.id
                        width: parent.width
                        spacing: 4
                        CheckBox {
                            id: box
                            objectName: "materialCheck"
                            checked: entry.row.done
                            enabled: !checklist.dayModel.pendingIds.includes(entry.row.id)
                            onToggled: {
                                const wanted = checked
                                checked = Qt.binding(() => entry.row.done)  // the stored value shows until the stream brings the new one
                                checklist.dayModel.tick(box, entry.row.id, wanted)
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.row.text
                            textFormat: Text.PlainText
                            font.strikeout: entry.row.done
                            color: entry.row.done ? AppTheme.planner.faintInk : AppTheme.planner.ink
                            wrapMode: Text.Wrap
                        }
                        Row {
                            Layout.maximumWidth: 150
                            Layout.rightMargin: 12
                            spacing: 4
                            Rectangle { width: 8; height: 8; radius: 4; color: entry.row.accent; anchors.verticalCenter: parent.verticalCenter }
                            Label {
                                width: Math.min(implicitWidth, 138)
                                text: entry.row.meta
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: AppTheme.planner.faintInk
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
