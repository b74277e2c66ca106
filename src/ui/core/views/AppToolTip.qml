import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A plain tooltip in the theme's inverse colours. Qt's attached ToolTip draws the window's foreground
// (dark text in the light theme) on its own dark grey; use this one instead, as a child of the control:
//     AppToolTip { visible: button.hovered; text: "Profil" }
// The popup is made when the tip is first shown: a list would otherwise build one per line and button,
// each with its text, background and transitions, while nobody points at them. `visible` is the caller's
// condition; the tip shows while it holds and the pointer, moved, rests on the item (ToolTipHost).
ToolTipHost {
    id: host
    property bool visible: false
    wanted: visible
    // Shown as plain text: a tip often shows a title.
    property string text: ""
    property int delay: 0
    property ToolTip popup: null

    // Made after the event that showed it: a popup made while a pointer event is delivered, as another
    // popup closes, could keep that one from finishing its close.
    function make() {
        if (popup || !shown) return
        popup = tipComponent.createObject(host, { parent: host.parent })
        // Only while its item is shown: a pointer area that is hidden with its dialog can still think the
        // pointer is over it, and the tip lies in the window's overlay, which stays.
        popup.visible = Qt.binding(() => host.shown && host.parent !== null && host.parent.visible)
    }
    onShownChanged: if (shown && !popup) Qt.callLater(make)

    property Component tipComponent: Component {
        ToolTip {
            id: tip
            // The colours of the item the tip belongs to: the tip's own items lie in the window's overlay,
            // where a page's own theme (the week's planner theme) does not reach.
            readonly property var themeColors: tip.parent ? tip.parent.AppTheme.colors : AppTheme.colors
            text: host.text
            delay: host.delay
            padding: 4
            horizontalPadding: 8
            font.family: "Noto Sans"
            font.pixelSize: 12

            contentItem: Text {
                objectName: "toolTipText"
                text: tip.text
                textFormat: Text.PlainText
                font: tip.font
                wrapMode: Text.Wrap
                color: tip.themeColors.onInverseSurface
            }

            background: Rectangle {
                objectName: "toolTipBackground"
                implicitHeight: 24
                radius: 4
                color: tip.themeColors.inverseSurface
            }
        }
    }
}
