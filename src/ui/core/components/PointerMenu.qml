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
    // The rows lie in the window's overlay and take the window's colours; the menu's own background
    // would follow the item it was opened from (a page may have a theme of its own), so it takes them too.
    readonly property var rowColors: menu.parent && menu.parent.Window.contentItem
                                     ? menu.parent.Window.contentItem.AppTheme.colors : AppTheme.colors
    Material.theme: menu.rowColors.dark ? Material.Dark : Material.Light
    Material.background: menu.rowColors.surfaceContainer
}
