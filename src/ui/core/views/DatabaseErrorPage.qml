import QtQuick
import QtQuick.Controls.Material
import Mirvo

// Stands in place of the navigation shell when the database cannot be opened: what happened in plain
// words, the file's full path, and a way to the folder in the file manager. The file stays untouched.
Item {
    id: page
    objectName: "databaseErrorPage"
    required property MirvoAppModel model

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            width: Math.min(parent.width - 48, 560)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (parent.height - implicitHeight) / 2)
            spacing: 16

            MaterialIcon {
                text: "\ue001"  // error_outline
                size: 48
                color: AppTheme.colors.error
            }
            Label {
                objectName: "databaseErrorTitle"
                width: parent.width
                wrapMode: Text.Wrap
                text: page.model.databaseProblemTitle
                textFormat: Text.PlainText
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 32 }))
                color: AppTheme.planner.ink
            }
            Label {
                objectName: "databaseErrorText"
                width: parent.width
                wrapMode: Text.Wrap
                text: page.model.databaseProblemText
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: AppTheme.colors.onSurface
            }
            Column {
                width: parent.width
                spacing: 4
                visible: page.model.databaseFilePath.length > 0

                Label {
                    text: "Datei"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: AppTheme.colors.onSurfaceVariant
                }
                Rectangle {
                    width: parent.width
                    height: path.implicitHeight + 16
                    radius: 8
                    color: AppTheme.colors.surfaceContainerHigh

                    TextEdit {
                        id: path
                        objectName: "databasePath"
                        anchors.fill: parent
                        anchors.margins: 8
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        text: page.model.databaseFilePath
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        color: AppTheme.colors.onSurface
                        selectionColor: AppTheme.colors.primary
                        selectedTextColor: AppTheme.colors.onPrimary
                    }
                }
            }
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: "Kastrino hat an der Datei und am Ordner nichts verändert."
                font.pixelSize: 14
                color: AppTheme.colors.onSurfaceVariant
            }
            // A filled button of the theme: the primary colour with its own ink, a ring for keyboard focus.
            Button {
                id: reveal
                objectName: "showDatabaseFolder"
                visible: page.model.databaseFilePath.length > 0
                focus: true
                leftPadding: 16
                rightPadding: 24
                topPadding: 10
                bottomPadding: 10
                onClicked: page.model.showDatabaseFolder()
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: Row {
                    spacing: 8
                    MaterialIcon {
                        text: "\ue2c8"  // folder_open
                        size: 18
                        color: AppTheme.colors.onPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: "Ordner anzeigen"
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: AppTheme.colors.onPrimary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: AppTheme.colors.primary

                    Rectangle {  // hover and press
                        anchors.fill: parent
                        radius: parent.radius
                        color: AppTheme.colors.onPrimary
                        opacity: reveal.pressed ? 0.12 : reveal.hovered ? 0.08 : 0
                    }
                    Rectangle {  // keyboard focus
                        anchors.fill: parent
                        anchors.margins: -4
                        radius: parent.radius + 4
                        color: "transparent"
                        border.width: 2
                        border.color: AppTheme.colors.secondary
                        visible: reveal.visualFocus
                    }
                }
            }
        }
    }
}
