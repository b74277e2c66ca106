import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// A week without plan: the two ways to create it, the first steps while the timetable is empty, and
// the jump to the last planned week.
Flickable {
    id: empty
    readonly property EmptyWeekModel model: emptyModel
    objectName: "emptyWeek"
    contentHeight: Math.max(column.implicitHeight + 48, height + 1)
    boundsBehavior: Flickable.DragOverBounds
    clip: true

    EmptyWeekModel {
        id: emptyModel
        onClassesDialogRequested: schoolYear => TimetableDialogs.showClassesDialog(empty, schoolYear)
    }

    Column {
        id: column
        objectName: "emptyWeekColumn"
        width: Math.min(empty.width - 32, 440)
        x: (empty.width - width) / 2
        // Centred in the page while it fits, else from the top.
        y: Math.max(24, (empty.height - height) / 2)
        spacing: 0

        HolidayBanner {
            visible: empty.model.emptyBanner !== ""
            width: parent.width
            name: empty.model.emptyBanner
        }
        Item {
            visible: empty.model.emptyBanner !== ""
            width: 1
            height: 16
        }
        StickerView {
            readonly property var art: empty.model.sticker("coffee")
            objectName: "coffeeSticker"
            anchors.horizontalCenter: parent.horizontalCenter
            asset: art.asset
            label: art.label
            aspect: art.aspect
            baseWidth: 28
            scale_: 1.6
            ownTexture: true  // the empty week draws nothing else from the atlas
        }
        Item { width: 1; height: 12 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Noch nichts geplant"
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 22 }))
            color: AppTheme.planner.ink
        }
        Item { width: 1; height: 4 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Für diese Woche gibt es keinen Wochenplan."
            font.family: "Noto Sans"
            font.pixelSize: 14
            color: AppTheme.planner.mutedInk
        }
        Item { width: 1; height: 16 }
        FilledButton {
            id: createButton
            objectName: "createWeek"
            anchors.horizontalCenter: parent.horizontalCenter
            enabled: !empty.model.creating
            text: "Wochenplan anlegen"
            icon.source: ""
            leftPadding: 16
            rightPadding: 24
            contentItem: Row {
                spacing: 8
                MaterialIcon {
                    objectName: "createWeekGlyph"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "add"
                    size: 18
                    color: AppTheme.colors.onPrimary
                    opacity: createButton.enabled ? 1 : 0.5
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: createButton.text
                    textFormat: Text.PlainText
                    font: createButton.font
                    color: AppTheme.colors.onPrimary
                    opacity: createButton.enabled ? 1 : 0.5
                }
            }
            onClicked: empty.model.createWeek(true)
        }
        Item { width: 1; height: 4 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Der Stundenplan wird übernommen."
            font.family: "Noto Sans"
            font.pixelSize: 12
            color: AppTheme.planner.mutedInk
        }
        Item { width: 1; height: 4 }
        Button {
            objectName: "createEmptyWeek"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            enabled: !empty.model.creating
            text: "Leere Woche anlegen"
            onClicked: empty.model.createWeek(false)
        }
        Item { width: 1; height: 16 }
        // First steps, while the timetable is still empty.
        Rectangle {
            objectName: "gettingStarted"
            visible: empty.model.guideShown
            width: parent.width
            height: guide.implicitHeight + 32
            radius: 16
            color: AppTheme.colors.surfaceContainerLow
            Column {
                id: guide
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 4
                Text {
                    text: "Erste Schritte"
                    font.family: "Noto Sans"
                    font.pixelSize: 18
                    color: AppTheme.colors.onSurface
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Eine Woche entsteht aus dem Stundenplan, und der braucht zuerst Klassen und Fächer."
                    font.family: "Noto Sans"
                    font.pixelSize: 13
                    color: AppTheme.colors.onSurfaceVariant
                }
                Item { width: 1; height: 4 }
                Repeater {
                    model: empty.model.steps
                    delegate: ItemDelegate {
                        id: step
                        required property var modelData
                        objectName: "setupStep:" + modelData.number
                        width: guide.width
                        enabled: modelData.hasAction
                        onClicked: empty.model.runStep(modelData.number)
                        contentItem: Row {
                            spacing: 12
                            Item {
                                width: 24
                                height: 24
                                anchors.verticalCenter: parent.verticalCenter
                                Rectangle {
                                    anchors.fill: parent
                                    visible: !step.modelData.done
                                    radius: 12
                                    color: AppTheme.colors.secondaryContainer
                                    Text {
                                        anchors.centerIn: parent
                                        text: step.modelData.number
                                        textFormat: Text.PlainText
                                        font.family: "Noto Sans"
                                        font.pixelSize: 12
                                        color: AppTheme.colors.onSecondaryContainer
                                    }
                                }
                                MaterialIcon {
                                    anchors.centerIn: parent
                                    visible: step.modelData.done
                                    text: "check_circle"
                                    size: 24
                                    color: AppTheme.colors.primary
                                }
                            }
                            Column {
                                width: step.width - 24 - 12 - 40 - step.leftPadding - step.rightPadding
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    objectName: "stepTitle"
                                    width: parent.width
                                    text: step.modelData.title
                                    textFormat: Text.PlainText
                                    font.family: "Noto Sans"
                                    font.pixelSize: 14
                                    font.strikeout: step.modelData.done
                                    color: step.modelData.done ? AppTheme.colors.outline : AppTheme.colors.onSurface
                                }
                                Text {
                                    visible: !step.modelData.done
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: step.modelData.hint
                                    textFormat: Text.PlainText
                                    font.family: "Noto Sans"
                                    font.pixelSize: 12
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                            MaterialIcon {
                                visible: step.modelData.hasAction
                                anchors.verticalCenter: parent.verticalCenter
                                text: "chevron_right"
                                size: 20
                                color: AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
        Item {
            visible: empty.model.lastPlannedLabel !== ""
            width: 1
            height: 16
        }
        Button {
            id: lastPlanned
            objectName: "lastPlannedWeek"
            visible: empty.model.lastPlannedLabel !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: empty.model.lastPlannedLabel
            contentItem: ControlLabel { control: lastPlanned; button: true }
            onClicked: empty.model.goToLastPlanned()
        }
    }
}
