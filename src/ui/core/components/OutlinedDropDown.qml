import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A drop-down field with an outline and its label on the outline; `activated(index)` when the teacher
// chooses an item. The shown item follows `currentIndex`, which the caller binds to the stored value.
ComboBox {
    id: root

    property string label
    // The colour behind the field: the label cuts the outline with it.
    property color backgroundColor: AppTheme.colors.surface

    implicitHeight: 56
    topInset: 8
    bottomInset: 0
    leftPadding: 16
    rightPadding: 48
    topPadding: 8
    font.pixelSize: 16
    Material.accent: AppTheme.colors.primary
    Material.foreground: AppTheme.colors.onSurface

    delegate: DropDownItem {
        required property var modelData
        dropDown: root
        objectName: root.objectName.length > 0 ? root.objectName + "_item_" + index : ""
        text: modelData
        font.pixelSize: 16
        Material.foreground: AppTheme.colors.onSurface
    }

    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: root.activeFocus || root.popup.visible ? 2 : 1
        border.color: root.activeFocus || root.popup.visible ? AppTheme.colors.primary
                    : root.hovered ? AppTheme.colors.onSurface : AppTheme.colors.outline
    }

    contentItem: Label {
        text: root.displayText
        textFormat: Text.PlainText
        font: root.font
        color: AppTheme.colors.onSurface
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: MaterialIcon {
        x: root.width - width - 12
        y: root.topInset + (root.height - root.topInset - height) / 2
        text: root.popup.visible ? "\ue5c7" : "\ue5c5"
        color: AppTheme.colors.onSurfaceVariant
    }

    Label {
        x: 12
        y: root.topInset - height / 2
        leftPadding: 4
        rightPadding: 4
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: root.activeFocus || root.popup.visible ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        background: Rectangle {
            color: root.backgroundColor
        }
    }
}
