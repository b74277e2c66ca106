pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The year plan of one class: a notice line, the subjects' heads, and the body of school weeks and
// holiday blocks: the week column fixed at the left, the subject area scrolling sideways under the heads.
// Everything is placed where the grid model laid it out; edits go to the model.
FocusScope {
    id: gridView
    required property YearPlanGridModel grid
    // The card being dragged, if any: a route change ends its drag without a drop.
    property Item activeDrag: null
    readonly property Flickable body: body
    readonly property Flickable subjects: subjectFlick
    readonly property Item subjectArea: subjectArea

    objectName: "yearPlanGrid"
    clip: true

    Binding {
        target: gridView.grid
        property: "colors"
        value: AppTheme.colors
    }
    Binding {
        target: gridView.grid
        property: "availableWidth"
        value: gridView.width
    }

    Keys.onEscapePressed: gridView.grid.showAll()

    function reportViewport() {
        gridView.grid.setViewport(body.contentY, body.height, subjectFlick.contentX, subjectFlick.width)
    }
    function cancelDrag() {
        if (gridView.activeDrag) gridView.activeDrag.cancel()
    }
    // Where the dragged image's top-left corner lies in the subject area.
    function feedbackTop(source) {
        const image = source ? source.feedbackItem : null
        return image ? image.mapToItem(subjectArea, 0, 0).y : -1
    }
    function hoverAt(fachId, drag) {
        const data = drag.source ? drag.source.dragData : null
        if (data) gridView.grid.hover(fachId, data.topicId, gridView.feedbackTop(drag.source))
    }

    Connections {
        target: gridView.grid
        function onClassChanged() {
            scrollAnimation.stop()
            body.contentY = 0
            subjectFlick.contentX = 0
        }
        function onScrollRequested(offset, animate) {
            const target = Math.max(0, Math.min(offset, body.contentHeight - body.height))
            scrollAnimation.stop()
            if (animate) {
                scrollAnimation.from = body.contentY
                scrollAnimation.to = target
                scrollAnimation.start()
            } else {
                body.contentY = target
            }
            gridView.reportViewport()
        }
        function onFocusRequested() { gridView.forceActiveFocus() }
    }
    NumberAnimation {
        id: scrollAnimation
        target: body
        property: "contentY"
        duration: 250
        easing.type: Easing.OutCubic
    }
    onVisibleChanged: if (!visible) cancelDrag()

    // The notice line.
    Item {
        id: notice
        objectName: "yearPlanNotice"
        width: parent.width
        height: Math.max(noticeText.implicitHeight, 40) + 8
        MaterialIcon {
            id: infoIcon
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "\ue88e"
            size: 16
            color: AppTheme.colors.outline
        }
        Text {
            id: noticeText
            objectName: "yearPlanNoticeText"
            x: infoIcon.x + 16 + 8
            width: buttons.x - x - 4
            anchors.verticalCenter: parent.verticalCenter
            text: gridView.grid.notice
            textFormat: Text.PlainText
            font: gridView.grid.fonts.bodySmall
            color: AppTheme.colors.outline
            wrapMode: Text.Wrap
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                id: foldButton
                objectName: "yearPlanShowAll"
                visible: gridView.grid.focused
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon {
                    text: "\ue5d6"
                    size: 22
                    color: AppTheme.colors.onSurfaceVariant
                }
                Accessible.name: "Alle Wochen zeigen"
                onClicked: gridView.grid.showAll()
                AppToolTip {
                    visible: foldButton.hovered
                    text: "Alle Wochen zeigen"
                }
            }
            ToolButton {
                id: todayButton
                objectName: "yearPlanToday"
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon {
                    text: "\ue8df"
                    size: 22
                    color: AppTheme.colors.onSurfaceVariant
                }
                Accessible.name: "Zur aktuellen Woche"
                onClicked: gridView.grid.scrollToToday()
                AppToolTip {
                    visible: todayButton.hovered
                    text: "Zur aktuellen Woche"
                }
            }
        }
    }

    // The heads: "Woche", then the subjects following the subject area sideways.
    Item {
        id: headerRow
        objectName: "yearPlanHeader"
        y: notice.height
        width: parent.width
        height: 44
        Text {
            x: 12
            width: 116 - 24
            anchors.verticalCenter: parent.verticalCenter
            text: "Woche"
            font: gridView.grid.fonts.labelLarge
            color: AppTheme.colors.onSurface
        }
        Flickable {
            id: headerFlick
            objectName: "yearPlanHeaderFlick"
            x: 116
            width: parent.width - 116
            height: parent.height
            interactive: false
            clip: true
            contentWidth: gridView.grid.totalWidth
            contentHeight: height
            contentX: subjectFlick.contentX
            Repeater {
                model: gridView.grid.headers
                // A place without a subject (a class with fewer) keeps its item, hidden.
                delegate: YearPlanSubjectHeader {
                    required property string fachId
                    required property real colLeft
                    required property real colWidth
                    objectName: fachId.length > 0 ? "yearSubjectHeader:" + fachId : ""
                    visible: fachId.length > 0
                    x: colLeft
                    width: colWidth
                    height: 44
                    fonts: gridView.grid.fonts
                }
            }
        }
    }
    Rectangle {
        id: divider
        y: headerRow.y + headerRow.height
        width: parent.width
        height: 1
        color: AppTheme.colors.outlineVariant
    }

    Flickable {
        id: body
        objectName: "yearPlanBody"
        y: divider.y + 1
        width: parent.width
        height: parent.height - y
        contentWidth: width
        contentHeight: gridView.grid.bodyHeight
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: gridView.activeDrag === null
        clip: true
        ScrollBar.vertical: ScrollBar {}
        onContentYChanged: gridView.reportViewport()
        onHeightChanged: {
            gridView.reportViewport()
            if (height > 0) gridView.grid.viewReady()
        }
        Component.onCompleted: if (height > 0) gridView.grid.viewReady()

        Item {
            id: weekColumn
            objectName: "yearPlanWeekColumn"
            width: 116
            height: gridView.grid.bodyHeight
            YearPlanBackground {
                anchors.fill: parent
                model: gridView.grid
                weeks: true
            }
            Repeater {
                model: gridView.grid.weekRows
                delegate: YearPlanWeekCell {
                    grid: gridView.grid
                    gridItem: gridView
                }
            }
            YearPlanFocusWeekCell {
                visible: gridView.grid.focused
                y: gridView.grid.focusTop
                width: 116
                height: gridView.grid.focusHeight
                grid: gridView.grid
                gridItem: gridView
            }
        }

        Flickable {
            id: subjectFlick
            objectName: "yearPlanSubjects"
            x: 116
            width: body.width - 116
            height: gridView.grid.bodyHeight
            contentWidth: gridView.grid.totalWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: gridView.activeDrag === null
            clip: true
            onContentXChanged: gridView.reportViewport()
            onWidthChanged: gridView.reportViewport()

            Item {
                id: subjectArea
                objectName: "yearPlanSubjectArea"
                width: gridView.grid.totalWidth
                height: gridView.grid.bodyHeight

                YearPlanBackground {
                    anchors.fill: parent
                    model: gridView.grid
                    weeks: false
                }
                // Each subject's column: a tap opens the sheet of the week under it; a topic of the
                // subject dragged over it lands where the preview shows. A place without a subject keeps
                // its item, hidden.
                Repeater {
                    model: gridView.grid.columns
                    delegate: Item {
                        id: column
                        required property string fachId
                        required property real colLeft
                        required property real colWidth
                        required property string title
                        objectName: fachId.length > 0 ? "yearSubjectColumn:" + fachId : ""
                        visible: fachId.length > 0
                        enabled: visible
                        x: colLeft
                        width: colWidth
                        height: subjectArea.height
                        Accessible.role: Accessible.Button
                        Accessible.name: cellArea.label
                        MouseArea {
                            id: cellArea
                            property string label: column.title
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onPositionChanged: (mouse) => label = gridView.grid.cellLabel(column.fachId, mouse.y)
                            onClicked: (mouse) => gridView.grid.cellTapped(column.fachId, mouse.y, gridView)
                        }
                        DropArea {
                            anchors.fill: parent
                            enabled: column.visible
                            keys: ["mirvo/year-topic"]
                            onEntered: (drag) => {
                                const data = drag.source ? drag.source.dragData : null
                                drag.accepted = !!data && data.fachId === column.fachId
                                if (drag.accepted) gridView.hoverAt(column.fachId, drag)
                            }
                            onPositionChanged: (drag) => gridView.hoverAt(column.fachId, drag)
                            onExited: gridView.grid.clearPreview()
                            onDropped: (drop) => {
                                const data = drop.source ? drop.source.dragData : null
                                if (!data || data.fachId !== column.fachId) return
                                drop.accept()
                                gridView.grid.drop(data.topicId, gridView.feedbackTop(drop.source), gridView)
                            }
                        }
                    }
                }
                Repeater {
                    model: gridView.grid.cards
                    delegate: YearPlanTopicCard {
                        grid: gridView.grid
                        gridItem: gridView
                        area: subjectArea
                    }
                }
                Repeater {
                    model: gridView.grid.chips
                    // A slot's chip; its date id is empty while the item waits in the pool, hidden, and it hides
                    // while its place lies away from the view.
                    delegate: YearPlanDateChip {
                        id: chip
                        required property real chipRight
                        required property real chipTop
                        required property real chipMax
                        required property bool shown
                        visible: dateId.length > 0 && shown
                        enabled: visible
                        fonts: gridView.grid.fonts
                        maxWidth: chipMax
                        x: chipRight - width
                        y: chipTop
                        onTapped: gridView.grid.chipTapped(chip.dateId, gridView)
                    }
                }
                Rectangle {
                    objectName: "yearPlanPreview"
                    visible: gridView.grid.previewShown
                    enabled: false
                    x: gridView.grid.previewRect.x
                    y: gridView.grid.previewRect.y
                    width: gridView.grid.previewRect.width
                    height: gridView.grid.previewRect.height
                    radius: 8
                    color: Qt.alpha(AppTheme.colors.primary, 0.08)
                    border.width: 2
                    border.color: AppTheme.colors.primary
                }
                Item {
                    id: focusRow
                    visible: gridView.grid.focused
                    y: gridView.grid.focusTop
                    width: subjectArea.width
                    height: gridView.grid.focusHeight
                    Repeater {
                        model: gridView.grid.focusCells
                        delegate: YearPlanFocusCell {
                            grid: gridView.grid
                            gridItem: gridView
                            height: focusRow.height
                        }
                    }
                }
            }
        }

        // The veils over every other week take every tap and drag; a tap shows all weeks again.
        Rectangle {
            objectName: "yearPlanVeilAbove"
            visible: gridView.grid.focused
            width: body.width
            height: gridView.grid.focusTop
            color: Qt.alpha(AppTheme.colors.surface, 0.72)
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onClicked: gridView.grid.showAll()
            }
        }
        Rectangle {
            objectName: "yearPlanVeilBelow"
            visible: gridView.grid.focused
            y: gridView.grid.focusTop + gridView.grid.focusHeight
            width: body.width
            height: Math.max(0, gridView.grid.bodyHeight - y)
            color: Qt.alpha(AppTheme.colors.surface, 0.72)
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                onClicked: gridView.grid.showAll()
            }
        }
    }

    ScrollBar {
        id: sideways
        orientation: Qt.Horizontal
        x: 116
        width: body.width - 116
        anchors.bottom: body.bottom
        visible: size < 1
        size: subjectFlick.width / Math.max(1, subjectFlick.contentWidth)
        position: subjectFlick.contentX / Math.max(1, subjectFlick.contentWidth)
        active: subjectFlick.moving || hovered || pressed
        onPositionChanged: if (pressed) subjectFlick.contentX = position * subjectFlick.contentWidth
    }
}
