import QtQuick
import QtQuick.Controls.Material
import Mirvo

// One grade tab of the binder; the selected one stands higher on the card colour.
Item {
    id: tab
    property int grade: 0
    property string label: ""
    property color tint: AppTheme.planner.card
    property bool selected: false
    signal tapped()

    width: text.implicitWidth + 36
    height: 60
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    Rectangle {
        y: tab.selected ? 4 : 12
        width: parent.width
        height: parent.height - y + 12
        radius: 12
        color: tab.selected ? AppTheme.planner.card : tab.tint
        border.color: tab.activeFocus ? AppTheme.colors.primary : AppTheme.planner.outline
        border.width: tab.activeFocus ? 2 : 1
    }
    Text {
        id: text
        anchors.horizontalCenter: parent.horizontalCenter
        y: (tab.selected ? 4 : 12) + 12
        text: tab.label
        textFormat: Text.PlainText
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 16, bold: tab.selected }))
        color: tab.selected ? AppTheme.planner.ink : AppTheme.planner.mutedInk
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tab.tapped()
    }
}
