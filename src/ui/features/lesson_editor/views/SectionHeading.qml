import QtQuick
import Mirvo

// The heading line of a block of the lesson page; a trailing view shares the row half and half.
Item {
    id: heading
    property string text
    property color color: AppTheme.colors.primary
    property Component trailing: null

    implicitHeight: Math.max(label.implicitHeight, trailingLoader.item ? trailingLoader.item.implicitHeight : 0)
    implicitWidth: label.implicitWidth

    Text {
        id: label
        width: heading.trailing ? heading.width / 2 : heading.width
        text: heading.text
        elide: Text.ElideRight
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 24, bold: true }))
        color: heading.color
    }
    Loader {
        id: trailingLoader
        x: heading.width / 2
        width: heading.width / 2
        anchors.baseline: label.baseline
        sourceComponent: heading.trailing
    }
}
