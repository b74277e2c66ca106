import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// A label 150 wide and an underlined one-line field beside it, on one baseline.
Item {
    id: line
    required property string label
    required property string text
    property bool locked: false
    signal edited(string text)

    implicitHeight: Math.max(caption.implicitHeight, field.implicitHeight)

    Text {
        id: caption
        width: 150
        anchors.baseline: field.baseline
        text: line.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 22, bold: true }))
        color: AppTheme.colors.primary
    }
    TextField {
        id: field
        objectName: "fillIn:" + line.label
        x: 150
        width: line.width - 150
        text: line.text
        readOnly: line.locked
        placeholderText: "…"
        placeholderTextColor: AppTheme.planner.faintInk
        color: AppTheme.planner.ink
        font.family: "Noto Sans"
        font.pixelSize: 16
        topPadding: 4
        bottomPadding: 6
        leftPadding: 0
        background: Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: field.activeFocus ? 2 : 1
            color: field.activeFocus ? AppTheme.colors.primary : AppTheme.planner.outline
        }
        onTextEdited: line.edited(text)
    }
}
