import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The app bar's print button of a wide year plan page: the class's plan to the system print dialog.
Item {
    id: button
    objectName: "yearPlanPrintButton"
    property YearPlanPageModel page
    readonly property YearPlanExchangeModel model: exchange

    implicitWidth: 40
    implicitHeight: 40
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: "Jahresplan drucken"
    Keys.onSpacePressed: exchange.choose(button, "print")
    Keys.onReturnPressed: exchange.choose(button, "print")

    YearPlanExchangeModel {
        id: exchange
        page: button.page
    }

    Rectangle {
        anchors.centerIn: parent
        width: 36
        height: 36
        radius: 18
        visible: area.containsMouse || area.pressed || button.activeFocus
        color: Qt.alpha(AppTheme.planner.ink, area.pressed ? 0.14 : 0.07)
    }
    MaterialIcon {
        anchors.centerIn: parent
        text: "\ue8ad"
        size: 22
        color: AppTheme.colors.onSurface
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: exchange.choose(button, "print")
    }
    Loader {
        anchors.fill: parent
        active: area.containsMouse
        sourceComponent: AppToolTip { visible: true; text: "Jahresplan drucken" }
    }
}
