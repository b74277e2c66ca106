import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The margin as an overlay panel on narrow windows: 300 wide, sliding in from the right in 240 ms
// over a dark barrier; a tap on the barrier closes it. Text typed in the reminder field is added
// before it closes.
Popup {
    id: panel
    objectName: "weekMarginPanel"
    required property string themeKey   // the page's planner theme: the overlay lies outside the page
    readonly property var themeData: AppTheme.forPlanner(themeKey)
    Material.theme: themeData.dark ? Material.Dark : Material.Light
    Material.primary: themeData.colors.primary
    Material.accent: themeData.colors.primary
    parent: Overlay.overlay
    width: 300
    height: parent ? parent.height : 0
    x: parent ? parent.width - width : 0
    y: 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle {
        objectName: "weekMarginBarrier"
        color: "#47000000"
        Accessible.name: "Kastrino schließen"
    }
    enter: Transition {
        NumberAnimation {
            property: "x"
            from: panel.parent ? panel.parent.width : 0
            to: panel.parent ? panel.parent.width - panel.width : 0
            duration: 240
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "x"
            to: panel.parent ? panel.parent.width : 0
            duration: 200
            easing.type: Easing.InCubic
        }
    }
    // On the card colour, raised (elevation 8): its shadow falls onto the barrier at its left edge.
    background: Rectangle {
        AppTheme.data: AppTheme.forPlanner(panel.themeKey)
        color: AppTheme.planner.card
        BoxShadow {
            objectName: "weekMarginShadow"
            z: -1
            anchors.fill: parent
            blur: 12
            offsetY: 4
            color: Qt.rgba(0, 0, 0, 0.3)
        }
    }
    onAboutToHide: if (loader.item) loader.item.flush()

    contentItem: Loader {
        id: loader
        AppTheme.data: AppTheme.forPlanner(panel.themeKey)
        // Each opening starts collapsed.
        active: panel.visible
        sourceComponent: WeekMargin {
            closeAction: () => panel.close()
        }
    }
}
