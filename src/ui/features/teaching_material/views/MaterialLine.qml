import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One material item: its text and the entry it belongs to, the kind button while open, and in the
// margin the day and the tick.
Item {
    id: line
    objectName: "materialLine:" + item.text
    required property var item
    property real marginWidth: 112
    signal toggled(bool done)

    implicitHeight: Math.max(52, texts.implicitHeight + 12)
    activeFocusOnTab: true
    Keys.onSpacePressed: if (!item.busy) toggled(!item.done)
    Keys.onReturnPressed: if (!item.busy) toggled(!item.done)

    Rectangle {
        anchors.fill: parent
        color: tap.containsMouse || line.activeFocus ? Qt.alpha(AppTheme.planner.outline, 0.1) : "transparent"
    }
    MouseArea {
        id: tap
        anchors.fill: parent
        hoverEnabled: true
        enabled: !line.item.busy
        cursorShape: Qt.PointingHandCursor
        onClicked: line.toggled(!line.item.done)
    }
    RowLayout {
        anchors.fill: parent
        spacing: 4
        Column {
            id: texts
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Text {
                objectName: "materialText"
                width: parent.width
                text: line.item.text
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.strikeout: line.item.done
                color: line.item.done ? AppTheme.planner.faintInk : AppTheme.planner.ink
                wrapMode: Text.Wrap
            }
            Text {
                width: parent.width
                text: line.item.label
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppTheme.planner.mutedInk
                elide: Text.ElideRight
            }
        }
        MaterialArtButton {
            visible: !line.item.done
            itemId: line.item.id
            art: line.item.art
            color: AppTheme.planner.mutedInk
        }
        // The margin, from the rule on: the line ends where the sheet's right padding begins.
        RowLayout {
            Layout.preferredWidth: line.marginWidth - 8
            Layout.maximumWidth: line.marginWidth - 8
            Layout.leftMargin: 8
            spacing: 0
            Text {
                id: day
                objectName: "materialDay"
                Layout.fillWidth: true
                text: line.item.day
                textFormat: Text.PlainText
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 16, bold: true }))
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                color: AppTheme.notebook.marginInk
                MouseArea {
                    id: dayHover
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.NoButton
                }
                AppToolTip { visible: dayHover.containsMouse; text: line.item.dayTooltip }
            }
            CheckBox {
                objectName: "materialCheck"
                checked: line.item.done
                enabled: !line.item.busy
                Material.accent: AppTheme.notebook.marginInk
                padding: 2
                onClicked: line.toggled(checked)
            }
        }
    }
}
