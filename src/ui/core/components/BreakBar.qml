import QtQuick
import QtQuick.Controls.Material
import Qt5Compat.GraphicalEffects
import Mirvo

// A break between two periods in the planner theme's look: "PAUSE", or "AUFSICHT" with the place.
// `compact`: the marker over a double lesson's card, a tinted strip with a tick at each edge and the
// label only as a tooltip; only the ticks take taps, the strip lets them through to the card.
// Give `backdrop` (the cards below, side by side) so the strip blends onto them (screen when dark,
// multiply when light), not onto the gaps between them.
Item {
    id: bar
    objectName: "breakBar"

    property bool compact: false
    property var place: null        // null: no duty; a text (also empty): a duty at that place
    property bool editable: false   // the caller's onTap is wanted
    property Item backdrop: null

    signal tap()

    readonly property bool duty: place !== null && place !== undefined
    // Asked once per theme: paging to a week with other duties only picks the other shades.
    readonly property var looks: BreakBars.looks(AppTheme.data)
    readonly property var shades: duty ? looks.duty : looks.plain
    readonly property string style: looks.style
    readonly property color ink: shades.ink

    implicitHeight: 20
    implicitWidth: 120

    // The full bar.
    Item {
        anchors.fill: parent
        visible: !bar.compact

        Rectangle {
            objectName: "breakBand"
            visible: bar.style === "band"
            anchors.fill: parent
            radius: 10
            color: bar.shades.bandFill
        }
        // The lines of "rule" (solid) and "glow" (full ink next to the label, fading out towards the
        // outer ends, with a soft shadow), left and right of the label.
        Repeater {
            model: bar.style === "band" ? 0 : 2
            Rectangle {
                required property int index
                objectName: index === 0 ? "breakLineLeft" : "breakLineRight"
                anchors.verticalCenter: parent.verticalCenter
                x: index === 0 ? 0 : label.x + label.width
                width: index === 0 ? label.x : bar.width - label.x - label.width
                height: bar.style === "rule" ? (bar.duty ? 5 : 4) : (bar.duty ? 2.5 : 1.5)
                color: bar.ink
                layer.enabled: bar.style === "glow"
                layer.effect: DropShadow {
                    radius: 4
                    samples: 9
                    transparentBorder: true
                    color: Qt.rgba(bar.ink.r, bar.ink.g, bar.ink.b, 0.45)
                    cached: true  // the glow is blurred when the line changes, not in every frame
                }
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(bar.ink.r, bar.ink.g, bar.ink.b, bar.style === "glow" && index === 0 ? 0 : 1) }
                    GradientStop { position: 1; color: Qt.rgba(bar.ink.r, bar.ink.g, bar.ink.b, bar.style === "glow" && index === 1 ? 0 : 1) }
                }
            }
        }

        Row {
            id: label
            // The label's room: the pill less its padding, or 70 % of the width between the lines.
            readonly property real room: (bar.style === "band" ? bar.width - 12 : bar.width * 0.7) - 12 - (bar.duty ? 16 : 0)
            anchors.centerIn: parent
            leftPadding: 6
            rightPadding: 6
            spacing: 4
            clip: true
            MaterialIcon {
                visible: bar.duty
                anchors.verticalCenter: parent.verticalCenter
                text: "\ue8f4"
                size: 12
                color: bar.ink
            }
            Label {
                objectName: "breakBarLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(implicitWidth, label.room))
                text: BreakBars.label(bar.place)
                textFormat: Text.PlainText
                elide: bar.duty ? Text.ElideRight : Text.ElideNone
                font.pixelSize: 11
                font.letterSpacing: 1.2
                font.weight: bar.duty || bar.style === "rule" ? Font.Bold : Font.Medium
                color: bar.ink
            }
        }

        MouseArea {
            objectName: "breakBarTap"
            anchors.fill: parent
            enabled: bar.editable
            hoverEnabled: bar.editable
            cursorShape: bar.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: bar.tap()
            AppToolTip {
                visible: parent.containsMouse && bar.editable
                text: L10n.breakDutyTooltip
                delay: 500
            }
        }
    }

    // The compact marker.
    Item {
        anchors.fill: parent
        visible: bar.compact

        Rectangle {
            id: strip
            objectName: "breakStrip"
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: 3
            color: bar.shades.stripFill
            visible: !bar.backdrop
        }
        // Laid onto the card by the frame's own blending: no copy of the card is drawn for it.
        BlendedStrip {
            visible: bar.backdrop !== null
            y: 3
            width: bar.width
            height: bar.height - 6
            color: bar.shades.stripFill
            mode: bar.looks.darkPlanner ? BlendedStrip.Screen : BlendedStrip.Multiply
            backdrop: bar.backdrop
        }

        Repeater {
            model: 2
            Item {
                id: tickBox
                required property int index
                objectName: index === 0 ? "breakTickLeft" : "breakTickRight"
                width: 10
                height: 20
                x: index === 0 ? 0 : bar.width - width
                Rectangle {
                    x: tickBox.index === 0 ? 0 : tickBox.width - width
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: bar.duty ? 4 : 3
                    color: bar.shades.tickColor
                    radius: 2
                    // Square the corners on the outer side.
                    Rectangle {
                        x: tickBox.index === 0 ? 0 : parent.width - width
                        width: 3
                        height: parent.height
                        color: parent.color
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    enabled: true
                    cursorShape: bar.editable ? Qt.PointingHandCursor : Qt.ArrowCursor
                    acceptedButtons: bar.editable ? Qt.LeftButton : Qt.NoButton
                    onClicked: bar.tap()
                    AppToolTip {
                        objectName: "breakTickToolTip"
                        visible: parent.containsMouse
                        text: BreakBars.tickTooltip(bar.place, bar.editable)
                        delay: 500
                    }
                }
            }
        }
    }
}
