pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The name and colour of one special period, new or edited. Closes with {title (trimmed, not empty),
// color (ARGB or null)} or null. While the name differs from what it opened with, a tap beside the
// dialog does not close it.
AppDialog {
    id: dialog
    objectName: "specialPeriodDialog"

    required property var initialColor  // ARGB number or null
    required property string initialTitle
    required property bool isNew
    // The suggestions not yet in use (only offered for a new period).
    required property var suggestions
    property var color: initialColor

    title: isNew ? "Neue Sonderstunde" : "Sonderstunde bearbeiten"
    width: Math.min((overlayParent ? overlayParent.width : 408) - 48, 360 + 48)
    keepOnOutsideTap: name.text !== initialTitle
    readonly property bool canSave: name.text.trim().length > 0

    function save() {
        if (!dialog.canSave) return
        dialog.finish({ title: name.text.trim(), color: dialog.color })
    }

    onOpened: name.focusField()
    onAboutToShow: name.focusField()

    contentItem: Flickable {
        id: scroller
        implicitHeight: Math.min(content.implicitHeight, (dialog.overlayParent ? dialog.overlayParent.height : 600) - 200)
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: scroller.width
            spacing: 0
            AppTheme.data: dialog.callerTheme

            OutlinedTextField {
                id: name
                objectName: "specialPeriodName"
                Layout.fillWidth: true
                label: "Name"
                hint: "z. B. Konferenz"
                text: dialog.initialTitle
                backgroundColor: dialog.callerTheme.colors.surfaceContainerHigh
                onAccepted: dialog.save()
            }
            Flow {
                objectName: "specialPeriodSuggestions"
                visible: dialog.isNew && dialog.suggestions.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 8
                Repeater {
                    model: dialog.isNew ? dialog.suggestions : []
                    delegate: ActionChip {
                        required property string modelData
                        objectName: "suggestion_" + modelData
                        text: modelData
                        onTapped: {
                            name.text = modelData
                            name.focusField()
                        }
                    }
                }
            }
            Label {
                Layout.topMargin: 16
                text: "Farbe"
                font.pixelSize: 14
                font.weight: Font.Medium
                color: dialog.callerTheme.colors.onSurfaceVariant
            }
            SubjectColorGrid {
                objectName: "specialPeriodColours"
                Layout.fillWidth: true
                Layout.topMargin: 8
                selected: dialog.color
                swatchSize: 32
                onPicked: argb => dialog.color = argb
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "specialPeriodCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "specialPeriodSave"
            text: "Speichern"
            colors: dialog.callerTheme.colors
            enabled: dialog.canSave
            onClicked: dialog.save()
        }
    }
}
