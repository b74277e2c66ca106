import QtQuick
import QtQuick.Controls.Material
import Mirvo

// One destination of the bar or the rail: the icon in its indicator, the label below or beside it.
AbstractButton {
    id: destination

    required property string label
    required property string glyph
    required property string selectedGlyph
    required property bool selected
    property bool extended: false
    property real labelScale: 1
    property real indicatorWidth: 56

    objectName: "destination:" + label
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: label

    implicitWidth: extended ? indicator.width + 12 + labelText.implicitWidth + 24 : 80
    implicitHeight: extended ? 56 : 72

    contentItem: Item {
        Rectangle {
            id: indicator
            width: destination.indicatorWidth
            height: 32
            radius: 16
            x: destination.extended ? 12 : (parent.width - width) / 2
            y: destination.extended ? (parent.height - height) / 2 : (parent.height - height - labelText.height - 4) / 2
            color: destination.selected ? AppTheme.colors.secondaryContainer
                   : destination.hovered ? Qt.alpha(AppTheme.colors.onSurfaceVariant, 0.08) : "transparent"

            MaterialIcon {
                anchors.centerIn: parent
                size: 24
                text: destination.selected ? destination.selectedGlyph : destination.glyph
                color: destination.selected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
            }
        }

        Text {
            id: labelText
            objectName: "destinationLabel:" + destination.label
            text: destination.label
            textFormat: Text.PlainText
            font.family: "Noto Sans"
            font.pixelSize: destination.extended ? 14 : Math.max(1, 12 * destination.labelScale)
            font.weight: destination.selected ? Font.DemiBold : Font.Medium
            color: destination.selected ? AppTheme.colors.onSurface : AppTheme.colors.onSurfaceVariant
            elide: Text.ElideNone
            x: destination.extended ? indicator.x + indicator.width + 12 : (parent.width - width) / 2
            y: destination.extended ? (parent.height - height) / 2 : indicator.y + indicator.height + 4
        }
    }
}
