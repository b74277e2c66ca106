import QtQuick
import QtQuick.Controls.Material
import Mirvo

// Pull-to-refresh around a scrolling page: pulled down past the top and let go, it starts a sync run
// and spins until the run has ended. The page goes inside as the child:
//
//   SyncRefresh {
//       anchors.fill: parent
//       nestedScroll: true      // any vertical Flickable below counts, not only the page's own
//       Flickable { anchors.fill: parent; boundsBehavior: Flickable.DragOverBounds; ... }
//   }
SyncRefreshArea {
    id: area
    objectName: "syncRefresh"

    // The round indicator comes down with the pull and stays at its place while the run goes on.
    Rectangle {
        id: indicator
        objectName: "syncRefreshIndicator"
        z: 100
        readonly property real progress: Math.min(area.pull / area.threshold, 1)
        width: 40
        height: 40
        radius: 20
        x: (area.width - width) / 2
        y: area.refreshing ? 16 : Math.min(area.pull, area.threshold * 1.25) - height
        visible: area.refreshing || area.pull > 0
        opacity: area.refreshing ? 1 : progress
        color: AppTheme.colors.surfaceContainerHigh
        border.color: AppTheme.colors.outlineVariant
        Behavior on y {
            enabled: !area.refreshing
            NumberAnimation { duration: 80 }
        }

        MaterialIcon {
            anchors.centerIn: parent
            visible: !area.refreshing
            size: 24
            rotation: indicator.progress * 270
            text: "\ue627"
            color: indicator.progress >= 1 ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        }
        // Built only while a run goes on: every day page of the today pager has one of these.
        Loader {
            anchors.centerIn: parent
            active: area.refreshing
            sourceComponent: BusyIndicator {
                objectName: "syncRefreshSpinner"
                width: 32
                height: 32
                running: true
                Material.accent: AppTheme.colors.primary
            }
        }
    }
}
