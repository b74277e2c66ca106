pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The sync button of the full rail's footer: shown while the sync is usable (idle, syncing, failed).
// A spinner while syncing, the sync-problem icon in the error colour after a failed run.
Item {
    id: root
    SyncStatusModel {
        id: status
    }

    visible: status.shown
    implicitWidth: visible ? 40 : 0
    implicitHeight: 40

    // The tooltip also shows while the button is disabled (during a run).
    HoverHandler {
        id: hover
    }
    ToolTip {
        id: tip
        objectName: "syncToolTip"
        visible: hover.hovered
        text: status.tooltip
        contentItem: Text {
            text: tip.text
            textFormat: Text.PlainText
            font: tip.font
            wrapMode: Text.Wrap
            color: tip.Material.toolTextColor
        }
        width: Math.min(implicitWidth, 360)
        x: (root.width - width) / 2
        y: -height - 8
    }

    AbstractButton {
        id: button
        objectName: "syncButton"
        anchors.fill: parent
        enabled: !status.syncing
        Accessible.name: status.tooltip
        focusPolicy: Qt.StrongFocus

        background: Rectangle {
            radius: width / 2
            color: AppTheme.colors.onSurface
            opacity: button.pressed ? 0.12 : (hover.hovered || button.visualFocus ? 0.08 : 0)
        }
        contentItem: Item {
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
                size: 24
                text: status.failed ? "\ue629" : "\ue627"
                color: status.failed ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
            }
        }
        onClicked: status.syncNow()
    }
}
