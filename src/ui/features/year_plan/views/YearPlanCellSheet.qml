import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The sheet of a subject's week: its topics of that week to edit, a new topic, a new test. Closes with
// {choice: "topic", id}, {choice: "newTopic"}, {choice: "newTest"} or null.
BottomSheetRoute {
    id: route
    objectName: "yearPlanCellSheet"
    required property string sheetTitle
    required property var entries
    required property bool hasColor
    required property color dotColor
    maxHeightFraction: 0.8

    content: Component {
        Flickable {
            id: sheetContent
            property var host
            implicitHeight: column.implicitHeight
            contentHeight: column.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: column
                width: sheetContent.width
                spacing: 0
                Label {
                    objectName: "cellSheetTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: 8
                    text: route.sheetTitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: route.callerTheme.colors.onSurface
                }
                Repeater {
                    model: route.entries
                    delegate: ItemDelegate {
                        id: entry
                        required property var modelData
                        objectName: "cellSheetTopic:" + modelData.id
                        Layout.fillWidth: true
                        leftPadding: 24
                        rightPadding: 16
                        onClicked: sheetContent.host.pop({ choice: "topic", id: modelData.id })
                        contentItem: RowLayout {
                            spacing: 16
                            Rectangle {
                                width: 12
                                height: 12
                                radius: 6
                                color: route.hasColor ? route.dotColor : route.callerTheme.colors.outlineVariant
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    Layout.fillWidth: true
                                    text: entry.modelData.label
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 16
                                    color: route.callerTheme.colors.onSurface
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: entry.modelData.weeks
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    color: route.callerTheme.colors.onSurfaceVariant
                                }
                            }
                            MaterialIcon {
                                text: "\ue3c9"
                                size: 20
                                color: route.callerTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
                Rectangle {
                    visible: route.entries.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    height: 1
                    color: route.callerTheme.colors.outlineVariant
                }
                ItemDelegate {
                    objectName: "cellSheetNewTopic"
                    Layout.fillWidth: true
                    leftPadding: 24
                    onClicked: sheetContent.host.pop({ choice: "newTopic" })
                    contentItem: RowLayout {
                        spacing: 16
                        MaterialIcon {
                            text: "\ue145"
                            size: 22
                            color: route.callerTheme.colors.onSurfaceVariant
                        }
                        Label {
                            Layout.fillWidth: true
                            text: route.entries.length > 0 ? "Weiteres Thema eintragen" : "Thema eintragen"
                            font.pixelSize: 16
                            color: route.callerTheme.colors.onSurface
                        }
                    }
                }
                ItemDelegate {
                    objectName: "cellSheetNewTest"
                    Layout.fillWidth: true
                    leftPadding: 24
                    onClicked: sheetContent.host.pop({ choice: "newTest" })
                    contentItem: RowLayout {
                        spacing: 16
                        MaterialIcon {
                            text: "\ue85d"
                            size: 22
                            color: route.callerTheme.colors.onSurfaceVariant
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Probe eintragen"
                            font.pixelSize: 16
                            color: route.callerTheme.colors.onSurface
                        }
                    }
                }
                Item { width: 1; height: 8 }
            }
        }
    }
}
