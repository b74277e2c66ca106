import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One message line of the backup and import cards: an info or error icon and the wrapping text.
RowLayout {
    id: message
    property string text
    property bool error: false
    spacing: 8

    MaterialIcon {
        Layout.alignment: Qt.AlignTop
        text: message.error ? "\ue001" : "\ue88f"
        size: 18
        color: message.error ? AppTheme.colors.error : AppTheme.colors.outline
    }
    Label {
        objectName: message.objectName.length > 0 ? message.objectName + "Text" : ""
        Layout.fillWidth: true
        text: message.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors.onSurface
    }
}
