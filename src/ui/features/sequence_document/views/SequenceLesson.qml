import QtQuick
import Mirvo

// One lesson of the sheet: its number, title and week on one baseline over a thin rule, then a block for
// each field shown, indented under the title. Its components are not bound to their context: Qt 6.4's
// Loader refuses to make a bound one.
Item {
    id: lesson
    objectName: "sequenceLesson:" + number
    required property int number
    required property string title
    required property string weekLabel
    required property var fields
    required property color subjectColor
    // Where the selectable rich text puts its first line: the light text stands there too.
    property real bodyTextTop: 0

    height: blocks.y + blocks.height

    Text {
        id: numberText
        objectName: "sequenceLessonNumber"
        width: 32
        anchors.baseline: titleText.baseline
        text: lesson.number
        textFormat: Text.PlainText
        color: lesson.subjectColor
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 22, bold: true }))
    }
    Text {
        id: titleText
        objectName: "sequenceLessonTitle"
        x: 32
        y: 18
        width: lesson.width - 32 - (weekText.visible ? weekText.implicitWidth + 12 : 0)
        text: lesson.title
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: AppTheme.planner.ink
        font.pixelSize: 16
        font.bold: true
    }
    Text {
        id: weekText
        objectName: "sequenceLessonWeek"
        visible: lesson.weekLabel.length > 0
        anchors.right: parent.right
        anchors.baseline: titleText.baseline
        text: lesson.weekLabel
        textFormat: Text.PlainText
        color: AppTheme.planner.faintInk
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 14 }))
    }
    Rectangle {
        id: rule
        y: Math.max(titleText.y + titleText.height, numberText.y + numberText.height,
                    weekText.visible ? weekText.y + weekText.height : 0) + 4
        width: lesson.width
        height: 1
        color: AppTheme.notebook.ruledLine
    }

    Column {
        id: blocks
        x: 32
        y: rule.y + rule.height
        width: lesson.width - 32
        Repeater {
            model: lesson.fields
            delegate: Column {
                id: block
                required property var modelData
                objectName: "sequenceField:" + modelData.key
                width: blocks.width
                topPadding: 8
                Text {
                    objectName: "sequenceFieldLabel"
                    text: block.modelData.label
                    textFormat: Text.PlainText
                    color: block.modelData.observation ? AppTheme.notebook.privateInk : AppTheme.planner.faintInk
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 0.8
                }
                Item { width: 1; height: 2 }
                // The text as a plain Text, laid out as the selectable rich text lays it out; the selectable
                // text is made once the pointer moves over it (or presses it). Scrolling, also under a
                // resting pointer, makes only the light items.
                Item {
                    id: fieldText
                    objectName: "sequenceFieldText"
                    width: parent.width
                    height: editor.item ? editor.item.height : shownText.height
                    readonly property string text: block.modelData.text
                    property point pointerAt: Qt.point(-1, -1)

                    Text {
                        id: shownText
                        y: lesson.bodyTextTop
                        width: parent.width
                        visible: !editor.item
                        text: block.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 20
                        color: AppTheme.planner.ink
                        font.pixelSize: 14
                    }
                    HoverHandler {
                        enabled: !editor.active
                        // A text moving under the pointer keeps the pointer's place in the window.
                        onPointChanged: {
                            const at = point.scenePosition
                            const was = fieldText.pointerAt
                            if (hovered && was.x >= 0 && (at.x !== was.x || at.y !== was.y))
                                editor.active = true
                            fieldText.pointerAt = hovered ? at : Qt.point(-1, -1)
                        }
                    }
                    TapHandler {
                        enabled: !editor.active
                        onPressedChanged: if (pressed) editor.active = true
                    }
                    Loader {
                        id: editor
                        width: parent.width
                        active: false
                        sourceComponent: TextEdit {
                            objectName: "sequenceFieldEditor"
                            readOnly: true
                            selectByMouse: true
                            selectByKeyboard: true
                            activeFocusOnPress: true
                            textFormat: TextEdit.RichText
                            text: block.modelData.html
                            wrapMode: TextEdit.Wrap
                            color: AppTheme.planner.ink
                            selectionColor: AppTheme.colors.primaryContainer
                            selectedTextColor: AppTheme.colors.onPrimaryContainer
                            font.pixelSize: 14
                        }
                    }
                }
            }
        }
    }
}
