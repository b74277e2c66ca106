import QtQuick
import Mirvo

// One numbered line of a contents sheet: number, title with its dotted leader, and the margin end with
// the count or the lesson's week, mark and material chip, the menu and (outside compact) the handle.
// A sheet holds a hundred and more of these, all made at once: what the line shows is one drawn item,
// over it stand only the pointer areas; the tooltip is made only when wanted, and the menu is the sheet's.
Item {
    id: line
    // The line model's roles.
    required property int number
    required property string level
    required property string title
    required property string count
    required property bool lesson
    required property bool taught
    required property string placement
    required property bool placed
    required property string chip
    required property bool chipDone
    required property bool dimmed
    property bool compact: false
    property bool dragged: false
    property real marginWidth: 248
    // Made once by the sheet for all its lines (a colour made here would be made again on every line).
    property color hoverTint: "transparent"
    property color pressTint: "transparent"
    property color menuHoverTint: "transparent"
    property color menuPressTint: "transparent"
    property color numberColor
    property font numberFont
    property font placementFont
    property color ink
    property color mutedInk
    property color faintInk
    property color marginInk
    property color outline
    property color card

    // Set by the sheet while its menu is open at this line.
    property bool menuOpen: false
    readonly property bool menuHovered: menuArea.containsMouse

    signal tapped()
    // The menu button asks the sheet for its menu; `byClick` is false for a key.
    signal menuRequested(Item button, bool byClick)
    signal menuChosen(string key)
    signal dragStarted(real sceneY)
    signal dragMoved(real sceneY)
    signal dragEnded()
    signal dragCanceled()

    opacity: line.dimmed ? 0.45 : 1
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    Rectangle {
        anchors.fill: parent
        visible: line.dragged || tapArea.pressed || tapArea.containsMouse || line.activeFocus
        color: line.dragged ? line.card : tapArea.pressed ? line.pressTint : line.hoverTint
        radius: line.dragged ? 4 : 0
        border.color: line.dragged ? line.outline : "transparent"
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

    ContentsLineFace {
        id: face
        objectName: "lineFace"
        anchors.fill: parent
        number: line.number
        title: line.title
        count: line.count
        lesson: line.lesson
        taught: line.taught
        placement: line.placement
        placed: line.placed
        chip: line.chip
        chipDone: line.chipDone
        compact: line.compact
        marginWidth: line.marginWidth
        numberFont: line.numberFont
        placementFont: line.placementFont
        numberColor: line.numberColor
        ink: line.ink
        mutedInk: line.mutedInk
        faintInk: line.faintInk
        marginInk: line.marginInk
        outline: line.outline
    }

    // The menu button: the face paints its glyph; the sheet's one menu opens at it.
    MouseArea {
        id: menuArea
        objectName: "nodeMenuButton"
        x: face.menuX
        width: 40
        height: 40
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Mehr"
        Keys.onSpacePressed: line.menuRequested(menuArea, false)
        Keys.onReturnPressed: line.menuRequested(menuArea, false)
        onClicked: line.menuRequested(menuArea, true)
        Rectangle {
            anchors.centerIn: parent
            width: 36
            height: 36
            radius: 18
            visible: menuArea.containsMouse || menuArea.pressed || menuArea.activeFocus
            color: menuArea.pressed ? line.menuPressTint : line.menuHoverTint
        }
    }
    // The handle drags at once for any pointer.
    MouseArea {
        id: handleArea
        objectName: "dragHandle"
        visible: !line.compact
        x: face.handleX
        width: 28
        height: 40
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        preventStealing: true
        onPressed: mouse => line.dragStarted(handleArea.mapToItem(null, mouse.x, mouse.y).y)
        onPositionChanged: mouse => { if (pressed) line.dragMoved(handleArea.mapToItem(null, mouse.x, mouse.y).y) }
        onReleased: line.dragEnded()
        onCanceled: line.dragCanceled()
    }
    // The tooltip of the button or the handle pointed at, made while it shows.
    Loader {
        id: tip
        readonly property Item over: menuArea.containsMouse && !line.menuOpen ? menuArea
                                     : handleArea.containsMouse && !handleArea.pressed ? handleArea : null
        x: over ? over.x : 0
        y: over ? over.y : 0
        width: over ? over.width : 0
        height: over ? over.height : 0
        active: over !== null
        sourceComponent: AppToolTip { visible: true; text: tip.over === menuArea ? "Mehr" : "Verschieben" }
    }
}
