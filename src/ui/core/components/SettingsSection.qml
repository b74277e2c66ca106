import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A card of the settings and profile pages: its title, 8 logical pixels, then the content, left-aligned
// with 16 logical pixels inside.
Rectangle {
    id: section
    property string title
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: AppTheme.colors.surfaceContainerLow

    Column {
        id: column
        x: 16
        y: 16
        width: section.width - 32
        spacing: 8
        Label {
            width: parent.width
            text: section.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: AppTheme.colors.onSurface
            wrapMode: Text.Wrap
        }
        Column {
            id: body
            width: parent.width
            // Children take the card's width.
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => body.width)
            }
        }
    }
}
