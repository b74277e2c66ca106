import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A single-line text field with an outline and a label that floats into the outline once the field has
// focus or text; below it a supporting line (or the error in the error colour) and, with `maxCount`, a
// counter of UTF-16 code units. With `limitTyping` an edit that would make a text longer than `maxCount`
// is undone; a longer text that arrives from elsewhere stays whole.
Item {
    id: root

    property alias text: input.text
    property alias field: input
    property string label
    property string hint
    property string supportingText
    property string errorText
    property int maxCount: 0
    property bool limitTyping: false
    // The colour behind the field: the floating label cuts the outline with it.
    property color backgroundColor: AppTheme.colors.surface
    property alias inputMethodHints: input.inputMethodHints
    property alias echoMode: input.echoMode
    readonly property bool hasError: errorText.length > 0 || (maxCount > 0 && input.length > maxCount)

    signal accepted
    signal textEdited

    implicitWidth: 280
    implicitHeight: input.height + (below.visible ? below.height + 4 : 0) + 8

    function focusField() { input.forceActiveFocus() }

    TextField {
        id: input
        objectName: root.objectName.length > 0 ? root.objectName + "Input" : ""
        y: 8
        width: root.width
        height: 48
        leftPadding: 16
        rightPadding: 16
        topPadding: 12
        bottomPadding: 12
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 16
        color: AppTheme.colors.onSurface
        selectionColor: AppTheme.colors.primary
        selectedTextColor: AppTheme.colors.onPrimary
        placeholderText: input.activeFocus ? root.hint : ""
        placeholderTextColor: AppTheme.colors.onSurfaceVariant
        Material.accent: AppTheme.colors.primary

        property string lastText: ""
        onTextEdited: {
            if (root.limitTyping && root.maxCount > 0 && input.length > root.maxCount && input.length > lastText.length) {
                const cursor = Math.max(0, input.cursorPosition - (input.length - lastText.length))
                input.text = lastText
                input.cursorPosition = Math.min(cursor, input.length)
                return
            }
            root.textEdited()
        }
        onTextChanged: lastText = input.text
        onAccepted: root.accepted()

        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: input.activeFocus ? 2 : 1
            border.color: root.hasError ? AppTheme.colors.error
                        : input.activeFocus ? AppTheme.colors.primary
                        : input.hovered ? AppTheme.colors.onSurface : AppTheme.colors.outline
        }
    }

    // The label: inside the field while it is empty and unfocused, else on the outline.
    Label {
        id: floating
        readonly property bool up: input.activeFocus || input.length > 0 || input.preeditText.length > 0
        visible: root.label.length > 0
        x: up ? 12 : 16
        y: up ? input.y - height / 2 : input.y + (input.height - height) / 2
        leftPadding: up ? 4 : 0
        rightPadding: up ? 4 : 0
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: up ? 12 : 16
        color: root.hasError ? AppTheme.colors.error
             : input.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
        background: Rectangle {
            visible: floating.up
            color: root.backgroundColor
        }
    }

    Item {
        id: below
        visible: supporting.text.length > 0 || counter.visible
        x: 16
        y: input.y + input.height + 4
        width: root.width - 32
        height: Math.max(supporting.implicitHeight, counter.visible ? counter.implicitHeight : 0)

        Label {
            id: supporting
            objectName: root.objectName.length > 0 ? root.objectName + "Supporting" : ""
            width: parent.width - (counter.visible ? counter.implicitWidth + 16 : 0)
            text: root.errorText.length > 0 ? root.errorText : root.supportingText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: root.errorText.length > 0 ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
        }
        Label {
            id: counter
            objectName: root.objectName.length > 0 ? root.objectName + "Counter" : ""
            visible: root.maxCount > 0
            anchors.right: parent.right
            text: input.length + " / " + root.maxCount
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: input.length > root.maxCount ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
        }
    }
}
