pragma ComponentBehavior: Bound
import QtQuick
import Mirvo

// One branch's page stack: every page stays alive, only the top one shows. The pages are made when the
// branch is first shown: at start only the shown branch's page exists.
Item {
    id: branch
    required property BranchStackModel stack
    required property NavigationShellModel shellModel
    property bool shown: true
    property bool made: shown
    onShownChanged: if (shown) made = true

    Repeater {
        model: branch.made ? branch.stack : null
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
