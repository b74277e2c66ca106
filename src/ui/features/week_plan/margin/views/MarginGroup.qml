import QtQuick
import Mirvo

// A group of the margin: its heading and its lines, left out when there is nothing to show.
Column {
    id: group
    property string title
    property bool shown: true
    default property alias lines: body.data
    visible: shown
    width: parent ? parent.width : 0
    Item { width: 1; height: 14 }
    Text {
        text: group.title
        textFormat: Text.PlainText
        font.family: AppTheme.planner.accentFamily
        font.pixelSize: 17
        font.bold: true
        color: AppTheme.planner.mutedInk
    }
    Item { width: 1; height: 2 }
    Column {
        id: body
        width: group.width
    }
}
