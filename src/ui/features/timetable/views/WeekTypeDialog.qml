import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "A- oder B-Woche?": closes with "A", "B" or null. The button of the week's current type is filled.
AppDialog {
    id: dialog
    objectName: "weekTypeDialog"
    required property string body
    required property string current  // "A", "B" or "" without an anchor

    // A word joiner after the hyphen of "A-Woche" and "B-Woche": the line never breaks there.
    title: "A- oder B-\u2060Woche?"
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    Label {
        objectName: "weekTypeBody"
        width: parent.width
        text: dialog.body.replace(/([AB])-Woche/g, "$1-\u2060Woche")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: dialog.callerTheme.colors.onSurfaceVariant
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "weekTypeCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        Repeater {
            model: ["A", "B"]
            Button {
                id: weekType
                required property string modelData
                objectName: "weekType" + modelData
                text: modelData + "-Woche"
                contentItem: ControlLabel { control: weekType; button: true }
                highlighted: dialog.current === modelData
                flat: false
                Material.elevation: 0
                background: Rectangle {
                    implicitHeight: 40
                    implicitWidth: 88
                    radius: 20
                    color: parent.highlighted ? dialog.callerTheme.colors.primary : "transparent"
                    border.width: parent.highlighted ? 0 : 1
                    border.color: dialog.callerTheme.colors.outline
                }
                Material.foreground: highlighted ? dialog.callerTheme.colors.onPrimary : dialog.callerTheme.colors.primary
                onClicked: dialog.finish(modelData)
            }
        }
    }
}
