import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A test (tertiary colours, an assignment icon) or an appointment (secondary colours, an event icon):
// as narrow as its content, never wider than `maxWidth`, the title cut with an ellipsis.
Rectangle {
    id: chip
    required property string dateId
    required property string title
    required property bool probe
    required property yearPlanFonts fonts
    property real maxWidth: 1000
    signal tapped()

    objectName: dateId.length > 0 ? "yearDateChip:" + dateId : ""
    readonly property color ink: probe ? AppTheme.colors.onTertiaryContainer : AppTheme.colors.onSecondaryContainer
    width: Math.min(maxWidth, label.implicitWidth + 6 + 13 + 4 + 6)
    height: 22
    radius: 6
    color: probe ? AppTheme.colors.tertiaryContainer : AppTheme.colors.secondaryContainer

    Accessible.role: Accessible.Button
    Accessible.name: title

    MaterialIcon {
        id: glyph
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        text: chip.probe ? "\ue85d" : "\ue878"
        size: 13
        color: chip.ink
    }
    Text {
        id: label
        x: glyph.x + 13 + 4
        width: chip.width - x - 6
        anchors.verticalCenter: parent.verticalCenter
        text: chip.title
        textFormat: Text.PlainText
        font: chip.fonts.labelSmall
        color: chip.ink
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
    AppToolTip {
        visible: area.containsMouse
        text: chip.title
        delay: 500
    }
}
