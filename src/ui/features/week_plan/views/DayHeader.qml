import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects as Effects
import Mirvo

// The top of a day column in the planner theme's header style (sketched, block or gravestone):
// short weekday and date, the parasol and the day's own holiday name, today's mark (a heavier frame
// with the date circled, a glow with the pumpkin, or an inverted fill) and the note mark. A tap
// opens the day's note dialog.
Item {
    id: header
    required property WeekPlanPageModel page
    required property int weekday
    required property string weekdayName
    required property string dateText
    required property string holidayName
    required property bool isHoliday
    required property bool isToday
    required property string note
    required property int daySeed
    // The same weekday's frame in the weeks before and after, as the sketched frame paints it ahead (seed,
    // color, strokeWidth, and heightDelta: that week's holiday line makes the header taller or shorter).
    required property var framesAhead
    property list<string> datesAhead         // its date in those weeks

    readonly property bool hasNote: note !== ""
    readonly property var look: DayHeaders.look(AppTheme.data, weekday, isHoliday, isToday, hasNote)
    readonly property string style: look.style
    readonly property bool heavier: look.heavier
    readonly property bool gravestone: style === "gravestone"
    objectName: "dayHeader:" + weekday
    implicitHeight: content.implicitHeight + 16
    height: implicitHeight

    function styled(size, weight) {
        const f = Qt.font({ pixelSize: size * header.look.factor, weight: weight })
        return header.gravestone ? AppTheme.planner.display(f) : AppTheme.planner.accent(f)
    }

    // Frame
    Rectangle {
        objectName: "dayHeaderBlock"
        visible: header.style === "block"
        anchors.fill: parent
        color: header.look.fill
    }
    Item {
        visible: header.style === "sketched"
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            color: header.look.fill
        }
        SketchedFrame {
            objectName: "dayHeaderSketch"
            anchors.fill: parent
            color: header.look.frame
            seed: header.daySeed
            looksAhead: header.framesAhead
            strokeWidth: header.look.frameStroke
        }
    }
    Shape {
        id: stone
        objectName: "dayHeaderStone"
        visible: header.gravestone
        anchors.fill: parent
        layer.enabled: header.look.glow
        layer.effect: Effects.DropShadow {
            radius: 18
            samples: 37
            spread: 0.11
            color: Qt.rgba(1, 138 / 255, 30 / 255, 0.6)
            transparentBorder: true
            cached: true  // blurred when the stone changes, not in every frame
        }
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: stone.height
                GradientStop { position: 0; color: "#9A97A3" }
                GradientStop { position: 1; color: "#6C6976" }
            }
            startX: 0; startY: 26
            PathArc { x: 26; y: 0; radiusX: 26; radiusY: 26 }
            PathLine { x: stone.width - 26; y: 0 }
            PathArc { x: stone.width; y: 26; radiusX: 26; radiusY: 26 }
            PathLine { x: stone.width; y: stone.height - 3 }
            PathArc { x: stone.width - 3; y: stone.height; radiusX: 3; radiusY: 3 }
            PathLine { x: 3; y: stone.height }
            PathArc { x: 0; y: stone.height - 3; radiusX: 3; radiusY: 3 }
            PathLine { x: 0; y: 26 }
        }
    }

    Column {
        id: content
        x: header.look.left
        y: 8
        width: header.width - header.look.left - header.look.right
        Row {
            anchors.horizontalCenter: header.gravestone ? parent.horizontalCenter : undefined
            spacing: header.heavier ? 11 : 4
            WeekLabel {
                objectName: "dayName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, content.width - dateBox.width - parent.spacing - (parasol.visible ? 18 : 0))
                text: header.weekdayName
                elide: true
                font: header.styled(14, header.heavier ? Font.Bold : Font.Normal)
                color: header.look.text
            }
            // The ring reaches 7 beside and 5 above and below the date without taking room, so today's
            // header keeps the height of the others and the rows stay aligned.
            Item {
                id: dateBox
                anchors.verticalCenter: parent.verticalCenter
                width: header.heavier ? ring.implicitWidth - 14 : dateText.implicitWidth
                height: dateText.implicitHeight
                WeekLabel {
                    id: dateText
                    objectName: "dayDate"
                    visible: !header.heavier
                    text: header.dateText
                    textsAhead: header.datesAhead
                    font: header.styled(12, header.heavier ? Font.Bold : Font.Normal)
                    color: header.look.text
                }
                PenRing {
                    id: ring
                    objectName: "dayDateRing"
                    x: -7
                    y: -5
                    visible: header.heavier
                    text: header.dateText
                    font: header.styled(12, Font.Bold)
                    textColor: header.look.text
                    color: AppTheme.notebook.stickyPaper
                    seed: header.daySeed
                    strokeWidth: 1.8
                }
            }
            MaterialIcon {
                id: parasol
                objectName: "dayParasol"
                anchors.verticalCenter: parent.verticalCenter
                visible: header.isHoliday
                text: "beach_access"
                size: 14
                color: header.look.text
            }
        }
        WeekLabel {
            id: holidayLine
            objectName: "dayHolidayLine"
            visible: header.page.weekHasHolidayLine
            width: parent.width
            horizontalAlignment: header.gravestone ? Text.AlignHCenter : Text.AlignLeft
            text: header.holidayName
            elide: true
            font: header.page.holidayLineFont
            color: header.look.text
        }
    }

    // Overlays: not clipped, taking no input.
    Rectangle {
        objectName: "dayInvertedStrip"
        visible: header.look.inverted
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 5
        color: header.look.base
    }
    Loader {
        active: header.look.glow
        x: -10
        y: header.height + 10 - (item ? item.height : 0)
        sourceComponent: StickerView {
            readonly property var art: header.page.sticker("pumpkin")
            objectName: "dayPumpkin"
            asset: art.asset
            label: art.label
            aspect: art.aspect
            baseWidth: 28
        }
    }
    NoteTapePainter {
        objectName: "dayNoteMark"
        visible: header.hasNote && header.look.noteMark === "washi"
        width: 64
        height: 50
        x: header.width + 8 - width
        y: -12
        colour: header.look.marker
        seed: header.daySeed
    }
    DogEarPainter {
        objectName: "dayNoteDogEar"
        visible: header.hasNote && header.look.noteMark === "dogEar"
        width: 16
        height: 16
        x: header.width - width
        y: 0
        pageColour: AppTheme.planner.page
        flapColour: header.look.flap
    }
    SpiderPainter {
        objectName: "dayNoteSpider"
        visible: header.hasNote && header.look.noteMark === "spider"
        width: 18
        height: 34
        x: header.width - 14 - width
        y: -14
    }

    MouseArea {
        id: area
        objectName: "dayHeaderTap"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: tip.tapped = true
        onClicked: header.page.editNote(header, header.weekday)
    }
    TapAreaTip {
        id: tip
        delay: header.hasNote ? 300 : 900
        text: header.hasNote ? header.note : "Notiz bearbeiten"
    }
}
