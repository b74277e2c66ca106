import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A card of the profile page: its title, a gap of 8 and its content.
Rectangle {
    id: section
    property string title
    default property alias content: body.data

    implicitHeight: heading.implicitHeight + 8 + body.childrenRect.height + 32
    radius: 12
    color: AppTheme.colors.surfaceContainerLow

    Label {
        id: heading
        x: 16
        y: 16
        width: section.width - 32
        text: section.title
        font.pixelSize: 16
        font.weight: 600
        color: AppTheme.colors.onSurface
    }
    Item {
        id: body
        x: 16
        y: heading.y + heading.implicitHeight + 8
        width: section.width - 32
        height: childrenRect.height
    }
}
