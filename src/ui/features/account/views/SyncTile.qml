pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The sync entry of the "Mehr" sheet: shown in the same phases as the sync button.
ItemDelegate {
    id: tile
    objectName: "syncTile"
    SyncStatusModel {
        id: status
    }

    visible: status.shown
    enabled: !status.syncing
    leftPadding: 16
    rightPadding: 16
    onClicked: status.syncNow()

    contentItem: RowLayout {
        spacing: 16
        Item {
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
            Layout.alignment: Qt.AlignVCenter
            BusyIndicator {
                anchors.centerIn: parent
                width: 24
                height: 24
                running: status.syncing
                visible: status.syncing
                Material.accent: AppTheme.colors.primary
            }
            MaterialIcon {
                anchors.centerIn: parent
                visible: !status.syncing
                text: status.failed ? "\ue629" : "\ue627"
                color: status.failed ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "syncTileTitle"
                text: "Jetzt abgleichen"
                Layout.fillWidth: true
                font.pixelSize: 16
                color: AppTheme.colors.onSurface
            }
            Label {
                objectName: "syncTileSummary"
                text: status.summary
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: status.failed ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
