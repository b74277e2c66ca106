import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A plain tooltip in the theme's inverse colours. Qt's attached ToolTip draws the window's foreground
// (dark text in the light theme) on its own dark grey; use this one instead, as a child of the control:
//     AppToolTip { visible: button.hovered; text: "Profil" }
ToolTip {
    id: tip
    // The colours of the item the tip belongs to: the tip's own items lie in the window's overlay,
    // where a page's own theme (the week's planner theme) does not reach.
    readonly property var themeColors: tip.parent ? tip.parent.AppTheme.colors : AppTheme.colors
    padding: 4
    horizontalPadding: 8
    font.family: "Noto Sans"
    font.pixelSize: 12

    contentItem: Text {
        objectName: "toolTipText"
        text: tip.text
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
