import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A Material chip, 32 high: an action chip (icon and label), or with `filter` a filter chip showing
// `selected` (a check mark in place of the icon, a tonal fill). Items given as `leading` stand in
// place of the glyph. A non-empty `reason` disables it and shows as tooltip.
AbstractButton {
    id: chip
    property string glyph: ""
    property bool filter: false
    property bool selected: false
    property string reason: ""
    property alias leading: leadingSlot.data
    signal tapped()

    readonly property bool blocked: reason.length > 0
    readonly property bool on: filter && selected

    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: filter ? Accessible.CheckBox : Accessible.Button
    Accessible.checked: on
    onClicked: if (!blocked) chip.tapped()

    background: Rectangle {
        radius: 8
        color: chip.on ? AppTheme.colors.secondaryContainer
                       : (chip.hovered && !chip.blocked ? Qt.rgba(AppTheme.colors.onSurface.r, AppTheme.colors.onSurface.g,
                                                                  AppTheme.colors.onSurface.b, 0.08) : "transparent")
        border.width: chip.on ? 0 : 1
        border.color: chip.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
        opacity: chip.blocked ? 0.5 : 1
    }
    contentItem: Row {
        id: row
        spacing: 8
        MaterialIcon {
            visible: chip.on || (chip.glyph.length > 0 && leadingSlot.children.length === 0)
            anchors.verticalCenter: parent.verticalCenter
            text: chip.on ? "\ue5ca" : chip.glyph
            size: 18
            color: chip.on ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.primary
            opacity: chip.blocked ? 0.38 : 1
        }
        Item {
            id: leadingSlot
            visible: children.length > 0 && !chip.on
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
            opacity: chip.blocked ? 0.38 : 1
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: chip.on ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
            opacity: chip.blocked ? 0.38 : 1
        }
    }
    AppToolTip { visible: chip.blocked && chip.hovered; text: chip.reason }
}
