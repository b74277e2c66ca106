pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The frame around the router's branches: a bottom bar below 640 logical pixels of width, a
// compact rail on phone displays, otherwise the full rail; every branch keeps its pages alive.
Item {
    id: shell
    objectName: "navigationShell"

    readonly property NavigationShellModel model: nav
    readonly property bool barShown: nav.layout === NavigationShellModel.BottomBar
    readonly property real bottomInset: barShown ? bar.height : 0

    NavigationShellModel {
        id: nav
        availableWidth: shell.width
    }

    NavigationRail {
        id: rail
        objectName: "navigationRail"
        visible: !shell.barShown
        model: nav
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }

    // The notebook's margin line between the rail and the page.
    Rectangle {
        id: edge
        objectName: "railEdge"
        visible: !shell.barShown
        width: 2
        anchors.left: rail.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: AppTheme.notebook.marginLine
    }

    Item {
        id: pages
        objectName: "branchPages"
        anchors.left: shell.barShown ? parent.left : edge.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: shell.barShown ? bar.top : parent.bottom
        clip: true

        Repeater {
            model: nav.branches
            delegate: BranchPages {
                required property int index
                required property BranchStackModel modelData
                anchors.fill: parent
                stack: modelData
                shellModel: nav
                shown: index === nav.currentBranch
                visible: shown && !nav.error
            }
        }

        Label {
            objectName: "errorPage"
            anchors.centerIn: parent
            visible: nav.error
            text: "Seite nicht gefunden: " + nav.errorLocation
            textFormat: Text.PlainText
            color: AppTheme.planner.mutedInk
        }
    }

    NavigationBar {
        id: bar
        objectName: "navigationBar"
        visible: shell.barShown
        model: nav
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    MoreSheet {
        id: more
        model: nav
    }

    Connections {
        target: nav
        function onMoreRequested() {
            more.open()
        }
    }
}
