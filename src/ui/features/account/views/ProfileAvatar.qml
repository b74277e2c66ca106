import QtQuick
import Mirvo

// The teacher's round avatar: a person while signed out, otherwise the stored picture or the initials.
Rectangle {
    id: avatar
    property real radiusSize: 20
    readonly property alias model: avatarModel

    ProfileAvatarModel {
        id: avatarModel
    }

    implicitWidth: radiusSize * 2
    implicitHeight: radiusSize * 2
    width: implicitWidth
    height: implicitHeight
    radius: radiusSize
    color: !avatarModel.signedIn ? AppTheme.colors.surfaceContainerHighest
         : avatarModel.hasPicture ? "transparent" : AppTheme.colors.primaryContainer

    MaterialIcon {
        objectName: "avatarIcon"
        anchors.centerIn: parent
        visible: !avatarModel.signedIn
        size: avatar.radiusSize * 1.1
        text: "\ue7ff"
        color: AppTheme.colors.onSurfaceVariant
    }
    RoundPicture {
        objectName: "avatarPicture"
        anchors.fill: parent
        visible: avatarModel.hasPicture
        image: avatarModel.picture
    }
    Text {
        objectName: "avatarInitials"
        anchors.centerIn: parent
        visible: avatarModel.signedIn && !avatarModel.hasPicture
        text: avatarModel.initials
        textFormat: Text.PlainText
        font.pixelSize: avatar.radiusSize * 0.8
        font.weight: 600
        color: AppTheme.colors.onPrimaryContainer
    }
}
