import QtQuick
import Mirvo

// A lavender card with a lock, the heading, a note line and a rich field of three lines of 24 at least.
Rectangle {
    id: card
    required property RichTextController controller
    required property LessonEditorState editorState
    required property string heading
    required property string note
    readonly property alias editor: editor
    property bool later: false

    radius: 8
    color: AppTheme.notebook.privatePaper
    border.color: AppTheme.notebook.privateBorder
    implicitHeight: column.implicitHeight + 28

    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 4
        Row {
            spacing: 8
            MaterialIcon {
                text: "lock_outline"
                size: 18
                color: AppTheme.notebook.privateInk
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: card.heading
                textFormat: Text.PlainText
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 22, bold: true }))
                color: AppTheme.notebook.privateInk
            }
        }
        Text {
            width: parent.width
            text: card.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Noto Sans"
            font.pixelSize: 12
            color: AppTheme.notebook.privateInk
            opacity: 0.75
        }
        RichFieldEditor {
            id: editor
            objectName: "richField:" + card.heading
            width: parent.width
            controller: card.controller
            later: card.later
            editorState: card.editorState
            minLines: 3
            fontPx: 14.5
            ink: AppTheme.notebook.privateInk
        }
    }
}
