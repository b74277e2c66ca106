import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The document's sheet: title, underline and count above the lessons, which are rows of a list over
// one notebook sheet drawn behind the whole content. Only the rows in view are made; a reload changes
// rows in place, so the scroll position stays.
ListView {
    id: list
    objectName: "sequenceSheet"
    required property SequenceDocumentModel documentModel
    required property bool wide
    required property color subjectColor

    readonly property real side: wide ? 24 : 12
    readonly property real sheetWidth: Math.min(820, width - 2 * side)
    readonly property real sheetX: Math.max(side, (width - sheetWidth) / 2)
    readonly property real leftInset: wide ? 88 : 40
    readonly property real rightInset: wide ? 32 : 16
    readonly property real textX: sheetX + leftInset
    readonly property real textWidth: Math.max(0, sheetWidth - leftInset - rightInset)
    readonly property real sheetTop: 20  // room for the tape above the sheet

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: false
    cacheBuffer: 800
    model: documentModel.rows
    ScrollBar.vertical: ScrollBar {}

    // The header grows once the document's texts are set, and rows above the view settle their heights
    // as they are made: both move the start, and a sheet that was at its start stays there.
    property bool atStart: true
    onContentYChanged: atStart = contentY <= originY + 0.5
    onOriginYChanged: if (atStart) contentY = originY

    // The keyboard scrolls the sheet as the wheel does.
    focus: true
    activeFocusOnTab: true
    keyNavigationEnabled: false
    function scrollBy(dy) {
        const bottom = Math.max(originY, originY + contentHeight - height)
        contentY = Math.max(originY, Math.min(bottom, contentY + dy))
    }
    Keys.onPressed: event => {
        const page = Math.max(40, height - 60)
        if (event.key === Qt.Key_Down) scrollBy(40)
        else if (event.key === Qt.Key_Up) scrollBy(-40)
        else if (event.key === Qt.Key_PageDown || event.key === Qt.Key_Space) scrollBy(page)
        else if (event.key === Qt.Key_PageUp) scrollBy(-page)
        else if (event.key === Qt.Key_Home) positionViewAtBeginning()
        else if (event.key === Qt.Key_End) positionViewAtEnd()
        else return
        event.accepted = true
    }

    // Where the selectable rich text of the fields puts its first line in its line of 20 (it depends on
    // the font's metrics): the light texts are placed there, so nothing moves when one turns selectable.
    property real bodyTextTop: 0
    TextEdit {
        visible: false
        textFormat: TextEdit.RichText
        font.pixelSize: 14
        text: "<p style=\"margin:0; line-height:20px;\">x</p>"
        Component.onCompleted: list.bodyTextTop = positionToRectangle(0).y
    }

    NotebookSheet {
        id: paper
        objectName: "sequencePaper"
        // In the content, so it scrolls with the rows; below them.
        parent: list.contentItem
        z: -1
        x: list.sheetX
        // From the header's top to 24 above the content's end (the list's heights of rows not made yet
        // are estimates, so both ends follow it).
        y: (list.headerItem ? list.headerItem.y : list.originY) + list.sheetTop
        width: list.sheetWidth
        height: Math.max(list.originY + list.contentHeight - 24 - y, list.height - list.sheetTop - 24)
        tapeColor: list.subjectColor
        margin: list.wide ? 64 : 28
        holes: list.wide ? 3 : 0
        leftPadding: list.leftInset
        rightPadding: list.rightInset
        topPadding: 32
        bottomPadding: 32
    }

    header: Item {
        width: list.width
        height: list.sheetTop + 32 + head.height
        Column {
            id: head
            x: list.textX
            y: list.sheetTop + 32
            width: list.textWidth
            Text {
                objectName: "sequenceTitle"
                width: parent.width
                text: list.documentModel.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.planner.ink
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 36, bold: true }))
            }
            Item { width: 1; height: 4 }
            HandUnderline {
                objectName: "sequenceUnderline"
                width: 220
                height: 10
                color: list.subjectColor
            }
            Item { width: 1; height: 6 }
            Text {
                objectName: "sequenceCount"
                text: list.documentModel.countText
                textFormat: Text.PlainText
                color: AppTheme.planner.faintInk
                font.pixelSize: 12
            }
            Text {
                objectName: "sequenceNoLessons"
                visible: list.documentModel.noLessons
                width: parent.width
                topPadding: 24
                text: L10n.sequenceDocumentEmpty
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.planner.mutedInk
                font.pixelSize: 14
            }
        }
    }

    footer: Item {
        width: list.width
        height: 32 + 24
    }

    delegate: Item {
        id: row
        required property int index
        required property string kind
        required property string rowKey
        required property int number
        required property string title
        required property string weekLabel
        required property string unitTitle
        required property string unitText
        required property var fields

        width: list.width
        height: row.kind === "loose" ? 12 : content.item ? content.item.height : 0
        objectName: "sequenceRow:" + row.rowKey

        Loader {
            id: content
            x: list.textX
            width: list.textWidth
            sourceComponent: row.kind === "lesson" ? lessonRow : row.kind === "unit" ? unitRow : null
        }

        Component {
            id: lessonRow
            SequenceLesson {
                width: list.textWidth
                number: row.number
                title: row.title
                weekLabel: row.weekLabel
                fields: row.fields
                subjectColor: list.subjectColor
                bodyTextTop: list.bodyTextTop
            }
        }

        Component {
            id: unitRow
            Column {
                objectName: "sequenceUnit"
                width: list.textWidth
                topPadding: 28
                Text {
                    objectName: "sequenceUnitTitle"
                    width: parent.width
                    text: row.unitTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: list.subjectColor
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 24, bold: true }))
                }
                Text {
                    visible: row.unitText.length > 0
                    width: parent.width
                    topPadding: 2
                    text: row.unitText
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: AppTheme.planner.mutedInk
                    font.pixelSize: 14
                }
            }
        }
    }
}
