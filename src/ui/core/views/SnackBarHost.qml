import QtQuick
import QtQuick.Controls.Material
import Mirvo

// Draws the messenger's current snack bar at the bottom of the window.
Item {
    id: host
    required property SnackBarController controller
    implicitHeight: bar.height + 16
    height: implicitHeight
    visible: host.controller.showing

    // Dark on the light theme (the inverse surface); on the dark theme a raised dark surface with a thin
    // outline, so the bar does not glare over the dark pages.
    readonly property var colors: AppTheme.colors
    readonly property color barColor: colors.dark ? colors.surfaceContainerHighest : colors.inverseSurface
    readonly property color textColor: colors.dark ? colors.onSurface : colors.onInverseSurface
    readonly property color actionColor: colors.dark ? colors.primary : colors.inversePrimary

    Component.onCompleted: host.controller.mounted = true
    Component.onDestruction: host.controller.mounted = false

    Rectangle {
        id: bar
        objectName: "snackBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: Math.min(parent.width - 16, 600)
        height: Math.max(48, content.implicitHeight + 12)
        radius: 4
        color: host.barColor
        border.width: host.colors.dark ? 1 : 0
        border.color: host.colors.outlineVariant

        Row {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            spacing: 8

            Label {
                objectName: "snackBarText"
                width: parent.width - (action.visible ? action.width + parent.spacing : 0)
                       - (dismiss.visible ? dismiss.width + parent.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: host.controller.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: host.textColor
                font.pixelSize: 14
            }
            Button {
                id: action
                objectName: "snackBarAction"
                anchors.verticalCenter: parent.verticalCenter
                visible: host.controller.actionLabel.length > 0
                text: host.controller.actionLabel
                contentItem: ControlLabel { control: action; button: true }
                flat: true
                font.capitalization: Font.MixedCase
                Material.foreground: host.actionColor
                onClicked: host.controller.triggerAction()
            }
            // A persistent bar has no timer; it closes here, when replaced or when used.
            ToolButton {
                id: dismiss
                objectName: "snackBarDismiss"
                anchors.verticalCenter: parent.verticalCenter
                visible: host.controller.persistent
                contentItem: MaterialIcon {
                    text: "\ue5cd"
                    size: 20
                    color: host.textColor
                }
                onClicked: host.controller.hideCurrent()
            }
        }
    }
}
