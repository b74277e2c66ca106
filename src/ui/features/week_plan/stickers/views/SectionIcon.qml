import QtQuick
import Mirvo

// A section's icon: a history mark for the recent stickers, else the section's first sticker unturned.
Item {
    id: icon
    required property var section
    width: 26
    height: 20
    MaterialIcon {
        anchors.centerIn: parent
        visible: icon.section.recent
        text: "history"
        size: 20
        color: AppTheme.planner.mutedInk
    }
    StickerView {
        visible: !icon.section.recent
        anchors.centerIn: parent
        asset: icon.section.icon.asset
        label: icon.section.icon.label
        aspect: icon.section.icon.aspect
        baseWidth: Math.min(icon.section.icon.aspect * 20, 26)
        width: baseWidth
        height: baseWidth / Math.max(aspect, 0.01)
    }
}
