import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Mirvo

// "Eigene Farbe": a shade field (saturation across, brightness down), a hue bar and the colour code,
// kept in step. Closes with the opaque colour ("Übernehmen") or null. A code that does not parse
// changes nothing; the field keeps what was typed.
AppDialog {
    id: dialog
    objectName: "freeColorDialog"
    required property color initial
    title: "Eigene Farbe"
    keepOnOutsideTap: hue !== start.hue || saturation !== start.saturation || value !== start.value

    readonly property var start: ColorPickers.hsvOf(initial)
    property real hue: start.hue
    property real saturation: start.saturation
    property real value: start.value
    readonly property color current: ColorPickers.colorOf(hue, saturation, value)

    // From the field or the bar: the code follows.
    function set(h, s, v) {
        hue = h
        saturation = s
        value = v
        code.text = ColorPickers.hexOf(current)
    }
    // From the code: the colour follows when the code parses; the text stays as typed.
    function typed(text) {
        const parsed = ColorPickers.parseHex(text)
        if (parsed === undefined || parsed === null) return
        const hsv = ColorPickers.hsvOf(parsed)
        hue = hsv.hue
        saturation = hsv.saturation
        value = hsv.value
    }

    ColumnLayout {
        width: 300
        spacing: 0
        AppTheme.data: dialog.callerTheme

        Item {
            id: shade
            objectName: "free-colour-field"
            Layout.fillWidth: true
            Layout.preferredHeight: 170
            Item {
                id: shadeFill
                anchors.fill: parent
                layer.enabled: true
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: shade.width
                        height: shade.height
                        radius: 8
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "white" }
                        GradientStop { position: 1; color: ColorPickers.colorOf(dialog.hue, 1, 1) }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: "black" }
                    }
                }
            }
            ColorThumb {
                color: dialog.current
                x: dialog.saturation * shade.width - width / 2
                y: (1 - dialog.value) * 170 - height / 2
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function pick(mouse) {
                    const hsv = ColorPickers.shadeAt(mouse.x, mouse.y, shade.width, dialog.hue)
                    dialog.set(dialog.hue, hsv.saturation, hsv.value)
                }
                onPressed: (mouse) => pick(mouse)
                onPositionChanged: (mouse) => pick(mouse)
            }
        }

        Item {
            id: hueBar
            objectName: "free-colour-hue"
            Layout.fillWidth: true
            Layout.topMargin: 14
            Layout.preferredHeight: 22
            Rectangle {
                anchors.fill: parent
                radius: 11
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.hsva(0, 1, 1, 1) }
                    GradientStop { position: 1 / 6; color: Qt.hsva(1 / 6, 1, 1, 1) }
                    GradientStop { position: 2 / 6; color: Qt.hsva(2 / 6, 1, 1, 1) }
                    GradientStop { position: 3 / 6; color: Qt.hsva(3 / 6, 1, 1, 1) }
                    GradientStop { position: 4 / 6; color: Qt.hsva(4 / 6, 1, 1, 1) }
                    GradientStop { position: 5 / 6; color: Qt.hsva(5 / 6, 1, 1, 1) }
                    GradientStop { position: 1; color: Qt.hsva(1, 1, 1, 1) }
                }
            }
            ColorThumb {
                color: ColorPickers.colorOf(dialog.hue, 1, 1)
                x: dialog.hue / 360 * hueBar.width - width / 2
                y: 2
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function pick(mouse) {
                    dialog.set(ColorPickers.hueAt(mouse.x, hueBar.width), dialog.saturation, dialog.value)
                }
                onPressed: (mouse) => pick(mouse)
                onPositionChanged: (mouse) => pick(mouse)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            spacing: 12
            Rectangle {
                objectName: "free-colour-preview"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: dialog.current
                border.width: 1
                border.color: dialog.callerTheme.colors.outlineVariant
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    text: "Farbcode"
                    font.pixelSize: 12
                    color: code.activeFocus ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
                }
            TextField {
                id: code
                objectName: "free-colour-hex"
                Layout.fillWidth: true
                placeholderText: "#4F7FD4"
                text: ColorPickers.hexOf(dialog.initial)
                maximumLength: 7
                validator: RegularExpressionValidator { regularExpression: /[#0-9a-fA-F]{0,7}/ }
                onTextEdited: dialog.typed(text)
            }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "freeColourCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
        FilledButton {
            objectName: "freeColourApply"
            text: "Übernehmen"
            colors: dialog.callerTheme.colors
            onClicked: dialog.finish(dialog.current)
        }
    }
}
