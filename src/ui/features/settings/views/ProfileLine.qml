import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The card at the top of the settings page: who is signed in, and the way to the profile page.
Rectangle {
    id: line
    required property SettingsPageModel model

    implicitHeight: tile.implicitHeight
    radius: 12
    color: AppTheme.colors.surfaceContainerLow

    ItemDelegate {
        id: tile
        objectName: "profileLine"
        anchors.fill: parent
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        background: Rectangle {
            radius: 12
            color: AppTheme.colors.onSurface
            opacity: tile.down ? 0.12 : tile.hovered || tile.visualFocus ? 0.08 : 0
        }
        onClicked: line.model.openProfile()

        contentItem: RowLayout {
            spacing: 16
            ProfileAvatar {
                radiusSize: 20
                Layout.alignment: Qt.AlignVCenter
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    objectName: "profileLineTitle"
                    Layout.fillWidth: true
                    text: line.model.profileTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: "Profil und Konto"
                    font.pixelSize: 14
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            MaterialIcon {
                text: "\ue5cc"
                color: AppTheme.colors.onSurfaceVariant
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }
}
