import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The small icon button beside a material line: shows what is still to be done about it and changes
// that from a menu. It keeps no state: the new kind shows when the item's stream delivers it.
ToolButton {
    id: button
    objectName: "materialArtButton"
    required property string itemId
    property string art: ""             // "erstellen", "kopieren", "besorgen" or "" (Einpacken)
    property color color: "transparent" // icon colour without a kind; transparent: the outline colour

    padding: 8
    implicitWidth: 36
    implicitHeight: 36
    contentItem: MaterialIcon {
        text: MaterialArts.glyph(button.art)
        size: 20
        color: button.art.length > 0 ? AppTheme.colors.primary
                                     : (button.color.a > 0 ? button.color : AppTheme.colors.outline)
    }
    // The menu is made on its first use: a list of materials would otherwise build one per line.
    property PointerMenu menu: null
    onClicked: {
        if (!menu) menu = menuComponent.createObject(button)
        menu.popup(button, 0, button.height)
    }

    AppToolTip {
        visible: button.hovered && !(button.menu && button.menu.visible)
        text: MaterialArts.tooltip(button.art)
        delay: 500
    }

    Component {
        id: menuComponent
        PointerMenu {
            objectName: "materialArtMenu"
            MenuRow {
                objectName: "materialArt_erstellen"
                text: MaterialArts.label("erstellen")
                iconGlyph: MaterialArts.glyph("erstellen")
                checkedMark: button.art === "erstellen"
                onTriggered: MaterialArts.setArt(button, button.itemId, "erstellen")
            }
            MenuRow {
                objectName: "materialArt_kopieren"
                text: MaterialArts.label("kopieren")
                iconGlyph: MaterialArts.glyph("kopieren")
                checkedMark: button.art === "kopieren"
                onTriggered: MaterialArts.setArt(button, button.itemId, "kopieren")
            }
            MenuRow {
                objectName: "materialArt_besorgen"
                text: MaterialArts.label("besorgen")
                iconGlyph: MaterialArts.glyph("besorgen")
                checkedMark: button.art === "besorgen"
                onTriggered: MaterialArts.setArt(button, button.itemId, "besorgen")
            }
            MenuRow {
                objectName: "materialArt_einpacken"
                text: MaterialArts.label("")
                iconGlyph: MaterialArts.glyph("")
                checkedMark: button.art === ""
                onTriggered: MaterialArts.setArt(button, button.itemId, "")
            }
        }
    }
}
