import QtQuick
import QtQuick.Controls.Material
import QtQml.Models
import Mirvo

// The "Mehr" menu of a subject card. Its items come from the level and from which actions the caller
// offers; the menu and the tooltip are made on first need, so the button itself is a glyph over a pointer
// area. (A contents sheet has one menu for all its lines.)
Item {
    id: button
    objectName: "nodeMenuButton"
    required property string level
    property bool hasParent: false
    property bool hasEarlier: false
    property bool hasLater: false
    property color iconColor: AppTheme.planner.mutedInk
    readonly property bool hovered: area.containsMouse

    signal chosen(string key)

    implicitWidth: 40
    implicitHeight: 40
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Mehr"
    Keys.onSpacePressed: open()
    Keys.onReturnPressed: open()

    // Qt closes an open menu on the press outside it, before this button sees the press; the click
    // that follows must not open it again.
    property double closedOverButtonAt: 0
    function open() {
        menuLoader.active = true
        menuLoader.item.popup(button, 0, button.height)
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
        size: 20
        color: button.iconColor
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
        sourceComponent: AppToolTip { visible: true; text: "Mehr" }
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
