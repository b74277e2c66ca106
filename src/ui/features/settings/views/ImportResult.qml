pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A finished import: the rows taken over, one line per kind, the warnings, and "Schließen".
Column {
    id: result
    required property ImportCardModel model
    spacing: 0

    RowLayout {
        width: parent.width
        spacing: 8
        MaterialIcon { text: "\ue86c"; color: AppTheme.colors.primary }
        Label {
            objectName: "importRows"
            Layout.fillWidth: true
            text: result.model.rowsLine
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: AppTheme.colors.onSurface
        }
    }
    Item { width: 1; height: 8 }
    Repeater {
        model: result.model.countLines
        delegate: Label {
            required property string modelData
            width: result.width
            topPadding: 1
            bottomPadding: 1
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.colors.onSurface
        }
    }
    Column {
        objectName: "importWarnings"
        visible: result.model.warnings.length > 0
        width: parent.width
        topPadding: 8
        Repeater {
            model: result.model.warnings
            delegate: Label {
                required property string modelData
                width: result.width
                topPadding: 1
                bottomPadding: 1
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
    Item { width: 1; height: 8 }
    Button {
        objectName: "importClose"
        text: "Schließen"
        flat: true
        font.capitalization: Font.MixedCase
        Material.foreground: AppTheme.colors.primary
        onClicked: result.model.dismiss()
    }
}
