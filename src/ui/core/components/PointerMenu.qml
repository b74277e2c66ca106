import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A menu opened where the pointer is: `openAt(globalPoint)` takes a point in screen coordinates
// (a right-click's global position) and opens the menu there, kept inside the window.
Menu {
    id: menu
    function openAt(globalPoint) {
        const host = menu.parent
        const local = host ? host.mapFromGlobal(globalPoint.x, globalPoint.y) : globalPoint
        menu.popup(host, local.x, local.y)
    }
    topPadding: 8
    bottomPadding: 8
    Material.background: AppTheme.colors.surfaceContainer
}
