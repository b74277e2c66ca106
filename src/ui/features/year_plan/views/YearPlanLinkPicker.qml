pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Verknüpfen mit …": the subject's learning areas, their sequences and units, opened line by line; a
// tap on a line closes the sheet with that node. A modal sheet from the bottom of at most 80 % of the
// window, over the topic dialog it was opened from.
Popup {
    id: sheet
    objectName: "yearPlanLinkPicker"
    required property Item overlayParent
    required property themeData callerTheme
    required property LinkPickerModel model
    property var outcome: null

    signal resultReady(var result)

    function pick(row) {
        sheet.outcome = { id: row.id, level: row.level, title: row.rawTitle }
        close()
    }

    parent: overlayParent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(parent.width, 640)
    x: (parent.width - width) / 2
    readonly property real maxHeight: parent.height * 0.8
    height: Math.min(maxHeight, content.implicitHeight + 36 + 16)
    y: parent.height - height
    padding: 0
    Material.theme: callerTheme.dark ? Material.Dark : Material.Light
    Material.primary: callerTheme.colors.primary
    Material.accent: callerTheme.colors.primary
    Material.foreground: callerTheme.colors.onSurface

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent.height; to: sheet.parent.height - sheet.height; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent.height; duration: 200; easing.type: Easing.InCubic }
    }
    background: Rectangle {
        radius: 28
        color: sheet.callerTheme.colors.surfaceContainerLow
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
        Rectangle {
            x: (parent.width - 32) / 2
            y: 16
            width: 32
            height: 4
            radius: 2
            color: sheet.callerTheme.colors.onSurfaceVariant
            opacity: 0.4
        }
    }

    onAboutToHide: {
        model.dismissed()
        resultReady(sheet.outcome)
    }
    Component.onCompleted: open()

    contentItem: Item {
        AppTheme.data: sheet.callerTheme
        ColumnLayout {
            id: content
            y: 36
            width: parent.width
            height: parent.height - 36
            spacing: 0
            Label {
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 8
                text: "Verknüpfen mit …"
                font.pixelSize: 16
                font.weight: Font.Medium
                color: sheet.callerTheme.colors.onSurface
            }
            BusyIndicator {
                objectName: "linkPickerLoading"
                visible: sheet.model.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "linkPickerEmpty"
                visible: !sheet.model.loading && sheet.model.rows.length === 0
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                text: sheet.model.error.length > 0 ? sheet.model.error : sheet.model.emptyText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: sheet.callerTheme.colors.onSurfaceVariant
            }
            ListView {
                id: list
                objectName: "linkPickerList"
                visible: sheet.model.rows.length > 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: contentHeight + 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: sheet.model.rows
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    id: line
                    required property var modelData
                    objectName: "linkLine:" + modelData.id
                    width: list.width
                    height: 44
                    leftPadding: 24 + 20 * modelData.depth
                    rightPadding: 8
                    onClicked: sheet.pick(modelData)
                    contentItem: RowLayout {
                        spacing: 8
                        Label {
                            Layout.fillWidth: true
                            text: line.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: sheet.callerTheme.colors.onSurface
                        }
                        ToolButton {
                            objectName: "linkExpand:" + line.modelData.id
                            visible: line.modelData.expandable
                            implicitWidth: 36
                            implicitHeight: 36
                            contentItem: MaterialIcon {
                                text: line.modelData.expanded ? "\ue5ce" : "\ue5cf"
                                size: 22
                                color: sheet.callerTheme.colors.onSurfaceVariant
                            }
                            onClicked: sheet.model.toggle(line.modelData.id)
                        }
                    }
                }
            }
        }
    }
}
