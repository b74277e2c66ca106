import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The year plan's "more" button: export, clearing and the other ways a plan moves in or out. Choosing an
// entry closes the menu and starts the action, which goes on by itself.
Item {
    id: button
    objectName: "yearPlanExchangeMenu"
    property YearPlanPageModel page
    property bool narrow: false
    readonly property YearPlanExchangeModel model: exchange
    readonly property bool hovered: area.containsMouse

    implicitWidth: 40
    implicitHeight: 40
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Weitere Aktionen"
    Keys.onSpacePressed: open()
    Keys.onReturnPressed: open()

    YearPlanExchangeModel {
        id: exchange
        page: button.page
        narrow: button.narrow
    }

    // Qt closes an open menu on the press outside it, before this button sees the press; the click
    // that follows must not open it again.
    property double closedOverButtonAt: 0
    // Closed by choosing an entry: the pointer's hover over the button is then stale.
    property bool entryChosen: false
    function open() {
        menuLoader.active = true
        const menu = menuLoader.item
        while (menu.count > 0) menu.takeItem(0).destroy()
        // Made with a parent: without one, a garbage collection could destroy them while the menu holds them.
        // The parent is the menu's list, an item: rows made under the menu itself (no item) are not drawn
        // until the menu places them, and Qt warns of each.
        for (const entry of exchange.entries) {
            menu.addItem(rowComponent.createObject(menu.contentItem, {entry: entry}))
            if (entry.dividerAfter) menu.addItem(separatorComponent.createObject(menu.contentItem))
        }
        // As wide as the longest label, so that none is cut, within the window.
        let widest = 200
        for (let i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i).implicitWidth + menu.leftPadding + menu.rightPadding)
        const room = button.Window.width > 0 ? button.Window.width - 16 : widest
        menu.width = Math.min(widest, room)
        menu.popup(button, 0, button.height)
    }

    Rectangle {
        anchors.centerIn: parent
        width: 36
        height: 36
        radius: 18
        visible: area.containsMouse || area.pressed || button.activeFocus
        color: Qt.alpha(AppTheme.planner.ink, area.pressed ? 0.14 : 0.07)
    }
    MaterialIcon {
        anchors.centerIn: parent
        text: "\ue5d4"
        size: 22
        color: AppTheme.colors.onSurface
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            const closedByThisPress = Date.now() - button.closedOverButtonAt < 600
            button.closedOverButtonAt = 0
            if (closedByThisPress) return
            button.open()
        }
    }
    Loader {
        anchors.fill: parent
        active: area.containsMouse && !(menuLoader.item && menuLoader.item.visible)
        sourceComponent: AppToolTip { visible: true; text: "Weitere Aktionen" }
    }

    Component {
        id: rowComponent
        MenuRow {
            required property var entry
            objectName: "yearPlanExchange_" + entry.key
            text: entry.label
            iconGlyph: entry.icon
            onTriggered: {
                button.entryChosen = true
                exchange.choose(button, entry.key)
            }
        }
    }
    Component {
        id: separatorComponent
        MenuSeparator { objectName: "yearPlanExchangeDivider" }
    }
    Loader {
        id: menuLoader
        active: false
        sourceComponent: PointerMenu {
            objectName: "yearPlanExchangeList"
            onAboutToHide: {
                button.closedOverButtonAt = button.hovered && !button.entryChosen ? Date.now() : 0
                button.entryChosen = false
            }
        }
    }
}
