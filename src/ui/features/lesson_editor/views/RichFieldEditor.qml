import QtQuick
import QtQuick.Window
import Mirvo

// The editor of one rich field: a plain-text TextEdit whose document the controller formats. QML never
// sets or reads its text; selection and keys go to the controller, focus changes to the editor state.
TextEdit {
    id: edit
    required property RichTextController controller
    required property LessonEditorState editorState
    property int minLines: 1
    property real fontPx: 15.5
    property color ink: AppTheme.planner.ink
    // Set while the field lies below the window as its text arrives: the text then comes after that frame.
    property bool later: false
    // The last focus reported; a report goes out only when it changes, never at creation.
    property bool reportedFocus: false

    readonly property real lineHeight: controller.lineHeight
    height: Math.max(minLines * lineHeight, contentHeight)
    textFormat: TextEdit.PlainText
    persistentSelection: true
    wrapMode: TextEdit.Wrap
    selectByMouse: true
    readOnly: editorState.inputLocked
    color: ink
    selectionColor: AppTheme.colors.primaryContainer
    selectedTextColor: AppTheme.colors.onPrimaryContainer
    font.family: "Noto Sans"
    // Sizes are logical pixels; pixelSize is an integer, so half pixels go through points.
    font.pointSize: fontPx * 72 / (Screen.logicalPixelDensity * 25.4 > 0 ? Screen.logicalPixelDensity * 25.4 : 96)

    Component.onCompleted: controller.attach(edit.textDocument)
    onCursorPositionChanged: controller.cursorPosition = cursorPosition
    onSelectionStartChanged: controller.selectionStart = selectionStart
    onSelectionEndChanged: controller.selectionEnd = selectionEnd
    onActiveFocusChanged: {
        if (activeFocus === reportedFocus) return
        reportedFocus = activeFocus
        editorState.onEditorFocusChange(controller, activeFocus)
    }
    Keys.onPressed: event => {
        // The cursor stays lit while typing, as in any editor: a key restarts its blink.
        if (!readOnly) {
            cursorVisible = false
            cursorVisible = true
        }
        // A locked field takes no formatting keys either.
        if (!readOnly && controller.handleKey(event.key, event.modifiers)) event.accepted = true
    }

    // The context menu is made on its first use: most fields never show it.
    property RichFieldMenu menu: null
    function openMenu(position) {
        if (!menu) menu = menuComponent.createObject(edit, { field: edit })
        menu.openAt(position)
    }
    Component {
        id: menuComponent
        RichFieldMenu {}
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => edit.openMenu(eventPoint.position)
    }
    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen
        onLongPressed: edit.openMenu(point.position)
    }
}
