pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Lizenzen", laid over the settings page: the program's mark, name and version, then every licence;
// a tap on a name shows or hides its text.
Item {
    id: page
    objectName: "licensesPage"
    required property bool canGoBack
    signal back

    LicensesModel {
        id: licenses
    }

    readonly property real side: width < 600 ? 12 : 24

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            Layout.leftMargin: page.side - 8
            spacing: 4
            ToolButton {
                id: backButton
                objectName: "licensesBack"
                visible: page.canGoBack
                contentItem: MaterialIcon { text: "\ue5c4"; color: AppTheme.colors.onSurface }
                onClicked: page.back()
                AppToolTip { visible: backButton.hovered; text: "Zurück" }
            }
            Label {
                Layout.fillWidth: true
                text: "Lizenzen"
                font.pixelSize: 22
                color: AppTheme.colors.onSurface
            }
        }

        Flickable {
            id: scroller
            objectName: "licensesScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: Math.max(page.side, (scroller.width - width) / 2)
                width: Math.min(720, scroller.width - 2 * page.side)
                spacing: 0

                Item {
                    width: parent.width
                    height: 64 + 24
                    KastrinoMark {
                        objectName: "licensesMark"
                        anchors.centerIn: parent
                        side: 64
                    }
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Kastrino"
                    font.pixelSize: 24
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "licensesVersion"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    bottomPadding: 16
                    text: licenses.version
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: AppTheme.colors.onSurfaceVariant
                }
                Repeater {
                    model: licenses.entries
                    delegate: Column {
                        id: entry
                        required property var modelData
                        required property int index
                        property bool open: false
                        width: column.width
                        ItemDelegate {
                            objectName: "license_" + entry.index
                            width: parent.width
                            leftPadding: 16
                            rightPadding: 16
                            text: entry.modelData.packages
                            font.pixelSize: 16
                            onClicked: entry.open = !entry.open
                            contentItem: RowLayout {
                                Label {
                                    Layout.fillWidth: true
                                    text: entry.modelData.packages
                                    textFormat: Text.PlainText
                                    font.pixelSize: 16
                                    color: AppTheme.colors.onSurface
                                    elide: Text.ElideRight
                                }
                                MaterialIcon {
                                    text: entry.open ? "\ue5ce" : "\ue5cf"
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                        }
                        Label {
                            objectName: "licenseText_" + entry.index
                            visible: entry.open
                            width: parent.width
                            leftPadding: 16
                            rightPadding: 16
                            bottomPadding: 16
                            // Laid out only once opened: the texts run to thousands of lines.
                            text: entry.open ? entry.modelData.text : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: AppTheme.colors.outlineVariant
                        }
                    }
                }
            }
        }
    }
}
