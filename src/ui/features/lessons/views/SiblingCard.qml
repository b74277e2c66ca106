import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A sibling of the opened node in the aside; the current one is tinted and does nothing on tap.
Rectangle {
    id: card
    required property var sibling
    signal tapped()

    implicitHeight: Math.max(44, label.implicitHeight + 20)
    radius: 6
    color: sibling.current ? AppTheme.planner.weekdayTint(4) : (area.containsMouse ? Qt.alpha(AppTheme.planner.outline, 0.12) : AppTheme.planner.card)
    border.color: card.activeFocus ? AppTheme.colors.primary : AppTheme.planner.outline
    activeFocusOnTab: !sibling.current
    Keys.onReturnPressed: if (!sibling.current) tapped()
    Keys.onSpacePressed: if (!sibling.current) tapped()

    Text {
        id: label
        x: 12
        width: parent.width - 24 - count.width - 8
        anchors.verticalCenter: parent.verticalCenter
        text: card.sibling.title
        textFormat: Text.PlainText
        color: AppTheme.planner.ink
        font.pixelSize: 14
        font.weight: card.sibling.current ? Font.DemiBold : Font.Normal
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Text {
        id: count
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: card.sibling.count
        textFormat: Text.PlainText
        color: AppTheme.planner.mutedInk
        font.pixelSize: 14
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !card.sibling.current
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: card.tapped()
    }
}
