import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Mirvo

// The context menu of a rich field: cut, copy, paste and select all as the field offers them now, with
// their keys. It takes no keyboard focus, so the field keeps its focus and selection.
Popup {
    id: menu
    objectName: "richFieldMenu"
    required property TextEdit field
    // What the field offers at the moment the menu opens; read then, not bound, so typing re-evaluates
    // nothing here.
    property var entries: []
    function offered() {
        const out = []
        if (!field) return out
        const selected = field.selectionStart !== field.selectionEnd
        if (selected && !field.readOnly) out.push({ kind: "cut", label: "Ausschneiden", icon: "content_cut", key: "Strg+X" })
        if (selected) out.push({ kind: "copy", label: "Kopieren", icon: "content_copy", key: "Strg+C" })
        if (field.canPaste && !field.readOnly) out.push({ kind: "paste", label: "Einfügen", icon: "content_paste", key: "Strg+V" })
        if (field.length > 0) out.push({ kind: "selectAll", label: "Alle auswählen", icon: "select_all", key: "Strg+A" })
        return out
    }

    parent: Overlay.overlay
    focus: false
    modal: false
    padding: 0
    topPadding: 6
    bottomPadding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent | Popup.CloseOnPressOutside

    // Opens at a point of the field, kept 8 inside the window; nothing when the field offers no entry.
    function openAt(point) {
        entries = offered()
        if (entries.length === 0) return
        const p = field.mapToItem(parent, point.x, point.y)
        const w = parent ? parent.width : 800
        const h = parent ? parent.height : 600
        x = Math.max(8, Math.min(p.x, w - implicitWidth - 8))
        y = Math.max(8, Math.min(p.y, h - implicitHeight - 8))
        open()
    }

    function run(kind) {
        if (kind === "cut") field.cut()
        else if (kind === "copy") field.copy()
        else if (kind === "paste") field.paste()
        else if (kind === "selectAll") field.selectAll()
        close()
    }

    background: Rectangle {
        radius: 8
        color: AppTheme.colors.surfaceContainer
        layer.enabled: true
        layer.effect: DropShadow {
            transparentBorder: true
            verticalOffset: 2
            radius: 8
            samples: 17
            color: Qt.rgba(0, 0, 0, 0.25)
            cached: true  // blurred once per opening, not in every frame
        }
    }

    contentItem: Column {
        Repeater {
            model: menu.entries
            delegate: Item {
                id: entry
                required property var modelData
                objectName: "richFieldMenu:" + modelData.kind
                width: Math.max(200, row.implicitWidth + 24)
                height: 36

                Rectangle {
                    anchors.fill: parent
                    color: AppTheme.colors.onSurface
                    opacity: hover.hovered ? 0.08 : 0
                }
                Row {
                    id: row
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    MaterialIcon {
                        text: entry.modelData.icon
                        size: 18
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Text {
                        text: entry.modelData.label
                        textFormat: Text.PlainText
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        color: AppTheme.colors.onSurface
                        width: Math.max(implicitWidth, 200 - 24 - 18 - 12 - 24 - hint.implicitWidth)
                    }
                    Text {
                        id: hint
                        text: entry.modelData.key
                        textFormat: Text.PlainText
                        font.family: "Noto Sans"
                        font.pixelSize: 12
                        color: AppTheme.colors.onSurfaceVariant
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                HoverHandler { id: hover }
                TapHandler { onTapped: menu.run(entry.modelData.kind) }
            }
        }
    }
}
