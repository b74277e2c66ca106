import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Fach hinzufügen" at the end of the binder's cards.
Item {
    id: add
    signal tapped()
    property string text: "Fach hinzufügen"
    implicitHeight: 115
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    DashedOutline {
        anchors.fill: parent
        radius: 7
        strokeWidth: 2
        color: add.activeFocus ? AppTheme.colors.primary : AppTheme.planner.outline
    }
    Column {
            anchors.centerIn: parent
            spacing: 4
            MaterialIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "\ue145"
                size: 26
                color: AppTheme.planner.mutedInk
            }
            Text {
                text: add.text
                textFormat: Text.PlainText
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
                color: AppTheme.planner.mutedInk
            }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: add.tapped()
    }
}
