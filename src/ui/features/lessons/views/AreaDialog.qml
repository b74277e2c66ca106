pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One curriculum area in full, with its source; closes with "create" when the teacher takes it over.
AppDialog {
    id: dialog
    objectName: "areaDialog"
    required property var area

    title: area.title
    width: Math.min((overlayParent ? overlayParent.width : 688) - 48, 640 + 48)

    Flickable {
        width: parent.width
        implicitHeight: Math.min(column.implicitHeight, (dialog.overlayParent ? dialog.overlayParent.height : 700) - 220)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 4
            AppTheme.data: dialog.callerTheme
            Label {
                text: dialog.area.planName
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppTheme.planner.mutedInk
            }
            Repeater {
                model: dialog.area.parts
                delegate: ColumnLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    spacing: 4
                    Label {
                        visible: modelData.title.length > 0
                        Layout.fillWidth: true
                        text: modelData.title
                        textFormat: Text.PlainText
                        font: AppTheme.planner.accent(Qt.font({ pixelSize: 16, bold: true }))
                        color: AppTheme.planner.ink
                        wrapMode: Text.Wrap
                    }
                    Label {
                        visible: modelData.scopeLine.length > 0
                        text: modelData.scopeLine
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: AppTheme.planner.mutedInk
                    }
                    Row {
                        visible: !modelData.verified
                        spacing: 4
                        MaterialIcon { text: "\ue887"; size: 16; color: dialog.callerTheme.colors.error }
                        Label { text: "Nicht am Original geprüft"; font.pixelSize: 12; color: dialog.callerTheme.colors.error }
                    }
                    Repeater {
                        model: modelData.contents
                        delegate: Label {
                            required property string modelData
                            Layout.fillWidth: true
                            text: "•  " + modelData
                            textFormat: Text.PlainText
                            color: AppTheme.planner.ink
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
            Label {
                Layout.topMargin: 16
                Layout.fillWidth: true
                text: "Sinngemäß zusammengefasst, nicht der amtliche Wortlaut."
                font.pixelSize: 12
                color: AppTheme.planner.faintInk
                wrapMode: Text.Wrap
            }
            // Only a web address opens; a source named in words stays text.
            Button {
                id: sourceButton
                objectName: "areaSource"
                visible: dialog.area.source !== null && dialog.area.source.url !== undefined
                flat: true
                font.capitalization: Font.MixedCase
                text: visible ? dialog.area.source.host : ""
                contentItem: ControlLabel { control: sourceButton; button: true }
                icon.width: 16
                onClicked: LibraryDialogs.openWebAddress(dialog.overlayParent, dialog.area.source.url)
            }
            Label {
                objectName: "areaSourceText"
                visible: dialog.area.source !== null && dialog.area.source.text !== undefined
                Layout.fillWidth: true
                text: visible ? dialog.area.source.text : ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: AppTheme.planner.mutedInk
                wrapMode: Text.Wrap
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "areaClose"
            text: "Schließen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "areaCreateButton"
            visible: dialog.area.creatable
            text: dialog.area.createLabel
            colors: dialog.callerTheme.colors
            onClicked: dialog.finish("create")
        }
    }
}
