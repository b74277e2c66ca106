pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The route "/material": every material item of the selected week, in piles by what is still to be
// done, and the done ones apart.
Item {
    id: page
    objectName: "teachingMaterialPage"

    readonly property TeachingMaterialModel model: materialModel
    readonly property bool appDark: page.parent ? page.parent.Material.theme === Material.Dark : false
    AppTheme.data: AppTheme.notebookTheme(appDark)
    Material.theme: AppTheme.data.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary

    TeachingMaterialModel {
        id: materialModel
        active: page.visible
    }

    readonly property bool compact: width < 600
    readonly property real marginWidth: compact ? 84 : 112
    readonly property real rightInset: compact ? 8 : 24
    readonly property real side: compact ? 12 : 24

    Rectangle {
        anchors.fill: parent
        color: AppTheme.planner.page
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            objectName: "materialHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 12
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            Column {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    width: parent.width
                    text: "Material für die Woche"
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 28, bold: true }))
                    color: AppTheme.planner.ink
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "materialWeek"
                    width: parent.width
                    text: materialModel.weekLabel + " · " + materialModel.monday
                    textFormat: Text.PlainText
                    color: AppTheme.planner.mutedInk
                    font.pixelSize: 14
                    elide: Text.ElideRight
                }
            }
            ToolButton {
                objectName: "previousWeek"
                contentItem: MaterialIcon { text: "\ue5cb"; size: 24; color: AppTheme.planner.ink }
                onClicked: materialModel.previous()
                AppToolTip { visible: parent.hovered; text: "Vorherige Woche" }
            }
            ToolButton {
                objectName: "nextWeek"
                contentItem: MaterialIcon { text: "\ue5cc"; size: 24; color: AppTheme.planner.ink }
                onClicked: materialModel.next()
                AppToolTip { visible: parent.hovered; text: "Nächste Woche" }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: materialModel.loading
                running: visible
            }
            Text {
                objectName: "materialError"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: materialModel.error.length > 0
                text: materialModel.error
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.planner.ink
            }

            Flickable {
                id: scroller
                objectName: "materialScroll"
                anchors.fill: parent
                visible: !materialModel.loading && materialModel.error.length === 0
                contentHeight: paper.height + 40
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                NotebookSheet {
                    id: paper
                    objectName: "materialSheet"
                    x: Math.max(page.side, (scroller.width - width) / 2)
                    y: 8
                    width: Math.min(900, scroller.width - 2 * page.side)
                    minHeight: scroller.height - 48
                    tapeColor: AppTheme.planner.weekdayTint(3)
                    rightMargin: page.marginWidth + page.rightInset
                    holes: page.compact ? 0 : 3
                    margin: page.compact ? 36 : 72
                    leftPadding: (page.compact ? 36 : 72) + 8
                    rightPadding: page.rightInset
                    topPadding: 28

                    Column {
                        width: paper.width - paper.leftPadding - paper.rightPadding
                        Text {
                            objectName: "materialEmpty"
                            visible: materialModel.empty
                            width: parent.width - page.marginWidth
                            text: "Für diese Woche ist kein Material eingetragen."
                            font: AppTheme.planner.accent(Qt.font({ pixelSize: 17 }))
                            color: AppTheme.planner.faintInk
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "materialCount"
                            visible: !materialModel.empty
                            text: materialModel.countLine
                            textFormat: Text.PlainText
                            font: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
                            color: AppTheme.planner.mutedInk
                        }
                        Repeater {
                            model: materialModel.piles
                            delegate: Column {
                                id: pile
                                required property var modelData
                                width: parent.width
                                Row {
                                    objectName: "pile_" + (pile.modelData.key || "einpacken")
                                    topPadding: 18
                                    bottomPadding: 4
                                    spacing: 8
                                    width: parent.width - page.marginWidth
                                    MaterialIcon {
                                        visible: pile.modelData.glyph.length > 0
                                        text: pile.modelData.glyph
                                        size: 18
                                        color: AppTheme.planner.mutedInk
                                    }
                                    Text {
                                        text: pile.modelData.label
                                        textFormat: Text.PlainText
                                        font: AppTheme.planner.accent(Qt.font({ pixelSize: 16, bold: true }))
                                        color: AppTheme.planner.mutedInk
                                    }
                                }
                                Repeater {
                                    model: pile.modelData.items
                                    delegate: MaterialLine {
                                        required property var modelData
                                        width: pile.width
                                        item: modelData
                                        marginWidth: page.marginWidth
                                        onToggled: done => materialModel.tick(page, modelData.id, done)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
