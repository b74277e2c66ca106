import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Farbschema": system, light or dark, for this device only.
Column {
    id: setting
    required property SettingsPageModel model
    spacing: 8

    Label {
        text: "Farbschema"
        font.pixelSize: 14
        color: AppTheme.colors.onSurfaceVariant
    }
    SegmentedButton {
        objectName: "themeSegments"
        width: Math.min(parent.width, 420)
        segments: [
            { value: "system", label: "System", icon: "\ue1ab" },
            { value: "light", label: "Hell", icon: "\ue518" },
            { value: "dark", label: "Dunkel", icon: "\ue51c" }
        ]
        selected: setting.model.themeMode
        onChosen: value => setting.model.chooseTheme(value)
    }
}
