import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Mirvo

// The format strip: bold, italic, underline, three markers, bulleted list and checklist for the field
// that has (or last had) the focus. Floating card in the wide layout, docked bar in the narrow one.
// No tool takes the keyboard focus, so the field keeps its focus and selection.
Item {
    id: strip
    objectName: floating ? "formatStripFloating" : "formatStripDocked"
    required property RichTextController controller
    required property string label
    property bool floating: true
    // Whether the page's layout uses this strip. Its tools follow this, not the strip's visibility: the
    // page is built hidden while the lesson loads, and the tools are made then, not when it first shows.
    property bool inLayout: true

    implicitWidth: floating ? card.width : 0
    implicitHeight: floating ? card.height : 52

    component ToolGlyph: Item {
        id: tool
        required property RichTextController controller
        required property string tip
        required property string attribute
        property var value: undefined
        property string letter: ""
        property string icon: ""
        property bool isItalic: false
        property bool isUnderline: false
        readonly property bool active: controller !== null
                                       && controller.styleRevision >= 0
                                       && controller.isActive(attribute, value)
        objectName: "tool:" + tip
        width: 44
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Accessible.checkable: true
        Accessible.checked: active
        Rectangle {
            visible: tool.active
            anchors.centerIn: parent
            width: 30
            height: 18
            radius: 3
            rotation: -6
            color: "#FFE58A"
            opacity: 0.85
        }
        Text {
            visible: tool.letter.length > 0
            anchors.centerIn: parent
            text: tool.letter
            textFormat: Text.PlainText
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 22, bold: tool.letter === "B",
                                                    italic: tool.isItalic, underline: tool.isUnderline }))
            color: AppTheme.planner.ink
        }
        MaterialIcon {
            visible: tool.icon.length > 0
            anchors.centerIn: parent
            text: tool.icon
            size: 22
            color: AppTheme.planner.ink
        }
        ToolButton {
            anchors.fill: parent
            focusPolicy: Qt.NoFocus
            flat: true
            background: Rectangle { radius: 22; color: AppTheme.planner.ink; opacity: parent.hovered ? 0.06 : 0 }
            onClicked: tool.controller.toggle(tool.attribute, tool.value)
            AppToolTip { visible: parent.hovered; text: tool.tip; delay: 600 }
        }
    }
    component Marker: Item {
        id: marker
        required property RichTextController controller
        required property string tip
        required property color markerColor
        required property real argb
        readonly property bool active: controller !== null
                                       && controller.styleRevision >= 0
                                       && controller.isActive("bg", argb)
        objectName: "tool:" + tip
        width: 40
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: tip
        Accessible.checkable: true
        Accessible.checked: active
        Rectangle {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -3
            width: 12
            height: 20
            radius: 2
            rotation: 24
            color: marker.markerColor
            border.color: Qt.darker(marker.markerColor, 1.3)
            border.width: 1.5
        }
        Rectangle {
            visible: marker.active
            anchors.horizontalCenter: parent.horizontalCenter
            y: 36
            width: 14
            height: 2
            color: AppTheme.planner.ink
        }
        ToolButton {
            anchors.fill: parent
            focusPolicy: Qt.NoFocus
            flat: true
            background: Rectangle { radius: 20; color: AppTheme.planner.ink; opacity: parent.hovered ? 0.06 : 0 }
            onClicked: marker.controller.toggle("bg", marker.argb)
            AppToolTip { visible: parent.hovered; text: marker.tip; delay: 600 }
        }
    }
    component Divider: Rectangle {
        width: 13
        height: 24
        color: "transparent"
        Rectangle { x: 6; width: 1; height: 24; color: AppTheme.planner.outline }
    }

    Component {
        id: tools
        Row {
            spacing: 0
            Text {
                objectName: "formatStripLabel"
                width: Math.min(implicitWidth, 150)
                anchors.verticalCenter: parent.verticalCenter
                text: strip.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                rightPadding: 10
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 18, weight: Font.Medium }))
                color: AppTheme.planner.mutedInk
            }
            ToolGlyph { controller: strip.controller; tip: "Fett"; attribute: "b"; letter: "B" }
            ToolGlyph { controller: strip.controller; tip: "Kursiv"; attribute: "i"; letter: "I"; isItalic: true }
            ToolGlyph { controller: strip.controller; tip: "Unterstrichen"; attribute: "u"; letter: "U"; isUnderline: true }
            Divider { anchors.verticalCenter: parent.verticalCenter }
            Marker { controller: strip.controller; tip: "Gelb markieren"; markerColor: "#FFE58A"; argb: 4294960522 }
            Marker { controller: strip.controller; tip: "Rosa markieren"; markerColor: "#F9C6D3"; argb: 4294559443 }
            Marker { controller: strip.controller; tip: "Mint markieren"; markerColor: "#BFE8D5"; argb: 4290767061 }
            Divider { anchors.verticalCenter: parent.verticalCenter }
            ToolGlyph { controller: strip.controller; tip: "Aufzählung"; attribute: "block"; value: "ul"; icon: "format_list_bulleted" }
            ToolGlyph { controller: strip.controller; tip: "Checkliste"; attribute: "block"; value: "cl"; icon: "checklist" }
        }
    }

    // Floating: a small card turned by half a degree with two strips of tape over its corners.
    Item {
        id: card
        visible: strip.floating
        width: floatingRow.width + 28
        height: 60
        rotation: -0.5
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: AppTheme.planner.card
            border.color: AppTheme.planner.outline
            layer.enabled: true
            layer.effect: DropShadow {
                transparentBorder: true
                verticalOffset: 4
                radius: 12
                samples: 25
                color: AppTheme.notebook.sheetShadow
                cached: true  // blurred again only when the card changes, not in every frame of typing
            }
        }
        // The whole card takes presses: one on its label, a divider or its padding is no press outside the
        // field, and must not reach the page below, which would end editing or move the cursor.
        MouseArea {
            objectName: "formatStripCard"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Loader {
            id: floatingRow
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            // Only the strip of the shown layout has tools: each tool asks the controller on every change.
            active: strip.floating && strip.inLayout
            sourceComponent: tools
        }
        WashiTape { x: -18; y: -6; width: 56; height: 18; angle: -32; color: AppTheme.planner.weekdayTint(4) }
        WashiTape { x: card.width - 38; y: -6; width: 56; height: 18; angle: 32; color: AppTheme.planner.weekdayTint(5) }
    }

    // Docked: a bar of 52 with a line on top; label and tools scroll sideways.
    Rectangle {
        visible: !strip.floating
        anchors.fill: parent
        color: AppTheme.planner.card
        Rectangle { width: parent.width; height: 1; color: AppTheme.planner.outline }
        Flickable {
            anchors.fill: parent
            anchors.leftMargin: 12
            contentWidth: dockedRow.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Loader {
                id: dockedRow
                height: 52
                active: !strip.floating && strip.inLayout
                sourceComponent: tools
                onLoaded: item.anchors.verticalCenter = dockedRow.verticalCenter
            }
        }
    }
}
