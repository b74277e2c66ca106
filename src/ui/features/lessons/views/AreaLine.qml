import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One area of the curriculum card: a mark (covered, open, or cross-cutting), the title and, when it can
// be created, a plus button that takes one press at a time.
Item {
    id: area
    property string title: ""
    property int covered: 0  // 1 covered, 0 not covered, -1 cross-cutting
    property bool creatable: false
    property bool busy: false
    property string createTooltip: ""
    property color subjectColor: AppTheme.planner.unnamedSubject
    signal tapped()
    signal create()

    implicitHeight: Math.max(44, label.implicitHeight + 16)
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: area.tapped()
    }
    RowLayout {
        anchors.fill: parent
        spacing: 8
        MaterialIcon {
            objectName: "areaMark"
            text: area.covered === 1 ? "\ue86c" : (area.covered === 0 ? "\ue836" : "\ue5d3")
            size: 20
            color: area.covered === 1 ? area.subjectColor : AppTheme.planner.faintInk
        }
        Text {
            id: label
            Layout.fillWidth: true
            text: area.title
            textFormat: Text.PlainText
            color: area.covered === 0 ? AppTheme.planner.mutedInk : AppTheme.planner.ink
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        // Made only where an area can be created: most lines of a planned subject are covered.
        // A glyph over a pointer area, as the cards' menu buttons are: a tool button with its tooltip on every
        // area the plan has was most of the card's making. The tooltip is made while pointed at.
        Loader {
            visible: area.creatable
            active: area.creatable
            sourceComponent: Item {
                id: createButton
                objectName: "areaCreate"
                implicitWidth: 48
                implicitHeight: 48
                enabled: !area.busy
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: area.createTooltip
                Keys.onSpacePressed: area.create()
                Keys.onReturnPressed: area.create()
                Rectangle {
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    visible: createArea.containsMouse || createArea.pressed || createButton.activeFocus
                    color: Qt.alpha(AppTheme.planner.ink, createArea.pressed ? 0.14 : 0.07)
                }
                MaterialIcon {
                    anchors.centerIn: parent
                    text: "\ue145"
                    size: 20
                    color: AppTheme.planner.mutedInk
                }
                MouseArea {
                    id: createArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: area.create()
                }
                Loader {
                    anchors.fill: parent
                    active: createArea.containsMouse
                    sourceComponent: AppToolTip { visible: true; text: area.createTooltip }
                }
            }
        }
        Item { visible: !area.creatable; Layout.preferredWidth: 8 }
    }
}
