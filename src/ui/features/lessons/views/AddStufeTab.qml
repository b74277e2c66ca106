import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Klasse hinzufügen": a plus in a dashed outline beside the tabs.
Item {
    id: add
    objectName: "addStufeTab"
    signal tapped()
    width: 48
    height: 60
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    DashedOutline {
        y: 8
        width: 48
        height: 48
        radius: 12
        strokeWidth: 1.5
        color: add.activeFocus ? AppTheme.colors.primary : AppTheme.planner.outline
        MaterialIcon {
            anchors.centerIn: parent
            text: "\ue145"
            size: 24
            color: AppTheme.planner.mutedInk
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: add.tapped()
    }
    // Made while pointed at.
    Loader {
        anchors.fill: parent
        active: area.containsMouse
        sourceComponent: AppToolTip { visible: true; text: "Klasse hinzufügen" }
    }
}
