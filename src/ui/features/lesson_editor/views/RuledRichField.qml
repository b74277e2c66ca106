import QtQuick
import Mirvo

// A heading and a rich field on ruled lines, one line every 28 px, at least `minLines` lines high.
Column {
    id: field
    required property RichTextController controller
    required property LessonEditorState editorState
    required property string heading
    property int minLines: 2
    readonly property alias editor: editor
    property bool later: false
    // The band of the field's height in view: only the ruling near it is drawn.
    property real shownFrom: -Infinity
    property real shownTo: Infinity
    spacing: 4

    SectionHeading {
        width: field.width
        text: field.heading
    }
    Item {
        id: lined
        width: field.width
        height: editor.height
        RuledLinesPainter {
            anchors.fill: parent
            shownFrom: field.shownFrom - lined.y
            shownTo: field.shownTo - lined.y
            spacing: 28
            // The ruling sits just under the baseline of each 28 px line.
            offset: -8
            color: AppTheme.notebook.ruledLine
        }
        RichFieldEditor {
            id: editor
            objectName: "richField:" + field.heading
            width: parent.width
            controller: field.controller
            later: field.later
            editorState: field.editorState
            minLines: field.minLines
            fontPx: 15.5
        }
    }
}
