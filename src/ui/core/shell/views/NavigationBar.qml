pragma ComponentBehavior: Bound
import QtQuick
import Mirvo

// The bottom navigation bar: Heute, Wochenplan, Unterricht, Material and "Mehr".
Rectangle {
    id: bar
    required property NavigationShellModel model
    height: 64
    color: AppTheme.colors.surfaceContainer

    Row {
        anchors.fill: parent
        Repeater {
            model: bar.model.compactDestinations
            delegate: NavigationDestination {
                required property var modelData
                required property int index
                width: bar.width / 5
                height: bar.height
                label: modelData.label
                glyph: modelData.icon
                selectedGlyph: modelData.selectedIcon
                selected: index === bar.model.compactSelectedIndex
                labelScale: bar.model.barLabelScale
                indicatorWidth: 64
                onClicked: bar.model.selectCompact(index)
            }
        }
    }
}
