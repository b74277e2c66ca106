import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The card of a lesson on the week plan and the timetable: paper with a thin outline, a title strip
// with the subject's mark in the planner theme's style, and an optional body below.
//   SubjectCard { color: …; seed: entry.id; title: [Label { … }]; body: Column { … } }
Item {
    id: card
    objectName: "subjectCard"

    property color color: AppTheme.planner.unnamedSubject
    // The views of the title line, laid out in a row over the mark.
    property alias title: titleRow.data
    // Below the title strip; null: a card of the title strip alone.
    property Component body: null
    // The shown row's id; its stable hash seeds the mark.
    property string seed: ""
    property real titleLeftPadding: 8
    property real titleTopPadding: 3
    property real titleRightPadding: 8
    property real titleBottomPadding: 3
    // The fill; "transparent" (the default) means the planner card colour.
    property color background: "transparent"
    property alias paperShown: paper.visible  // false: the caller draws the paper below the card

    signal tap()
    signal secondaryTapUp(point globalPosition)

    readonly property real radius: SubjectCards.radius(AppTheme.data)
    readonly property font subjectStyle: SubjectCards.subjectStyle(AppTheme.data)
    readonly property string mark: SubjectCards.markOf(AppTheme.data)
    readonly property int markSeed: SubjectCards.seedOf(card.seed)
    readonly property bool bar: card.mark === "bar"
    readonly property bool hasBody: card.body !== null
    readonly property Item bodyItem: bodyLoader.item

    implicitWidth: 160
    implicitHeight: 4 + strip.height + (hasBody ? bodyLoader.implicitHeight : 4)

    // The outline is the paper's own border, unless a bar reaches the edges: then it is drawn above the
    // bar. One rounded rectangle less per card to blend in every frame.
    Rectangle {
        id: paper
        anchors.fill: parent
        radius: card.radius
        color: card.background.a > 0 ? card.background : SubjectCards.fill(AppTheme.data, card.hasBody)
        border.width: card.bar ? 0 : 1
        border.color: AppTheme.planner.outline
    }

    // The bar covers the title strip out to the card's edges; the other marks the title area.
    SubjectMark {
        objectName: "subjectCardMark"
        x: card.bar ? 0 : strip.x
        y: card.bar ? 0 : strip.y
        width: card.bar ? card.width : strip.width
        height: card.bar ? strip.y + strip.height : strip.height
        kind: card.mark
        color: card.color
        seed: card.markSeed
        dark: SubjectCards.darkPlanner(AppTheme.data)
        radius: card.radius
    }

    Item {
        id: strip
        objectName: "subjectCardTitle"
        x: 4
        y: 4
        width: card.width - 8
        height: titleRow.implicitHeight + card.titlePadding().top + card.titlePadding().bottom

        Row {
            id: titleRow
            x: card.titlePadding().left
            y: card.titlePadding().top
            width: strip.width - card.titlePadding().left - card.titlePadding().right
            spacing: 6
        }
    }

    Loader {
        id: bodyLoader
        objectName: "subjectCardBody"
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: card.hasBody
        sourceComponent: card.body
    }

    Rectangle {
        visible: card.bar
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.width: 1
        border.color: AppTheme.planner.outline
    }

    MouseArea {
        objectName: "subjectCardTap"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => { if (mouse.button === Qt.LeftButton) card.tap() }
        onReleased: (mouse) => {
            if (mouse.button === Qt.RightButton)
                card.secondaryTapUp(mapToGlobal(mouse.x, mouse.y))
        }
    }

    // The title padding less the 4 the strip already keeps on the left and right.
    function titlePadding() {
        return { left: Math.max(0, titleLeftPadding - 4), top: titleTopPadding,
                 right: Math.max(0, titleRightPadding - 4), bottom: titleBottomPadding }
    }
}
