pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A row of segments of which exactly one is selected: no check mark, no empty selection; a tap on the
// selected segment does nothing. `segments`: [{value, label, icon}] (icon a Material glyph or empty).
Item {
    id: root

    property var segments: []
    property var selected
    signal chosen(var value)

    implicitHeight: 40
    implicitWidth: row.implicitWidth

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: AppTheme.colors.outline
    }

    Row {
        id: row
        anchors.fill: parent
        Repeater {
            model: root.segments
            delegate: AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isSelected: modelData.value === root.selected
                readonly property bool first: index === 0
                readonly property bool last: index === root.segments.length - 1
                objectName: root.objectName.length > 0 ? root.objectName + "_" + modelData.value : ""
                width: root.width / Math.max(1, root.segments.length)
                height: root.height
                focusPolicy: Qt.StrongFocus
                checkable: false
                Accessible.role: Accessible.RadioButton
                Accessible.checked: isSelected
                Accessible.name: modelData.label
                onClicked: if (!isSelected) root.chosen(modelData.value)

                background: Item {
                    clip: true
                    // Rounded only on the row's outer ends.
                    Rectangle {
                        x: segment.first ? 0 : -height
                        width: parent.width + (segment.first ? 0 : height) + (segment.last ? 0 : height)
                        height: parent.height
                        radius: height / 2
                        color: segment.isSelected ? AppTheme.colors.secondaryContainer : "transparent"
                    }
                    Rectangle {
                        anchors.fill: parent
                        color: AppTheme.colors.onSurface
                        opacity: segment.down ? 0.12 : segment.hovered || segment.visualFocus ? 0.08 : 0
                        radius: segment.first || segment.last ? height / 2 : 0
                    }
                    Rectangle {
                        visible: !segment.first
                        width: 1
                        height: parent.height
                        color: AppTheme.colors.outline
                    }
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: 8
                        MaterialIcon {
                            visible: segment.modelData.icon !== undefined && segment.modelData.icon.length > 0
                            text: segment.modelData.icon || ""
                            size: 18
                            anchors.verticalCenter: parent.verticalCenter
                            color: segment.isSelected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                        }
                        Label {
                            text: segment.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            anchors.verticalCenter: parent.verticalCenter
                            color: segment.isSelected ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                        }
                    }
                }
            }
        }
    }
}
