pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One topic of a subject's lane: its title, its first and last week, and optionally the learning area,
// sequence or unit it stands for. Writes only on "Speichern" (or Enter when saving is allowed).
AppDialog {
    id: dialog
    objectName: "yearPlanTopicDialog"
    required property TopicDialogModel model

    title: model.dialogTitle
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420 + 48)
    keepOnOutsideTap: model.edited || model.busy

    Connections {
        target: dialog.model
        function onFinished(result) { dialog.finish(result) }
    }
    onAboutToShow: if (!model.editing) field.forceActiveFocus()
    onClosed: model.dismissed()

    Flickable {
        width: parent.width
        implicitHeight: Math.min(column.implicitHeight, (dialog.overlayParent ? dialog.overlayParent.height : 700) - 220)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            AppTheme.data: dialog.callerTheme

            Label {
                objectName: "topicDialogSubject"
                Layout.fillWidth: true
                text: dialog.model.fachTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: dialog.callerTheme.colors.onSurfaceVariant
            }
            Label {
                Layout.topMargin: 12
                text: "Thema"
                font.pixelSize: 12
                color: field.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
            }
            TextField {
                id: field
                objectName: "topicDialogTitle"
                Layout.fillWidth: true
                text: dialog.model.text
                placeholderText: dialog.model.linkTitle
                enabled: !dialog.model.busy
                onTextEdited: dialog.model.text = text
                onAccepted: dialog.model.save()
            }
            RowLayout {
                Layout.topMargin: 12
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 0
                    Label {
                        text: "Von"
                        font.pixelSize: 12
                        color: dialog.callerTheme.colors.onSurfaceVariant
                    }
                    ComboBox {
                        id: fromBox
                        objectName: "topicDialogFrom"
                        Layout.fillWidth: true
                        model: dialog.model.fromOptions
                        currentIndex: dialog.model.fromIndex
                        enabled: !dialog.model.busy
                        onActivated: (index) => dialog.model.setFromIndex(index)
                        delegate: DropDownItem {
                            required property string modelData
                            dropDown: fromBox
                            text: modelData
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 0
                    Label {
                        text: "Bis"
                        font.pixelSize: 12
                        color: dialog.callerTheme.colors.onSurfaceVariant
                    }
                    // Made again for each value of "Bis": a value set from "Von" shows at once.
                    Repeater {
                        model: [dialog.model.toKey]
                        delegate: ComboBox {
                            id: toBox
                            objectName: "topicDialogTo"
                            Layout.fillWidth: true
                            model: dialog.model.toOptions
                            currentIndex: dialog.model.toIndex
                            enabled: !dialog.model.busy
                            onActivated: (index) => dialog.model.setToIndex(index)
                            delegate: DropDownItem {
                                required property string modelData
                                dropDown: toBox
                                text: modelData
                            }
                        }
                    }
                }
            }
            Button {
                id: linkButton
                objectName: "topicDialogLink"
                Layout.topMargin: 12
                visible: dialog.model.chipText.length === 0
                flat: true
                leftPadding: 8
                enabled: !dialog.model.busy
                contentItem: Row {
                    spacing: 8
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\ue157"
                        size: 18
                        color: dialog.callerTheme.colors.primary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Mit Unterricht verknüpfen"
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: dialog.callerTheme.colors.primary
                    }
                }
                onClicked: dialog.model.pickLink(column)
            }
            Rectangle {
                id: chip
                objectName: "topicDialogChip"
                Layout.topMargin: 12
                visible: dialog.model.chipText.length > 0
                Layout.maximumWidth: column.width
                implicitWidth: chipRow.implicitWidth + 8
                implicitHeight: 32
                radius: 8
                color: "transparent"
                border.color: dialog.callerTheme.colors.outline
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    enabled: !dialog.model.busy
                    onClicked: dialog.model.pickLink(column)
                }
                Row {
                    id: chipRow
                    x: 8
                    height: parent.height
                    spacing: 6
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\ue157"
                        size: 18
                        color: dialog.callerTheme.colors.primary
                    }
                    Label {
                        objectName: "topicDialogChipText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, column.width - 8 - 18 - 6 - 6 - 28 - 8)
                        text: dialog.model.chipText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        color: dialog.callerTheme.colors.onSurface
                    }
                    ToolButton {
                        id: unlink
                        objectName: "topicDialogUnlink"
                        anchors.verticalCenter: parent.verticalCenter
                        implicitWidth: 28
                        implicitHeight: 28
                        padding: 0
                        enabled: !dialog.model.busy
                        contentItem: MaterialIcon {
                            text: "\ue5cd"
                            size: 16
                            color: dialog.callerTheme.colors.onSurfaceVariant
                        }
                        Accessible.name: "Verknüpfung lösen"
                        onClicked: dialog.model.clearLink()
                        AppToolTip {
                            visible: unlink.hovered
                            text: "Verknüpfung lösen"
                        }
                    }
                }
            }
            Label {
                objectName: "topicDialogHint"
                Layout.topMargin: 8
                Layout.fillWidth: true
                text: dialog.model.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: dialog.callerTheme.colors.onSurfaceVariant
            }
            Label {
                objectName: "topicDialogError"
                Layout.topMargin: 8
                Layout.fillWidth: true
                visible: dialog.model.error.length > 0
                text: dialog.model.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: dialog.callerTheme.colors.error
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "topicDialogRemove"
            visible: dialog.model.editing
            enabled: !dialog.model.busy
            text: "Entfernen"
            flat: true
            onClicked: dialog.model.remove()
        }
        Button {
            objectName: "topicDialogCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "topicDialogSave"
            text: "Speichern"
            colors: dialog.callerTheme.colors
            enabled: dialog.model.canSave
            onClicked: dialog.model.save()
        }
    }
}
