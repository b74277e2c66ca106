import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The opened node's children as numbered lines on a ruled notebook sheet, with the aside (curriculum,
// planned lessons, siblings) on wide screens.
Item {
    id: sheet
    objectName: "contentsSheet"
    required property LessonsPageModel pageModel
    signal add(string level, string parentId, string parentLevel)
    signal nodeAction(string key, string level, var node, string parentId)

    readonly property ContentsSheetModel model: sheetModel
    ContentsSheetModel {
        id: sheetModel
        page: sheet.pageModel
        // A fresh sheet makes the lines in view with itself, and the rest a batch per shown frame after
        // (sooner where the teacher scrolls to them): a long Sequenz shows in one step, not after all its lines.
        // The lines start below the heading.
        firstLines: Math.ceil(Math.max(0, sheet.height - sheet.linesTop) / sheet.lineHeight) + 1
    }
    function makeMoreLines() { sheetModel.makeMoreLines(sheet.lines.count + 16) }
    Connections {
        target: sheetModel.linesPending ? sheet.Window.window : null
        function onFrameSwapped() { Qt.callLater(sheet.makeMoreLines) }
    }

    readonly property real bodyWidth: width
    readonly property bool wide: bodyWidth >= 1000
    readonly property bool compact: bodyWidth < 600
    readonly property real marginWidth: compact ? 128 : 248
    readonly property real rightInset: compact ? 8 : 24
    readonly property real strip: compact ? 36 : 72
    readonly property color subjectColor: LibraryDialogs.colorOf(pageModel.subjectColor, AppTheme.planner.unnamedSubject)
    // The lines' tints, inks and accent fonts, made once for all of them.
    readonly property color lineHoverTint: Qt.alpha(subjectColor, 0.08)
    readonly property color linePressTint: Qt.alpha(subjectColor, 0.16)
    readonly property color menuHoverTint: Qt.alpha(AppTheme.planner.ink, 0.07)
    readonly property color menuPressTint: Qt.alpha(AppTheme.planner.ink, 0.14)
    readonly property color numberColor: LibraryDialogs.deepened(subjectColor, 0.25)
    readonly property font numberFont: AppTheme.planner.accent(Qt.font({ pixelSize: 18, bold: true }))
    readonly property font placementFont: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
    readonly property font addFont: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
    readonly property color ink: AppTheme.planner.ink
    readonly property color mutedInk: AppTheme.planner.mutedInk
    readonly property color faintInk: AppTheme.planner.faintInk
    readonly property color marginInk: AppTheme.notebook.marginInk
    readonly property color outline: AppTheme.planner.outline
    readonly property color card: AppTheme.planner.card
    readonly property bool hasCard: sheetModel.curriculum.mode !== undefined
    // The card's plan: a node without one leaves the hidden card as it was.
    property var cardInfo: ({})
    Connections {
        target: sheetModel
        function onCurriculumChanged() { sheet.keepCardInfo() }
    }
    function keepCardInfo() { if (sheetModel.curriculum.mode !== undefined) cardInfo = sheetModel.curriculum }
    Component.onCompleted: keepCardInfo()
    readonly property KeyedListModel lines: sheetModel.lineModel

    // ---- Reordering: the line follows the pointer, the others make room; the drop is stored by id.
    property int dragFrom: -1
    property int dragTo: -1
    property real dragDy: 0
    property real dragStartY: 0
    property real dragStartContentY: 0
    property real dragSceneY: 0
    readonly property real lineHeight: 56
    readonly property real headingHeight: 112
    readonly property real linesTop: layout.y + headingHeight

    function dragStart(index, sceneY) {
        sheetModel.makeMoreLines(-1)
        dragFrom = index
        dragTo = index
        dragStartY = sceneY
        dragSceneY = sceneY
        dragStartContentY = scroller.contentY
        dragDy = 0
        sheetModel.dragging = true
    }
    function dragMove(sceneY) {
        if (dragFrom < 0) return
        dragSceneY = sceneY
        dragDy = sceneY - dragStartY + (scroller.contentY - dragStartContentY)
        dragTo = Math.max(0, Math.min(sheetModel.lineCount - 1, Math.round(dragFrom + dragDy / lineHeight)))
    }
    function dragEnd() {
        if (dragFrom < 0) return
        const id = sheetModel.nodeAt(dragFrom).id
        const to = dragTo
        dragFrom = -1
        dragTo = -1
        dragDy = 0
        sheetModel.moveLine(id, to)
        sheetModel.dragging = false
    }
    function dragCancel() {
        dragFrom = -1
        dragTo = -1
        dragDy = 0
        sheetModel.dragging = false
    }
    function shiftOf(i) {
        if (dragFrom < 0 || i === dragFrom) return 0
        if (dragFrom < i && i <= dragTo) return -lineHeight
        if (dragTo <= i && i < dragFrom) return lineHeight
        return 0
    }
    // Scrolls while a dragged line nears the page's edge.
    Timer {
        interval: 16
        repeat: true
        running: sheet.dragFrom >= 0
        onTriggered: {
            const p = scroller.mapFromItem(null, 0, sheet.dragSceneY).y
            let step = 0
            if (p < 60) step = -Math.max(2, (60 - p) / 4)
            else if (p > scroller.height - 60) step = Math.max(2, (p - scroller.height + 60) / 4)
            if (step === 0) return
            const before = scroller.contentY
            scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height, scroller.contentY + step))
            if (scroller.contentY !== before) sheet.dragMove(sheet.dragSceneY)
        }
    }

    // ---- The lines' menu: one for the sheet, made when first opened, at the button of the line asking.
    property Item menuLine: null
    property Item closedOverLine: null
    property double closedAt: 0
    function openLineMenu(line, button, byClick) {
        // Qt closes an open menu on the press outside it, before the button sees the press; the click
        // that follows must not open it again.
        const closedByThisPress = byClick && closedOverLine === line && Date.now() - closedAt < 600
        closedOverLine = null
        if (closedByThisPress) return
        lineMenu.active = true
        lineMenu.item.level = line.level
        menuLine = line
        line.menuOpen = true
        lineMenu.item.popup(button, 0, button.height)
    }
    Loader {
        id: lineMenu
        active: false
        sourceComponent: PointerMenu {
            id: menu
            objectName: "nodeMenu"
            property string level: ""
            onAboutToHide: {
                const line = sheet.menuLine
                sheet.closedOverLine = line && line.menuHovered ? line : null
                sheet.closedAt = Date.now()
            }
            onClosed: {
                if (sheet.menuLine) sheet.menuLine.menuOpen = false
                sheet.menuLine = null
            }
            Instantiator {
                model: menu.level.length > 0 ? LibraryDialogs.menuItems(menu.level, true, false, false) : []
                delegate: MenuRow {
                    required property var modelData
                    objectName: "nodeMenu_" + modelData.key
                    text: modelData.label
                    iconGlyph: modelData.glyph
                    onTriggered: if (sheet.menuLine) sheet.menuLine.menuChosen(modelData.key)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    function openArea(title) {
        const data = sheetModel.areaDialog(title)
        if (!data.title) return
        LibraryDialogs.open(sheet, "AreaDialog", { area: data }, result => {
            // The dialog is closed by now; then the Lernbereich is made.
            if (result === "create") sheet.pageModel.createArea(title)
        })
    }

    // Another node: the sheet shows it from its top, with no drag or menu of the node before.
    Connections {
        target: sheetModel
        function onRetargeted() {
            if (sheet.dragFrom >= 0) sheet.dragCancel()
            if (lineMenu.item) lineMenu.item.close()
            scroller.contentY = 0
        }
    }

    // Made only when a read takes long: a sheet mostly shows with its read just done.
    Timer {
        id: slowRead
        interval: 200
        running: !sheetModel.loaded && sheetModel.loadError.length === 0
    }
    Loader {
        anchors.centerIn: parent
        active: !sheetModel.loaded && sheetModel.loadError.length === 0 && !slowRead.running
        sourceComponent: BusyIndicator { running: true }
    }
    Text {
        objectName: "sheetError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: !sheetModel.loaded && sheetModel.loadError.length > 0
        text: sheetModel.loadError
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppTheme.planner.ink
        MouseArea { anchors.fill: parent; onClicked: sheetModel.load() }
    }

    Flickable {
        id: scroller
        objectName: "sheetScroll"
        anchors.fill: parent
        visible: sheetModel.loaded
        contentHeight: layout.height + 48
        clip: true
        interactive: sheet.dragFrom < 0
        boundsBehavior: Flickable.StopAtBounds
        onContentYChanged: {
            if (sheetModel.linesPending) sheetModel.makeMoreLines(Math.ceil((contentY + height) / sheet.lineHeight) + 2)
        }
        ScrollBar.vertical: ScrollBar {}

        Item {
            id: layout
            x: sheet.compact ? 12 : 24
            y: 16
            width: scroller.width - 2 * x
            height: Math.max(scroller.height - 48, sheet.wide ? Math.max(paper.height, aside.height)
                                                              : paper.height + (sheet.hasCard ? 36 + belowCard.height : 0))

            NotebookSheet {
                id: paper
                objectName: "contentsPaper"
                width: sheet.wide ? Math.min(900, layout.width - 36 - 300) : layout.width
                minHeight: (sheet.wide || !sheet.hasCard) ? scroller.height - 48 : 0
                tapeColor: sheet.subjectColor
                title: sheetModel.listed
                lineSpacing: 56
                lineOffset: 84
                rightMargin: sheet.marginWidth + sheet.rightInset
                holes: sheet.compact ? 0 : 3
                margin: sheet.strip
                leftPadding: sheet.strip + 4
                rightPadding: sheet.rightInset
                topPadding: 0
                bottomPadding: 24

                Column {
                    id: sheetColumn
                    width: paper.width - paper.leftPadding - paper.rightPadding
                    // Heading
                    Item {
                        width: parent.width
                        height: sheet.headingHeight
                        // The button keeps its own width at the right; the title takes what is left.
                        Column {
                            anchors.left: parent.left
                            anchors.right: asDocument.visible ? asDocument.left : parent.right
                            anchors.rightMargin: asDocument.visible ? 8 : 0
                            anchors.top: parent.top
                            anchors.topMargin: 36
                            Text {
                                objectName: "sheetTitle"
                                width: parent.width
                                text: sheetModel.title
                                textFormat: Text.PlainText
                                font: AppTheme.planner.accent(Qt.font({ pixelSize: sheet.compact ? 28 : 36, bold: true }))
                                color: AppTheme.planner.ink
                                elide: Text.ElideRight
                            }
                            HandUnderline {
                                width: Math.min(parent.width, sheet.compact ? 160 : 260)
                                color: sheet.subjectColor
                            }
                        }
                        // Only a Sequenz has it: made with the first one shown, then kept.
                        Loader {
                            id: asDocument
                            visible: sheetModel.sequenz
                            active: false
                            onVisibleChanged: if (visible) active = true
                            Component.onCompleted: if (visible) active = true
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.topMargin: 36
                            sourceComponent: SheetButton {
                                objectName: "asDocument"
                                glyph: "\ue873"
                                text: "Als Dokument"
                                textShown: !sheet.compact
                                tooltip: sheet.compact ? "Als Dokument" : ""
                                onClicked: sheet.pageModel.openSequenceDocument(sheetModel.openedId)
                            }
                        }
                    }
                    // Lines
                    Item {
                        objectName: "sheetLines"
                        width: parent.width
                        height: sheetModel.lineCount * sheet.lineHeight
                        Repeater {
                            model: sheet.lines
                            delegate: ContentsLine {
                                id: lineItem
                                required property int index
                                // Kept hidden for a longer node shown next.
                                required property bool spare
                                objectName: spare ? "" : "line" + index
                                visible: !spare
                                width: parent.width
                                height: sheet.lineHeight
                                y: index * sheet.lineHeight + (index === sheet.dragFrom ? sheet.dragDy : sheet.shiftOf(index))
                                z: index === sheet.dragFrom ? 2 : 0
                                dragged: index === sheet.dragFrom
                                compact: sheet.compact
                                marginWidth: sheet.marginWidth
                                hoverTint: sheet.lineHoverTint
                                pressTint: sheet.linePressTint
                                menuHoverTint: sheet.menuHoverTint
                                menuPressTint: sheet.menuPressTint
                                numberColor: sheet.numberColor
                                numberFont: sheet.numberFont
                                placementFont: sheet.placementFont
                                ink: sheet.ink
                                mutedInk: sheet.mutedInk
                                faintInk: sheet.faintInk
                                marginInk: sheet.marginInk
                                outline: sheet.outline
                                card: sheet.card
                                Behavior on y { enabled: sheet.dragFrom >= 0 && index !== sheet.dragFrom; NumberAnimation { duration: 120 } }
                                onTapped: sheet.pageModel.open(level, sheetModel.nodeAt(index))
                                onMenuRequested: (button, byClick) => sheet.openLineMenu(lineItem, button, byClick)
                                onMenuChosen: key => { if (!spare) sheet.nodeAction(key, level, sheetModel.nodeAt(index), sheetModel.openedId) }
                                onDragStarted: sceneY => sheet.dragStart(index, sceneY)
                                onDragMoved: sceneY => sheet.dragMove(sceneY)
                                onDragEnded: sheet.dragEnd()
                                onDragCanceled: sheet.dragCancel()
                            }
                        }
                    }
                    // Paste
                    // Made while a clip may go here.
                    Loader {
                        active: sheetModel.pasteOffered
                        visible: active
                        sourceComponent: SheetButton {
                            objectName: "pasteHere"
                            enabled: !sheet.pageModel.pasting
                            width: Math.min(implicitWidth, sheetColumn.width)
                            glyph: "\ue14f"
                            text: sheetModel.pasteLabel
                            spacing: 8
                            onClicked: sheet.pageModel.paste(sheetModel.openedId, sheetModel.openedLevel)
                        }
                    }
                    // Add
                    // By place: the buttons stay from node to node and take the next node's levels; those
                    // a node has no use for wait hidden.
                    Repeater {
                        model: PlacesModel { id: addPlaces; count: sheetModel.addButtons.length; keep: true }
                        delegate: SheetButton {
                            required property int index
                            readonly property var modelData: sheetModel.addButtons[index] || ({ level: "", label: "" })
                            visible: index < addPlaces.count
                            objectName: visible ? "add_" + modelData.level : ""
                            glyph: "\ue145"
                            text: modelData.label
                            color: AppTheme.planner.mutedInk
                            font: sheet.addFont
                            spacing: 8
                            onClicked: sheet.add(modelData.level, sheetModel.openedId, sheetModel.openedLevel)
                        }
                    }
                }
            }

            // Aside (wide)
            Column {
                id: aside
                objectName: "sheetAside"
                visible: sheet.wide
                x: paper.width + 36
                width: 300
                spacing: 28
                // The sheet goes from node to node: without a card the loader takes no room again. The card
                // is made when first shown, then kept with the last plan it showed for the next.
                Loader {
                    id: asideCard
                    width: parent.width
                    height: item && visible ? item.implicitHeight : 0
                    visible: sheet.hasCard && sheet.wide
                    active: false
                    onVisibleChanged: if (visible) active = true
                    Component.onCompleted: if (visible) active = true
                    sourceComponent: CurriculumCard {
                        objectName: asideCard.visible ? "curriculumCard" : ""
                        info: sheet.cardInfo
                        subjectColor: sheet.subjectColor
                        creating: sheet.pageModel.creatingAreas
                        onOpenArea: title => sheet.openArea(title)
                        onCreate: title => sheet.pageModel.createArea(title)
                    }
                }
                StickyNote {
                    id: plannedNote
                    objectName: "plannedNote"
                    visible: sheetModel.plannedNote.length > 0
                    width: parent.width
                    tilt: 1.6
                    tapeColor: AppTheme.planner.weekdayTint(1)
                    Text {
                        width: parent.width
                        // Laid out only while the note shows: most nodes have none.
                        text: plannedNote.visible ? sheetModel.title : ""
                        textFormat: Text.PlainText
                        font: AppTheme.planner.accent(Qt.font({ pixelSize: 17, bold: true }))
                        color: AppTheme.notebook.marginInk
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: sheetModel.plannedNote
                        textFormat: Text.PlainText
                        color: AppTheme.planner.ink
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                    }
                }
                Column {
                    visible: sheetModel.siblings.length > 0
                    width: parent.width
                    spacing: 8
                    Text {
                        text: sheetModel.moreLabel
                        textFormat: Text.PlainText
                        color: AppTheme.planner.mutedInk
                        font: AppTheme.planner.accent(Qt.font({ pixelSize: 15 }))
                    }
                    // By place: the cards stay from node to node and show the next node's siblings; those
                    // a node has no use for wait hidden.
                    Repeater {
                        model: PlacesModel { id: siblingPlaces; count: sheetModel.siblings.length; keep: true }
                        delegate: SiblingCard {
                            required property int index
                            readonly property var modelData: sheetModel.siblings[index] || ({ title: "", count: "", current: false })
                            visible: index < siblingPlaces.count
                            objectName: visible ? "sibling" + index : ""
                            width: 300
                            sibling: modelData
                            onTapped: sheet.pageModel.switchSibling(modelData.node)
                        }
                    }
                }
            }

            // The card below the sheet (not wide)
            Loader {
                id: belowCard
                y: paper.height + 36
                width: layout.width
                height: item && visible ? item.implicitHeight : 0
                visible: sheet.hasCard && !sheet.wide
                active: false
                onVisibleChanged: if (visible) active = true
                Component.onCompleted: if (visible) active = true
                sourceComponent: CurriculumCard {
                    objectName: belowCard.visible ? "curriculumCard" : ""
                    info: sheet.cardInfo
                    subjectColor: sheet.subjectColor
                    creating: sheet.pageModel.creatingAreas
                    onOpenArea: title => sheet.openArea(title)
                    onCreate: title => sheet.pageModel.createArea(title)
                }
            }
        }
    }
}
