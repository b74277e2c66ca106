import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The context menu of a card or an empty place, built from the page model's item list (label, icon,
// enabled, reason line, tick, divider) each time it opens, at the pointer.
PointerMenu {
    id: menu
    objectName: "entryMenu"

    signal chosen(string action)

    function openFor(items, globalPosition) {
        while (menu.count > 0) {
            const old = menu.takeItem(0)
            if (old) old.destroy()
        }
        for (const item of items) {
            // Made inside the menu's list (an item needs an item as its parent); addItem moves them.
            if (item.divider) {
                menu.addItem(divider.createObject(menu.contentItem))
                continue
            }
            menu.addItem(row.createObject(menu.contentItem, {
                objectName: "entryMenu:" + item.action,
                actionKey: item.action,
                text: item.label,
                iconGlyph: item.checkable ? "" : item.icon,
                tickItem: !!item.checkable,
                secondLine: item.reason || "",
                checkedMark: !!item.checked,
                labelLines: item.action === "paste" ? 2 : 1,
                enabled: item.enabled
            }))
        }
        // As wide as the longest label (the swap names the other week's lessons), within bounds.
        let widest = 200
        for (let i = 0; i < menu.count; ++i)
            widest = Math.max(widest, menu.itemAt(i).implicitWidth + menu.leftPadding + menu.rightPadding)
        menu.width = Math.min(widest, 400)
        if (menu.count > 0) menu.openAt(globalPosition)
    }

    Component {
        id: row
        MenuRow {
            property string actionKey
            onTriggered: menu.chosen(actionKey)
        }
    }
    Component {
        id: divider
        MenuSeparator {
            objectName: "entryMenuDivider"
            // 16 high with the line inside: Material's paddings of 8 above and below left it no height.
            implicitHeight: 16
            topPadding: 7
            bottomPadding: 8
            // In the menu's colours, as its rows are.
            contentItem: Rectangle {
                implicitWidth: 200
                implicitHeight: 1
                color: menu.rowColors.outlineVariant
            }
        }
    }
}
