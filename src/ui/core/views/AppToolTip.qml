import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A plain tooltip in the theme's inverse colours. Qt's attached ToolTip draws the window's foreground
// (dark text in the light theme) on its own dark grey; use this one instead, as a child of the control:
//     AppToolTip { visible: button.hovered; text: "Profil" }
ToolTip {
    id: tip
    padding: 4
    horizontalPadding: 8
    font.family: "Noto Sans"
    font.pixelSize: 12

    contentItem: Text {
        objectName: "toolTipText"
        text: tip.text
        font: tip.font
        wrapMode: Text.Wrap
        color: AppTheme.colors.onInverseSurface
    }

    background: Rectangle {
        objectName: "toolTipBackground"
        implicitHeight: 24
        radius: 4
        color: AppTheme.colors.inverseSurface
    }
}
