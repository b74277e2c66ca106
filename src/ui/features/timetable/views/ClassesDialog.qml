import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The classes of one school year: add, edit (tap the entry), delete with an undo strip.
AppDialog {
    id: dialog
    objectName: "classesDialog"

    required property string schoolYear

    title: classes.title
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420 + 48)

    ClassesDialogModel {
        id: classes
        objectName: "classesDialogModel"
        schoolYear: dialog.schoolYear
    }

    function openForm(row) {
        const form = formComponent.createObject(dialog.overlayParent, {
            overlayParent: dialog.overlayParent,
            callerTheme: dialog.callerTheme,
            startTitle: row ? row.rawTitle : "",
            startStufen: row ? row.stufen : ""
        })
        form.resultReady.connect(result => {
            if (result === null || result === undefined) return
            if (row) classes.edit(row.id, result.title, result.stufen)
            else classes.add(result.title, result.stufen)
        })
        form.closed.connect(() => form.destroy())
    }

    Component {
        id: formComponent
        ClassForm {}
    }

    ColumnLayout {
        width: parent.width
        spacing: 12
        AppTheme.data: dialog.callerTheme

        Label {
            Layout.fillWidth: true
            text: "Die Klassen, die du in diesem Schuljahr unterrichtest. Ihre Klassenstufe bestimmt, welches Material Stundenplan und Wochenplan anbieten."
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        Label {
            objectName: "classesError"
            visible: classes.error.length > 0
            Layout.fillWidth: true
            text: classes.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: dialog.callerTheme.colors.error
        }
        Rectangle {
            objectName: "classesUndoStrip"
            visible: classes.undoText.length > 0
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 12
            color: dialog.callerTheme.colors.secondaryContainer
            Label {
                objectName: "classesUndoText"
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.right: undo.left
                anchors.verticalCenter: parent.verticalCenter
                text: classes.undoText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: dialog.callerTheme.colors.onSecondaryContainer
            }
            Button {
                id: undo
                objectName: "classesUndo"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: "Rückgängig"
                onClicked: classes.restore()
            }
        }
        BusyIndicator {
            objectName: "classesLoading"
            visible: classes.loading
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "classesEmpty"
            visible: !classes.loading && classes.rows.length === 0
            Layout.fillWidth: true
            text: "Für dieses Schuljahr sind noch keine Klassen angelegt."
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: dialog.callerTheme.colors.onSurface
        }
        ListView {
            id: list
            objectName: "classesList"
            visible: !classes.loading && classes.rows.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, Math.max(120, (dialog.overlayParent ? dialog.overlayParent.height : 600) - 420))
            clip: true
            model: classes.rows
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                required property int index
                objectName: "classRow:" + modelData.id
                width: list.width
                leftPadding: 8
                rightPadding: 4
                onClicked: dialog.openForm(modelData)
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "classTitle"
                            Layout.fillWidth: true
                            text: entry.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 16
                            color: dialog.callerTheme.colors.onSurface
                        }
                        Label {
                            objectName: "classDetail"
                            Layout.fillWidth: true
                            text: entry.modelData.detail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: dialog.callerTheme.colors.onSurfaceVariant
                        }
                    }
                    ToolButton {
                        id: bin
                        objectName: "classDelete:" + entry.modelData.id
                        implicitWidth: 40
                        implicitHeight: 40
                        contentItem: MaterialIcon {
                            text: "\ue872"
                            size: 22
                            color: dialog.callerTheme.colors.onSurfaceVariant
                        }
                        Accessible.name: "Löschen"
                        onClicked: classes.remove(entry.modelData.id, list)
                        AppToolTip {
                            visible: bin.hovered
                            text: "Löschen"
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "classesAdd"
            text: "Klasse hinzufügen"
            flat: true
            icon.source: ""
            leftPadding: 12
            contentItem: Row {
                spacing: 6
                MaterialIcon {
                    text: "\ue145"
                    size: 18
                    color: dialog.callerTheme.colors.primary
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: "Klasse hinzufügen"
                    color: dialog.callerTheme.colors.primary
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            onClicked: dialog.openForm(null)
        }
        FilledButton {
            objectName: "classesClose"
            text: "Schließen"
            colors: dialog.callerTheme.colors
            onClicked: dialog.finish(true)
        }
    }
}
