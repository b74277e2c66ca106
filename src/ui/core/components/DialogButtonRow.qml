import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The buttons of a dialog, right-aligned in the given order, in the dialog's theme.
Item {
    id: row
    required property themeData theme
    default property alias buttons: content.data
    implicitHeight: content.implicitHeight + 24
    implicitWidth: content.implicitWidth + 48

    Row {
        id: content
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.top: parent.top
        spacing: 8
    }
}
