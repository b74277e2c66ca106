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
            color: area.covered === 0 ? AppTheme.planner.mutedInk : AppTheme.planner.ink
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        // Made only where an area can be created: most lines of a planned subject are covered.
        Loader {
            visible: area.creatable
            active: area.creatable
            sourceComponent: ToolButton {
                objectName: "areaCreate"
                enabled: !area.busy
                contentItem: MaterialIcon { text: "\ue145"; size: 20; color: AppTheme.planner.mutedInk }
                onClicked: area.create()
                AppToolTip { visible: parent.hovered; text: area.createTooltip }
            }
        }
        Item { visible: !area.creatable; Layout.preferredWidth: 8 }
    }
}
