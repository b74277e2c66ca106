pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The week print dialog: options on the side (wide) or below the preview (narrow), the live preview of
// the printed sheets, and "Drucken", which hands the document to the system's print dialog.
Popup {
    id: dialog
    objectName: "weekPrintDialog"
    required property WeekPrintDialogModel model
    readonly property bool wide: width >= 840
    readonly property int panelWidth: 344
    readonly property int titleHeight: 56
    readonly property int buttonsHeight: 64

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    Material.theme: AppTheme.colors.dark ? Material.Dark : Material.Light
    onClosed: dialog.model.close()

    Connections {
        target: dialog.model
        function onCloseRequested() { dialog.close() }
    }

    background: Rectangle { color: AppTheme.colors.surface }

    contentItem: Item {
        id: area

        // Title row: in the side panel when wide, across the top when narrow.
        Item {
            id: titleRow
            x: dialog.wide ? area.width - dialog.panelWidth : 0
            y: 0
            width: dialog.wide ? dialog.panelWidth : area.width
            height: dialog.titleHeight

            Label {
                anchors.left: parent.left
                anchors.leftMargin: 20
                anchors.verticalCenter: parent.verticalCenter
                text: "Wochenplan drucken"
                font.pixelSize: 20
                color: AppTheme.colors.onSurface
            }
            ToolButton {
                objectName: "weekPrintClose"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                contentItem: MaterialIcon { text: "\ue5cd"; color: AppTheme.colors.onSurfaceVariant }
                id: closeButton
                Accessible.name: "Abbrechen"
                onClicked: dialog.model.close()
                AppToolTip { visible: closeButton.hovered; text: "Abbrechen" }
            }
        }

        // The preview.
        Rectangle {
            id: preview
            objectName: "weekPrintPreview"
            readonly property real freeHeight: area.height - dialog.titleHeight - dialog.buttonsHeight - 2
            x: 16
            y: dialog.wide ? 16 : dialog.titleHeight
            width: (dialog.wide ? area.width - dialog.panelWidth : area.width) - 32
            height: dialog.wide ? area.height - 32 : Math.max(0, freeHeight * 5 / 9 - 8)
            radius: 12
            color: "white"
            border.color: AppTheme.colors.outlineVariant
            border.width: 1
            clip: true

            Label {
                objectName: "weekPrintMessage"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: dialog.model.message.length > 0
                text: dialog.model.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: "#5f6368"
                font.pixelSize: 14
            }
            BusyIndicator {
                objectName: "weekPrintProgress"
                anchors.centerIn: parent
                running: visible
                visible: dialog.model.waiting
            }
            Row {
                id: pages
                readonly property int count: dialog.model.message.length > 0 ? 0 : dialog.model.pageCount
                readonly property real captionHeight: count > 1 ? 22 : 0
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                Repeater {
                    model: pages.count
                    delegate: Column {
                        id: sheet
                        required property int index
                        width: (pages.width - pages.spacing * (pages.count - 1)) / pages.count
                        height: pages.height
                        WeekPrintPreviewPage {
                            objectName: "weekPrintPage" + sheet.index
                            width: parent.width
                            height: pages.height - pages.captionHeight
                            model: dialog.model
                            index: sheet.index
                        }
                        Label {
                            objectName: "weekPrintPageCaption" + sheet.index
                            visible: pages.count > 1
                            width: parent.width
                            height: pages.captionHeight
                            verticalAlignment: Text.AlignVCenter
                            horizontalAlignment: Text.AlignHCenter
                            text: "Blatt " + (sheet.index + 1) + " von " + pages.count
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: "#757575"
                        }
                    }
                }
            }
        }

        Rectangle {
            id: topDivider
            visible: !dialog.wide
            x: 0
            y: preview.y + preview.height + 8
            width: area.width
            height: 1
            color: AppTheme.colors.outlineVariant
        }

        // The options.
        ScrollView {
            id: optionsScroll
            x: dialog.wide ? area.width - dialog.panelWidth : 0
            y: dialog.wide ? dialog.titleHeight : topDivider.y + 1
            width: dialog.wide ? dialog.panelWidth : area.width
            height: dialog.wide ? area.height - dialog.titleHeight - dialog.buttonsHeight - 1
                                : bottomDivider.y - y
            contentWidth: availableWidth
            clip: true

            Column {
                id: options
                width: optionsScroll.availableWidth
                padding: 20
                topPadding: 8
                spacing: 24

                // Darstellung
                Column {
                    width: options.width - 40
                    spacing: 8
                    Label { text: "Darstellung"; font.pixelSize: 14; font.weight: Font.Medium; color: AppTheme.colors.onSurfaceVariant }
                    Repeater {
                        model: [
                            { title: "Schlicht", subtitle: "Nur das Raster, gut für den Kopierer" },
                            { title: "Farbig mit Stickern", subtitle: "Fachfarben, Handschrift und Sticker" },
                            { title: "Mit Papierfarbe", subtitle: "Dazu der Papierton, wie am Bildschirm" }
                        ]
                        delegate: AbstractButton {
                            id: styleTile
                            required property int index
                            required property var modelData
                            objectName: "weekPrintStyleTile" + index
                            width: parent.width
                            height: 60
                            checked: dialog.model.style === index
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.title
                            Accessible.checkable: true
                            Accessible.checked: checked
                            onClicked: dialog.model.style = index
                            background: Rectangle {
                                radius: 12
                                color: styleTile.checked ? AppTheme.colors.secondaryContainer
                                                         : (styleTile.hovered ? AppTheme.colors.surfaceContainerHigh : "transparent")
                            }
                            contentItem: Row {
                                spacing: 12
                                leftPadding: 12
                                Rectangle {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 20; height: 20; radius: 10
                                    color: "transparent"
                                    border.width: 2
                                    border.color: styleTile.checked ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                                    Rectangle {
                                        anchors.centerIn: parent
                                        width: 10; height: 10; radius: 5
                                        visible: styleTile.checked
                                        color: AppTheme.colors.primary
                                    }
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: styleTile.width - 56
                                    Label {
                                        width: parent.width
                                        text: styleTile.modelData.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: 15
                                        elide: Text.ElideRight
                                        color: styleTile.checked ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurface
                                    }
                                    Label {
                                        width: parent.width
                                        text: styleTile.modelData.subtitle
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        elide: Text.ElideRight
                                        color: AppTheme.colors.onSurfaceVariant
                                    }
                                }
                            }
                        }
                    }
                }

                // Gestaltung
                Column {
                    width: options.width - 40
                    spacing: 8
                    Label { text: "Gestaltung"; font.pixelSize: 14; font.weight: Font.Medium; color: AppTheme.colors.onSurfaceVariant }
                    Flow {
                        id: themeTiles
                        objectName: "weekPrintThemes"
                        width: parent.width
                        spacing: 10
                        opacity: dialog.model.themesLocked ? 0.38 : 1
                        enabled: !dialog.model.themesLocked
                        Behavior on opacity { NumberAnimation { duration: 150 } }
                        Repeater {
                            model: dialog.model.themes
                            delegate: AbstractButton {
                                id: themeTile
                                required property var modelData
                                objectName: "weekPrintThemeTile_" + modelData.key
                                width: 94
                                height: frame.height + 6 + nameLabel.height
                                    checked: dialog.model.themeKey === modelData.key
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.name
                                Accessible.checkable: true
                                Accessible.checked: checked
                                onClicked: dialog.model.themeKey = modelData.key
                                contentItem: Item {}
                                background: Item {
                                    Rectangle {
                                        id: frame
                                        width: 94
                                        height: 58 + 2 * border.width
                                        radius: 10
                                        color: "transparent"
                                        border.width: themeTile.checked ? 2.5 : 1
                                        border.color: themeTile.checked ? AppTheme.colors.primary : AppTheme.colors.outlineVariant
                                        MiniSheet {
                                            x: frame.border.width
                                            y: frame.border.width
                                            width: frame.width - 2 * frame.border.width
                                            theme: themeTile.modelData
                                        }
                                        Rectangle {
                                            visible: themeTile.checked
                                            x: parent.width - width / 2 - 4
                                            y: -width / 2 + 4
                                            width: 20; height: 20; radius: 10
                                            color: AppTheme.colors.primary
                                            MaterialIcon { anchors.centerIn: parent; size: 14; text: "\ue5ca"; color: AppTheme.colors.onPrimary }
                                        }
                                    }
                                    Label {
                                        id: nameLabel
                                        y: frame.height + 6
                                        width: 94
                                        text: themeTile.modelData.name
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.pixelSize: 12
                                        font.weight: themeTile.checked ? Font.DemiBold : Font.Normal
                                        color: AppTheme.colors.onSurface
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        objectName: "weekPrintHint"
                        visible: dialog.model.hint.length > 0
                        width: parent.width
                        spacing: 6
                        MaterialIcon {
                            visible: dialog.model.hintIsInfo
                            size: 16
                            text: "\ue88e"
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            objectName: "weekPrintHintText"
                            width: parent.width - (dialog.model.hintIsInfo ? 22 : 0)
                            text: dialog.model.hint
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }

                // Auf dem Blatt
                Column {
                    width: options.width - 40
                    spacing: 8
                    Label { text: "Auf dem Blatt"; font.pixelSize: 14; font.weight: Font.Medium; color: AppTheme.colors.onSurfaceVariant }
                    Flow {
                        width: parent.width
                        spacing: 8
                        Repeater {
                            model: dialog.model.fields
                            delegate: AbstractButton {
                                id: chip
                                required property int index
                                required property var modelData
                                objectName: "weekPrintFieldChip" + index
                                    checked: modelData.selected
                                height: 32
                                leftPadding: checked ? 8 : 12
                                rightPadding: 12
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: modelData.label
                                Accessible.checked: checked
                                onClicked: dialog.model.toggleField(index)
                                background: Rectangle {
                                    radius: 8
                                    color: chip.checked ? AppTheme.colors.secondaryContainer : "transparent"
                                    border.width: chip.checked ? 0 : 1
                                    border.color: AppTheme.colors.outline
                                }
                                contentItem: Row {
                                    spacing: 4
                                    MaterialIcon {
                                        visible: chip.checked
                                        anchors.verticalCenter: parent.verticalCenter
                                        size: 18
                                        text: "\ue5ca"
                                        color: AppTheme.colors.onSecondaryContainer
                                    }
                                    Label {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: chip.modelData.label
                                        textFormat: Text.PlainText
                                        font.pixelSize: 14
                                        color: chip.checked ? AppTheme.colors.onSecondaryContainer : AppTheme.colors.onSurfaceVariant
                                    }
                                }
                            }
                        }
                    }
                }

                // Ausrichtung
                Column {
                    width: options.width - 40
                    spacing: 8
                    Label { text: "Ausrichtung"; font.pixelSize: 14; font.weight: Font.Medium; color: AppTheme.colors.onSurfaceVariant }
                    Row {
                        id: segments
                        Repeater {
                            model: [ { label: "Querformat", icon: "\ue3c3", value: true, name: "weekPrintLandscape" },
                                     { label: "Hochformat", icon: "\ue3c5", value: false, name: "weekPrintPortrait" } ]
                            delegate: AbstractButton {
                                id: segment
                                required property int index
                                required property var modelData
                                objectName: modelData.name
                                width: 148
                                height: 40
                                    checked: dialog.model.landscape === modelData.value
                                Accessible.role: Accessible.RadioButton
                                Accessible.name: modelData.label
                                Accessible.checked: checked
                                onClicked: dialog.model.landscape = modelData.value
                                background: Rectangle {
                                    color: segment.checked ? AppTheme.colors.secondaryContainer : "transparent"
                                    border.width: 1
                                    border.color: AppTheme.colors.outline
                                    radius: 20
                                    // Square the inner edges where the two segments meet.
                                    Rectangle {
                                        x: segment.index === 0 ? parent.width - width : 0
                                        width: parent.width / 2
                                        height: parent.height
                                        color: parent.color
                                        border.width: 1
                                        border.color: AppTheme.colors.outline
                                    }
                                    Rectangle {
                                        x: segment.index === 0 ? parent.width - width - 1 : 1
                                        y: 1
                                        width: parent.width / 2 - 1
                                        height: parent.height - 2
                                        color: parent.color
                                        visible: parent.color !== "transparent"
                                    }
                                }
                                contentItem: Row {
                                    spacing: 6
                                    leftPadding: (segment.width - width) / 2
                                    MaterialIcon { anchors.verticalCenter: parent.verticalCenter; size: 18; text: segment.modelData.icon; color: AppTheme.colors.onSurface }
                                    Label { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: segment.modelData.label; font.pixelSize: 14; color: AppTheme.colors.onSurface }
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            id: bottomDivider
            x: dialog.wide ? area.width - dialog.panelWidth : 0
            y: area.height - dialog.buttonsHeight - 1
            width: dialog.wide ? dialog.panelWidth : area.width
            height: 1
            color: AppTheme.colors.outlineVariant
        }

        // Buttons.
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            y: area.height - dialog.buttonsHeight + (dialog.buttonsHeight - height) / 2
            spacing: 8
            Button {
                objectName: "weekPrintCancel"
                text: "Abbrechen"
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: dialog.model.close()
            }
            FilledButton {
                objectName: "weekPrintPrint"
                text: "Drucken"
                enabled: dialog.model.canPrint
                icon.source: ""
                leftPadding: 16
                contentItem: Row {
                    spacing: 6
                    MaterialIcon { anchors.verticalCenter: parent.verticalCenter; size: 18; text: "\ue8ad"; color: AppTheme.colors.onPrimary; opacity: parent.parent.enabled ? 1 : 0.5 }
                    Label { anchors.verticalCenter: parent.verticalCenter; text: "Drucken"; color: AppTheme.colors.onPrimary; opacity: parent.parent.enabled ? 1 : 0.5; font.pixelSize: 14; font.weight: Font.Medium }
                }
                onClicked: dialog.model.print()
            }
        }
    }
}
