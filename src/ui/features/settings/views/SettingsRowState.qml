import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The content of a card that shows the settings row: a ring until the row has come, the error's text
// while it cannot be read, else the content.
Item {
    id: holder
    required property SettingsPageModel model
    default property alias content: body.data
    readonly property bool ready: !model.loading && model.error.length === 0

    implicitHeight: ready ? body.childrenRect.height : model.loading ? 48 : failure.implicitHeight

    BusyIndicator {
        anchors.centerIn: parent
        visible: holder.model.loading
        running: visible
        Material.accent: AppTheme.colors.primary
    }
    Label {
        id: failure
        objectName: "settingsRowError"
        visible: holder.model.error.length > 0
        width: parent.width
        text: holder.model.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors.error
    }
    Item {
        id: body
        visible: holder.ready
        width: parent.width
        height: childrenRect.height
    }
}
