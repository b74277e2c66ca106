pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The navigation rail: compact on phones (five destinations with "Mehr", scrolling), otherwise
// full with all seven, the logo mark above and the profile button below; extended from 1200.
Rectangle {
    id: rail
    required property NavigationShellModel model
    readonly property bool compact: model.layout === NavigationShellModel.CompactRail
    readonly property bool extended: model.extended

    width: model.railWidth
    color: AppTheme.colors.surface

    KastrinoMark {
        id: mark
        objectName: "railMark"
        visible: !rail.compact
        side: 36
        x: rail.extended ? 22 : (rail.width - width) / 2
        y: 12
    }

    ListView {
        id: list
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: rail.compact ? parent.top : mark.bottom
        anchors.topMargin: rail.compact ? 8 : 16
        anchors.bottom: rail.compact ? parent.bottom : footer.top
        interactive: rail.compact && contentHeight > height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: rail.compact ? rail.model.compactDestinations : rail.model.railDestinations
        delegate: NavigationDestination {
            required property var modelData
            required property int index
            width: list.width
            label: modelData.label
            glyph: modelData.icon
            selectedGlyph: modelData.selectedIcon
            extended: rail.extended
            selected: index === (rail.compact ? rail.model.compactSelectedIndex : rail.model.railSelectedIndex)
            onClicked: rail.compact ? rail.model.selectCompact(index) : rail.model.selectRail(index)
        }
    }

    Row {
        id: footer
        visible: !rail.compact
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 4

        AbstractButton {
            id: profileButton
            objectName: "profileButton"
            width: 40
            height: 40
            hoverEnabled: true
            Accessible.name: "Profil"
            AppToolTip {
                objectName: "profileTip"
                visible: profileButton.hovered
                text: "Profil"
            }
            contentItem: ProfileAvatar {
                radiusSize: 20
            }
            onClicked: rail.model.openProfile()
        }

        SyncButton {
            objectName: "railSync"
        }
    }
}
