import QtQuick
import Mirvo

// The heading line of a block of the lesson page; a trailing view shares the row half and half.
Item {
    id: heading
    property string text
    property color color: AppTheme.colors.primary
    property Component trailing: null

    // The loader's implicit height, not its item's: reading a Text's own size here lays it out inside this
    // binding, which reports a binding loop.
    implicitHeight: Math.max(label.implicitHeight, trailingLoader.implicitHeight)
    implicitWidth: label.implicitWidth

    Text {
        id: label
        width: heading.trailing ? heading.width / 2 : heading.width
        text: heading.text
        textFormat: Text.PlainText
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
