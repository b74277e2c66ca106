import QtQuick
import QtQuick.Controls.Material
import QtQml.Models
import Mirvo

// The "Mehr" menu of a subject card or a contents line. Its items come from the level and from which
// actions the caller offers; the menu is made on first open.
ToolButton {
    id: button
    objectName: "nodeMenuButton"
    required property string level
    property bool hasParent: false
    property bool hasEarlier: false
    property bool hasLater: false
    property color iconColor: AppTheme.planner.mutedInk

    signal chosen(string key)

    implicitWidth: 40
    implicitHeight: 40
    padding: 8
    contentItem: MaterialIcon { text: "\ue5d4"; size: 20; color: button.iconColor }
    AppToolTip { visible: button.hovered && !(menuLoader.item && menuLoader.item.visible); text: "Mehr" }

    // Qt closes an open menu on the press outside it, before this button sees the press; the click
    // that follows must not open it again.
    property double closedOverButtonAt: 0
    onClicked: {
        const closedByThisPress = Date.now() - closedOverButtonAt < 600
        closedOverButtonAt = 0
        if (closedByThisPress) return
        menuLoader.active = true
        menuLoader.item.popup(button, 0, button.height)
    }

    Loader {
        id: menuLoader
        active: false
        sourceComponent: PointerMenu {
            id: menu
            objectName: "nodeMenu"
            onAboutToHide: button.closedOverButtonAt = button.hovered ? Date.now() : 0
            Instantiator {
                model: LibraryDialogs.menuItems(button.level, button.hasParent, button.hasEarlier, button.hasLater)
                delegate: MenuRow {
                    required property var modelData
                    objectName: "nodeMenu_" + modelData.key
                    text: modelData.label
                    iconGlyph: modelData.glyph
                    onTriggered: button.chosen(modelData.key)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }
}
