import QtQuick
import Mirvo

// The artwork of one built-in sticker: `width` at scale 1, the height from the sticker's aspect ratio,
// turned about its centre by `angle` degrees without changing the space it takes in layout.
Item {
    id: root
    required property string asset   // "qrc:/assets/stickers/…"
    required property string label
    required property real aspect     // width / height
    property real baseWidth: 28
    property real scale_: 1
    property real angle: 0
    // A texture of its own instead of one in the window's atlas, which is made at its whole size for its
    // first texture: for a sticker shown where nothing else draws from the atlas.
    property bool ownTexture: false

    implicitWidth: baseWidth * scale_
    implicitHeight: implicitWidth / Math.max(aspect, 0.01)

    Image {
        anchors.fill: parent
        visible: !root.ownTexture
        source: root.ownTexture ? "" : root.asset
        sourceSize: Qt.size(Math.ceil(root.implicitWidth), Math.ceil(root.implicitHeight))
        fillMode: Image.Stretch
        smooth: true
        rotation: root.angle
        Accessible.role: Accessible.Graphic
        Accessible.name: root.label
    }
    OwnTextureImage {
        anchors.fill: parent
        visible: root.ownTexture
        source: root.ownTexture ? root.asset : ""
        sourceSize: Qt.size(Math.ceil(root.implicitWidth), Math.ceil(root.implicitHeight))
        rotation: root.angle
        Accessible.role: Accessible.Graphic
        Accessible.name: root.label
    }
}
