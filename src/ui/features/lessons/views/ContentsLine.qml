import QtQuick
import Mirvo

// One numbered line of a contents sheet: number, title with its dotted leader, and the margin end with
// the count or the lesson's week, mark and material chip, the menu and (outside compact) the handle.
// A sheet holds a hundred and more of these, all made at once: the parts stand at fixed places (no
// layouts to resolve), and tooltips and the menu are made only when wanted.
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

    readonly property bool lesson: line.line.lesson === true
    readonly property real numberWidth: compact ? 28 : 36

    opacity: line.line.dimmed ? 0.45 : 1
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    Rectangle {
        anchors.fill: parent
        visible: line.dragged || tapArea.pressed || tapArea.containsMouse || line.activeFocus
        color: line.dragged ? AppTheme.planner.card : Qt.alpha(line.subjectColor, tapArea.pressed ? 0.16 : 0.08)
        radius: line.dragged ? 4 : 0
        border.color: line.dragged ? AppTheme.planner.outline : "transparent"
    }

    // The whole line taps; in the compact form a hold (or a mouse drag) reorders it (made only there).
    Loader {
        anchors.fill: parent
        active: line.compact
        sourceComponent: PointerAwareReorderListener {
            id: listener
            index: 0
            onReorderStarted: line.dragStarted(listener.mapToItem(null, 0, listener.height / 2).y)
            onReorderMoved: (i, scene) => line.dragMoved(scene.y)
            onReorderEnded: line.dragEnded()
            onReorderCanceled: line.dragCanceled()
            onTapped: line.tapped()
        }
    }
    MouseArea {
        id: tapArea
        anchors.fill: parent
        enabled: !line.compact
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: line.tapped()
    }

    Text {
        objectName: "lineNumber"
        width: line.numberWidth
        anchors.verticalCenter: parent.verticalCenter
        text: line.line.number
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 18, bold: true }))
        color: LibraryDialogs.deepened(line.subjectColor, 0.25)
    }
    Text {
        id: title
        objectName: "lineTitle"
        x: line.numberWidth
        width: Math.min(implicitWidth, Math.max(0, line.width - line.numberWidth - line.marginWidth - 24))
        anchors.verticalCenter: parent.verticalCenter
        text: line.line.title
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: AppTheme.planner.ink
        wrapMode: Text.Wrap
        maximumLineCount: line.compact ? 4 : 2
        elide: Text.ElideRight
    }
    // The leader, the check mark and the menu and handle glyphs in one item.
    ContentsLineMarks {
        width: parent.width
        height: 24
        anchors.verticalCenter: parent.verticalCenter
        leaderColor: AppTheme.planner.outline
        glyphColor: AppTheme.planner.faintInk
        checkColor: AppTheme.notebook.marginInk
        leaderFrom: title.x + title.width + 6
        leaderTo: margin.x - 10
        checkX: line.lesson && line.line.taught === true ? margin.x + 11 : -1
        menuX: margin.x + menu.x + menu.width / 2
        handleX: handle.visible ? margin.x + handle.x + handle.width / 2 : -1
    }

    // The margin end: the texts take what the menu and the handle leave.
    Item {
        id: margin
        x: line.width - line.marginWidth
        width: line.marginWidth
        height: parent.height
        readonly property real textWidth: menu.x - 4 - texts.x

        Item {
            id: texts
            x: line.lesson ? 26 : 0
            width: margin.textWidth
            height: parent.height
            Text {
                id: placement
                objectName: "linePlacement"
                visible: line.lesson
                width: chip.visible ? Math.min(implicitWidth, parent.width) : parent.width
                anchors.verticalCenter: parent.verticalCenter
                text: line.lesson ? line.line.placement : ""
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                color: line.line.placed ? AppTheme.notebook.marginInk : AppTheme.planner.faintInk
                elide: Text.ElideRight
            }
            Text {
                id: chip
                objectName: "lineChip"
                visible: line.lesson && !line.compact && (line.line.chip || "").length > 0
                x: placement.width + 4
                width: Math.max(0, parent.width - x)
                anchors.verticalCenter: parent.verticalCenter
                text: line.line.chip || ""
                font.pixelSize: 11
                color: line.line.chipDone ? AppTheme.planner.faintInk : AppTheme.planner.mutedInk
                elide: Text.ElideRight
            }
            Text {
                objectName: "lineCount"
                visible: !line.lesson
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                text: line.lesson ? "" : line.line.count
                color: AppTheme.planner.mutedInk
                font.pixelSize: 14
                elide: Text.ElideRight
            }
        }
        NodeMenuButton {
            id: menu
            x: handle.visible ? handle.x - 4 - width : parent.width - width
            anchors.verticalCenter: parent.verticalCenter
            level: line.line.level
            hasParent: true
            glyph: false
            onChosen: key => line.menuChosen(key)
        }
        // The handle drags at once for any pointer.
        Item {
            id: handle
            objectName: "dragHandle"
            visible: !line.compact
            x: parent.width - width
            width: 28
            height: 40
            anchors.verticalCenter: parent.verticalCenter
            MouseArea {
                id: handleArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                preventStealing: true
                onPressed: mouse => line.dragStarted(handleArea.mapToItem(null, mouse.x, mouse.y).y)
                onPositionChanged: mouse => { if (pressed) line.dragMoved(handleArea.mapToItem(null, mouse.x, mouse.y).y) }
                onReleased: line.dragEnded()
                onCanceled: line.dragCanceled()
            }
            Loader {
                anchors.fill: parent
                active: handleArea.containsMouse && !handleArea.pressed
                sourceComponent: AppToolTip { visible: true; text: "Verschieben" }
            }
        }
    }
}
