pragma ComponentBehavior: Bound
import QtQuick
import Mirvo

// One branch's page stack: every page stays alive, only the top one shows.
Item {
    id: branch
    required property BranchStackModel stack
    required property NavigationShellModel shellModel

    Repeater {
        model: branch.stack
        delegate: PageHost {
            id: pageHost
            required property string page
            required property var arguments
            required property bool isTop
            required property int index
            anchors.fill: parent
            visible: isTop
            pageKey: page
            // Qualified: a bare `arguments` in a binding is the binding function's own arguments object.
            pageArguments: pageHost.arguments
            shellModel: branch.shellModel
            canGoBack: index > 0
        }
    }
}
