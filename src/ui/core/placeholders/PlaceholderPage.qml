import QtQuick
import QtQuick.Controls.Material
import Mirvo

// Stands for a screen that is not built yet: its title, and a way back from a detail page.
Item {
    id: page
    required property string title
    required property var arguments
    required property bool canGoBack
    signal back

    Column {
        anchors.centerIn: parent
        spacing: 8
        width: Math.min(parent.width - 32, 480)

        Label {
            objectName: "placeholderTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: page.title
            textFormat: Text.PlainText
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 40 }))
            color: AppTheme.planner.ink
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.arguments && page.arguments.id !== undefined ? "„" + page.arguments.id + "“"
                : page.arguments && page.arguments.sequenzId !== undefined ? "„" + page.arguments.sequenzId + "“" : ""
            textFormat: Text.PlainText
            visible: text.length > 0
            color: AppTheme.planner.mutedInk
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Diese Seite entsteht gerade."
            color: AppTheme.planner.mutedInk
        }
    }

    ToolButton {
        id: backButton
        objectName: "pageBack"
        visible: page.canGoBack
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 8
        contentItem: MaterialIcon {
            text: "\ue5c4"
            color: AppTheme.planner.ink
        }
        AppToolTip {
            objectName: "pageBackTip"
            visible: backButton.hovered
            text: "Zurück"
        }
        onClicked: page.back()
    }
}
