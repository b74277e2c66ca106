import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One numbered line of a contents sheet: number, title with its dotted leader, and the margin end with
// the count or the lesson's week, mark and material chip, the menu and (outside compact) the handle.
Item {
    id: line
    required property var line
    property bool compact: false
    property bool dragged: false
    property bool sequenz: false
    property real marginWidth: 248
    property color subjectColor: AppTheme.planner.unnamedSubject

    signal tapped()
    signal menuChosen(string key)
    signal dragStarted(real sceneY)
    signal dragMoved(real sceneY)
    signal dragEnded()
    signal dragCanceled()

    opacity: line.line.dimmed ? 0.45 : 1
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    Rectangle {
        anchors.fill: parent
        color: line.dragged ? AppTheme.planner.card : (tapArea.pressed ? Qt.alpha(line.subjectColor, 0.16)
                                                       : (tapArea.containsMouse || line.activeFocus ? Qt.alpha(line.subjectColor, 0.08) : "transparent"))
        radius: line.dragged ? 4 : 0
        border.color: line.dragged ? AppTheme.planner.outline : "transparent"
    }

    // The whole line taps; in the compact form a hold (or a mouse drag) reorders it.
    PointerAwareReorderListener {
        id: listener
        anchors.fill: parent
        index: 0
        enabled: line.compact
        onReorderStarted: line.dragStarted(listener.mapToItem(null, 0, listener.height / 2).y)
        onReorderMoved: (i, scene) => line.dragMoved(scene.y)
        onReorderEnded: line.dragEnded()
        onReorderCanceled: line.dragCanceled()
        onTapped: line.tapped()
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        enabled: !line.compact
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: line.tapped()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Text {
            objectName: "lineNumber"
            Layout.preferredWidth: line.compact ? 28 : 36
            text: line.line.number
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 18, bold: true }))
            color: LibraryDialogs.deepened(line.subjectColor, 0.25)
        }
        Text {
            id: title
            objectName: "lineTitle"
            Layout.maximumWidth: Math.max(0, line.width - (line.compact ? 28 : 36) - line.marginWidth - 24)
            text: line.line.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: AppTheme.planner.ink
            wrapMode: Text.Wrap
            maximumLineCount: line.compact ? 4 : 2
            elide: Text.ElideRight
        }
        DottedLeader {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.alignment: Qt.AlignVCenter
            color: AppTheme.planner.outline
        }
        // The margin end
        RowLayout {
            Layout.preferredWidth: line.marginWidth
            Layout.maximumWidth: line.marginWidth
            Layout.leftMargin: 10
            spacing: 4
            Item {
                visible: line.line.lesson
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                MaterialIcon {
                    objectName: "taughtMark"
                    anchors.centerIn: parent
                    visible: line.line.lesson && line.line.taught === true
                    text: "\ue5ca"
                    size: 20
                    color: AppTheme.notebook.marginInk
                }
            }
            Text {
                objectName: "linePlacement"
                visible: line.line.lesson
                Layout.fillWidth: !chip.visible
                text: line.line.lesson ? line.line.placement : ""
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                color: line.line.placed ? AppTheme.notebook.marginInk : AppTheme.planner.faintInk
                elide: Text.ElideRight
            }
            Text {
                id: chip
                objectName: "lineChip"
                visible: line.line.lesson && !line.compact && (line.line.chip || "").length > 0
                Layout.fillWidth: true
                text: line.line.chip || ""
                font.pixelSize: 11
                color: line.line.chipDone ? AppTheme.planner.faintInk : AppTheme.planner.mutedInk
                elide: Text.ElideRight
            }
            Text {
                objectName: "lineCount"
                visible: !line.line.lesson
                Layout.fillWidth: true
                leftPadding: 8
                text: line.line.count
                color: AppTheme.planner.mutedInk
                font.pixelSize: 14
                elide: Text.ElideRight
            }
            NodeMenuButton {
                level: line.line.level
                hasParent: true
                iconColor: AppTheme.planner.faintInk
                onChosen: key => line.menuChosen(key)
            }
            // The handle drags at once for any pointer.
            Item {
                objectName: "dragHandle"
                visible: !line.compact
                Layout.preferredWidth: 28
                Layout.preferredHeight: 40
                MaterialIcon {
                    anchors.centerIn: parent
                    text: "\ue945"
                    size: 20
                    color: AppTheme.planner.faintInk
                }
                MouseArea {
                    id: handle
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                    preventStealing: true
                    onPressed: mouse => line.dragStarted(handle.mapToItem(null, mouse.x, mouse.y).y)
                    onPositionChanged: mouse => { if (pressed) line.dragMoved(handle.mapToItem(null, mouse.x, mouse.y).y) }
                    onReleased: line.dragEnded()
                    onCanceled: line.dragCanceled()
                }
                AppToolTip { visible: handle.containsMouse && !handle.pressed; text: "Verschieben" }
            }
        }
    }
}
