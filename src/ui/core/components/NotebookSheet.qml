import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A notebook sheet: card paper with outline, shadow, margin line, optional ruling, punched holes,
// a strip of tape at the top, an optional corner title and an optional side column on the right.
Item {
    id: sheet
    objectName: "notebookSheet"

    default property alias content: body.data
    property real leftPadding: 24
    property real topPadding: 24
    property real rightPadding: 24
    property real bottomPadding: 24
    property Component side: null
    property real sideWidth: 0
    property real sidePadding: 0
    property real rightMargin: -1   // < 0: none
    property real minHeight: 0
    property real margin: 36
    property real lineSpacing: 0    // 0: no ruled lines
    property real lineOffset: 0
    property int holes: 0
    property color tapeColor: AppTheme.notebook.tape
    property string title: ""

    readonly property bool hasSide: side !== null
    readonly property real shownRightMargin: hasSide ? sideWidth : rightMargin

    implicitHeight: Math.max(minHeight, Math.max(body.childrenRect.height + topPadding + bottomPadding,
                                                 sideLoader.implicitHeight + 2 * sidePadding))

    // Not a blurred offscreen layer: that costs each resize and every new sheet, and fails past the
    // texture size the GPU allows (a long lesson).
    SoftShadow {
        anchors.fill: parent
        radius: 6
        spread: 10
        offsetY: 6
        color: AppTheme.notebook.sheetShadow
    }
    // The paper: an opaque core under a rounded rim. One rounded rectangle would be smoothed, and so blended
    // over what lies behind it, in every pixel of the sheet in every frame; the core is drawn opaque, and
    // what lies behind it is skipped.
    Rectangle {
        x: 5
        y: 5
        width: parent.width - 10
        height: parent.height - 10
        color: AppTheme.planner.card
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 6
        border.color: AppTheme.planner.card
    }
    SheetPainter {
        anchors.fill: parent
        pageColor: AppTheme.planner.page
        ruledLineColor: AppTheme.notebook.ruledLine
        marginLineColor: AppTheme.notebook.marginLine
        holeOutline: AppTheme.notebook.faintShade
        margin: sheet.margin
        rightMargin: sheet.shownRightMargin
        lineSpacing: sheet.lineSpacing
        lineOffset: sheet.lineOffset
        holes: sheet.holes
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: AppTheme.planner.outline
    }

    Item {
        id: body
        x: sheet.leftPadding
        y: sheet.topPadding
        width: sheet.width - sheet.leftPadding - sheet.rightPadding - (sheet.hasSide ? sheet.sideWidth : 0)
        height: sheet.height - sheet.topPadding - sheet.bottomPadding
    }
    Loader {
        id: sideLoader
        active: sheet.hasSide
        x: sheet.width - sheet.sideWidth + sheet.sidePadding
        y: sheet.sidePadding
        width: sheet.sideWidth - 2 * sheet.sidePadding
        sourceComponent: sheet.side
    }

    WashiTape {
        objectName: "sheetTape"
        color: sheet.tapeColor
        width: 130
        height: 26
        angle: 3
        y: -12
        x: sheet.width - Math.max(0, sheet.shownRightMargin) - 56 - width
    }

    Label {
        objectName: "sheetTitle"
        visible: sheet.title.length > 0
        text: sheet.title
        textFormat: Text.PlainText
        anchors.right: parent.right
        anchors.rightMargin: 20
        y: 18
        font: AppTheme.planner.accent(Qt.font({ pixelSize: 16, weight: Font.Medium }))
        color: AppTheme.planner.mutedInk
    }
}
