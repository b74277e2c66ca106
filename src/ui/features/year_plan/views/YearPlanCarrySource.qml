import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// Which plan to carry over: the other classes with a plan, under their school year (the newest first,
// the classes without one last). Choosing a line closes the dialog with that class's id.
AppDialog {
    id: dialog
    objectName: "yearPlanCarrySource"
    required property CarrySourceModel model

    title: "Welchen Jahresplan übernehmen?"
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420)

    ColumnLayout {
        width: parent.width
        spacing: 0
        AppTheme.data: dialog.callerTheme

        Label {
            objectName: "yearPlanCarryEmpty"
            Layout.fillWidth: true
            visible: dialog.model.lines.length === 0
            text: "Es gibt noch keinen anderen Jahresplan."
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            visible: dialog.model.lines.length > 0
            text: "Die Wochen werden nach den Ferien eingeordnet: Was in der dritten Woche nach den Herbstferien stand, steht wieder dort. Vor dem Übernehmen siehst du alles."
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, (dialog.overlayParent ? dialog.overlayParent.height : 700) - 300)
            visible: dialog.model.lines.length > 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.model.lines
            ScrollBar.vertical: ScrollBar {}
            delegate: Loader {
                id: line
                required property var modelData
                required property int index
                width: list.width
                sourceComponent: modelData.heading ? headingLine : classLine
                Component {
                    id: headingLine
                    Label {
                        objectName: "carryHeading" + line.index
                        topPadding: 12
                        bottomPadding: 4
                        leftPadding: 4
                        height: line.modelData.text.length > 0 ? implicitHeight : 16
                        text: line.modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: dialog.callerTheme.colors.primary
                    }
                }
                Component {
                    id: classLine
                    ItemDelegate {
                        objectName: "carrySource:" + line.modelData.klasseId
                        width: line.width
                        leftPadding: 4
                        rightPadding: 4
                        onClicked: dialog.finish(line.modelData.klasseId)
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label {
                                    Layout.fillWidth: true
                                    text: line.modelData.text
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: 16
                                    color: dialog.callerTheme.colors.onSurface
                                }
                                Label {
                                    text: line.modelData.entries
                                    textFormat: Text.PlainText
                                    font.pixelSize: 13
                                    color: dialog.callerTheme.colors.onSurfaceVariant
                                }
                            }
                            MaterialIcon {
                                text: "\ue5cc"
                                size: 22
                                color: dialog.callerTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "yearPlanCarryCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
    }
}
