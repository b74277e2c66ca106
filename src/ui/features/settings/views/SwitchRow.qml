import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A label with a switch at its end that shows `stored`; a toggle reports the new value and the switch
// stays bound to `stored`, so a failed write shows the stored value again.
ItemDelegate {
    id: row
    property bool stored
    signal toggledTo(bool on)

    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    onClicked: row.toggledTo(!toggle.checked)

    contentItem: RowLayout {
        Label {
            Layout.fillWidth: true
            text: row.text
            textFormat: Text.PlainText
            font.pixelSize: 16
            wrapMode: Text.Wrap
            color: AppTheme.colors.onSurface
        }
        Switch {
            id: toggle
            objectName: row.objectName + "Switch"
            checked: row.stored
            Material.accent: AppTheme.colors.primary
            onToggled: {
                row.toggledTo(checked)
                checked = Qt.binding(() => row.stored)
            }
        }
    }
}
