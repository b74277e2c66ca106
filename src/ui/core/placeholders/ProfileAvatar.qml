import QtQuick
import Mirvo

// The round profile picture; until the account screens exist it shows a person.
Rectangle {
    property real radiusSize: 20
    width: radiusSize * 2
    height: radiusSize * 2
    radius: radiusSize
    color: AppTheme.colors.primaryContainer

    MaterialIcon {
        anchors.centerIn: parent
        size: parent.radiusSize * 1.2
        text: "\ue7fd"
        color: AppTheme.colors.onPrimaryContainer
    }
}
