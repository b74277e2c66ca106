import QtQuick
import Mirvo

// A sticky note holding a heading and a rich field, two lines of 26 at least.
StickyNote {
    id: note
    required property RichTextController controller
    required property LessonEditorState editorState
    required property string heading
    readonly property alias editor: editor
    property bool later: false

    Text {
        width: note.width - note.leftPadding - note.rightPadding
        text: note.heading
        textFormat: Text.PlainText
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 24, bold: true }))
        color: AppTheme.planner.ink
    }
    RichFieldEditor {
        id: editor
        objectName: "richField:" + note.heading
        width: note.width - note.leftPadding - note.rightPadding
        controller: note.controller
        later: note.later
        editorState: note.editorState
        minLines: 2
        fontPx: 15.5
    }
}
