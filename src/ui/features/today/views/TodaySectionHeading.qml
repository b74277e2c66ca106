import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A section title of a today page: icon, title in the accent font, and an optional trailing item.
RowLayout {
    id: heading
    property string glyph: ""
    property string title: ""
    default property alias trailing: trailingSlot.data
    spacing: 8

    MaterialIcon { text: heading.glyph; size: 20; color: AppTheme.planner.ink }
    Label {
        Layout.fillWidth: true
        text: heading.title
        textFormat: Text.PlainText
        font.family: AppTheme.planner.accentFamily
        font.bold: true
        font.pixelSize: 22
        color: AppTheme.planner.ink
    }
    Item {
        id: trailingSlot
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
