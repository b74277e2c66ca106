pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The "Mehr" sheet of the compact layouts: the profile, the sync, then Jahresplan, Stundenplan, Einstellungen.
Drawer {
    id: sheet
    objectName: "moreSheet"
    required property NavigationShellModel model

    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: column.implicitHeight + 16
    parent: Overlay.overlay

    background: Rectangle {
        color: AppTheme.colors.surfaceContainerLow
        radius: 16
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    // Material's own dim is a light grey in the dark theme; the scrim darkens the page in both.
    Overlay.modal: Rectangle {
        objectName: "moreSheetScrim"
        color: Qt.alpha(AppTheme.colors.scrim, 0.32)
    }

    function choose(result) {
        close()
        model.moreChosen(result)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 8
        spacing: 0

        ItemDelegate {
            objectName: "moreProfile"
            Layout.fillWidth: true
            leftPadding: 16
            contentItem: RowLayout {
                spacing: 16
                ProfileAvatar {
                    radiusSize: 14
                }
                Label {
                    text: "Profil"
                    Layout.fillWidth: true
                    font.pixelSize: 16
                    color: AppTheme.colors.onSurface
                }
            }
            onClicked: sheet.choose(-1)
        }

        SyncTile {
            Layout.fillWidth: true
        }

        MenuSeparator {
            Layout.fillWidth: true
        }

        Repeater {
            model: sheet.model.moreDestinations
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                objectName: "more:" + entry.modelData.label
                Layout.fillWidth: true
                leftPadding: 16
                highlighted: entry.modelData.selected
                contentItem: RowLayout {
                    spacing: 16
                    MaterialIcon {
                        Layout.preferredWidth: 28
                        text: entry.modelData.selected ? entry.modelData.selectedIcon : entry.modelData.icon
                        color: entry.modelData.selected ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                    }
                    Label {
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        font.pixelSize: 16
                        color: entry.modelData.selected ? AppTheme.colors.primary : AppTheme.colors.onSurface
                    }
                }
                onClicked: sheet.choose(entry.modelData.branch)
            }
        }
    }
}
