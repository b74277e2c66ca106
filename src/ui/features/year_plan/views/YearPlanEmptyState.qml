import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A centred text with the one button that fills the gap.
Column {
    id: state
    required property string text
    required property string buttonText
    required property string icon
    property bool filled: true
    signal activated()

    width: Math.min(parent ? parent.width - 48 : 480, 480)
    spacing: 16

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: state.text
        textFormat: Text.PlainText
        font.pixelSize: 15
        color: AppTheme.colors.onSurface
    }
    Button {
        id: button
        objectName: state.objectName + "Button"
        anchors.horizontalCenter: parent.horizontalCenter
        highlighted: state.filled
        flat: !state.filled
        Material.background: state.filled ? AppTheme.colors.primary : "transparent"
        contentItem: Row {
            spacing: 8
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: state.icon
                size: 18
                color: state.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: state.buttonText
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Medium
                color: state.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
            }
        }
        background: Rectangle {
            implicitHeight: 40
            radius: 20
            color: state.filled ? AppTheme.colors.primary : "transparent"
            border.width: state.filled ? 0 : 1
            border.color: AppTheme.colors.outline
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: state.filled ? AppTheme.colors.onPrimary : AppTheme.colors.primary
                opacity: button.pressed ? 0.12 : button.hovered ? 0.08 : 0
            }
        }
        leftPadding: 16
        rightPadding: 20
        onClicked: state.activated()
    }
}
