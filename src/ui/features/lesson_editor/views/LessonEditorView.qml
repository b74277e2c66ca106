import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One opened lesson: header bar, the notebook sheet with its main column and side notes, the format
// strip (floating when wide, docked when narrow) and, narrow, the margin panel. Every view here lives as
// long as the editor state, so a layout change or a field switch loses nothing typed.
Item {
    id: view
    objectName: "lessonEditor"
    required property LessonEditorState editorState
    signal leave()

    readonly property bool wide: width >= 1000
    property Item sideSlot: null

    // What lies below the window's bottom edge as the lesson's texts arrive is laid out after the frame that
    // first shows them: the fields under "Inhalt" once its text reaches past the edge, and (LessonNotes) the
    // notes under the homework or in the closed margin panel. The positions read here can only grow with
    // the arriving texts, so a part found below the edge is below it in that frame too.
    readonly property real fold: flick.contentY + flick.height
    // Whether an item of the main column lies in view, or near enough for what it draws past its edges; one
    // wholly outside is left out of the frame, where it would still cost the renderer its every glyph.
    function inView(item) {
        const top = sheet.y + sheet.topPadding + item.y
        return top - 48 < fold && top + item.height + 48 > flick.contentY
    }
    readonly property bool pastInhalt: sheet.y + sheet.topPadding + inhalt.y + inhalt.editor.parent.y + inhalt.editor.height >= fold

    // Ends editing of a rich field: a press on an empty part of the page.
    function dropFocus() { view.forceActiveFocus() }

    Component.onCompleted: editorState.dialogAnchor = view
    Connections {
        target: view.editorState
        function onDropFocus() { view.dropFocus() }
        function onCloseRequested() { view.leave() }
        function onScrollToSection(section) { Qt.callLater(view.scrollPanelTo, section) }
    }

    function scrollPanelTo(section) {
        const item = notes.section(section)
        if (!item || view.wide) return
        const y = item.mapToItem(panelFlick.contentItem, 0, 0).y
        panelScroll.to = Math.max(0, Math.min(y - 12, panelFlick.contentHeight - panelFlick.height))
        panelScroll.restart()
    }

    component PageRect: Rectangle { color: AppTheme.planner.page }

    // The header bar.
    Rectangle {
        id: header
        objectName: "lessonHeader"
        width: parent.width
        height: 56
        color: AppTheme.planner.page
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 12
            spacing: 4
            ToolButton {
                objectName: "lessonBack"
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { text: "arrow_back"; size: 24; color: AppTheme.planner.ink }
                onClicked: view.leave()
                AppToolTip { visible: parent.hovered; text: "Zurück"; delay: 600 }
            }
            Text {
                objectName: "lessonBreadcrumb"
                Layout.fillWidth: true
                text: view.editorState.breadcrumb
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Noto Sans"
                font.pixelSize: 14
                color: AppTheme.planner.mutedInk
            }
            Text {
                objectName: "lessonUnsaved"
                visible: view.editorState.unsaved
                text: "ungespeichert"
                font.family: "Noto Sans"
                font.pixelSize: 11
                color: AppTheme.planner.faintInk
            }
            ToolButton {
                id: fieldsButton
                objectName: "lessonFields"
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { text: "tune"; size: 22; color: AppTheme.planner.ink }
                // The menus are made on their first use.
                property Menu menu: null
                onClicked: {
                    if (!menu) menu = fieldsMenuComponent.createObject(fieldsButton)
                    menu.visible ? menu.close() : menu.popup(fieldsButton, 0, fieldsButton.height)
                }
                AppToolTip { visible: parent.hovered && !(fieldsButton.menu && fieldsButton.menu.visible); text: "Felder"; delay: 600 }
                Component {
                    id: fieldsMenuComponent
                    Menu {
                        objectName: "lessonFieldsMenu"
                        // A toggle keeps the menu open.
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        Repeater {
                            model: view.editorState.switches
                            delegate: MenuItem {
                                id: fieldSwitch
                                required property var modelData
                                required property int index
                                objectName: "fieldSwitch:" + modelData.label
                                text: modelData.label
                                contentItem: ControlLabel { control: fieldSwitch }
                                checkable: true
                                checked: modelData.on
                                onTriggered: view.editorState.setSwitch(index, checked)
                            }
                        }
                    }
                }
            }
            ToolButton {
                id: actionsButton
                objectName: "lessonActions"
                visible: view.editorState.hasSlot
                enabled: !view.editorState.busy
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { text: "more_vert"; size: 22; color: AppTheme.planner.ink }
                property Menu menu: null
                onClicked: {
                    if (!menu) menu = actionsMenuComponent.createObject(actionsButton)
                    menu.items = view.editorState.entryActions()
                    menu.popup(actionsButton, 0, actionsButton.height)
                }
                AppToolTip { visible: parent.hovered && !(actionsButton.menu && actionsButton.menu.visible); text: "Weitere Aktionen"; delay: 600 }
                Component {
                    id: actionsMenuComponent
                    Menu {
                        id: actionsMenu
                        objectName: "lessonActionsMenu"
                        property var items: []
                        Repeater {
                            model: actionsMenu.items
                            delegate: MenuRow {
                                required property var modelData
                                objectName: "entryAction:" + modelData.action
                                text: modelData.label
                                iconGlyph: modelData.icon
                                onTriggered: view.editorState.runEntryAction(modelData.action)
                            }
                        }
                    }
                }
            }
            FilledButton {
                objectName: "lessonSave"
                text: "Speichern"
                font.capitalization: Font.MixedCase
                focusPolicy: Qt.NoFocus
                enabled: view.editorState.canSave
                onClicked: view.editorState.save()
            }
        }
    }

    Item {
        id: body
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: docked.top
        clip: true

        Flickable {
            id: flick
            objectName: "lessonScroll"
            anchors.fill: parent
            contentWidth: width
            contentHeight: sheetHolder.height + (view.wide ? 112 : 24)
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            // A press on an empty part of the page ends editing of a rich field.
            MouseArea {
                width: flick.contentWidth
                height: flick.contentHeight
                onPressed: mouse => { view.dropFocus(); mouse.accepted = false }
            }

            Item {
                id: sheetHolder
                width: flick.width
                height: sheet.height + (view.wide ? 32 : 12)

                // The page around the sheet, reaching a window's size past it on every side (the body clips
                // it), and not under the sheet's opaque paper: the page behind the sheet would cost a pixel
                // shaded for every pixel of the sheet in every frame. It overlaps the paper's core by a pixel.
                PageRect {
                    x: -body.width
                    y: sheet.y - body.height
                    width: 3 * body.width
                    height: body.height + 6
                }
                PageRect {
                    x: -body.width
                    y: sheet.y + sheet.height - 6
                    width: 3 * body.width
                    height: body.height + 6
                }
                PageRect {
                    x: -body.width
                    y: sheet.y + 6
                    width: body.width + sheet.x + 6
                    height: sheet.height - 12
                }
                PageRect {
                    x: sheet.x + sheet.width - 6
                    y: sheet.y + 6
                    width: 2 * body.width
                    height: sheet.height - 12
                }

                NotebookSheet {
                    id: sheet
                    objectName: "lessonSheet"
                    y: view.wide ? 24 : 8
                    width: view.wide ? Math.min(1180, flick.width - 48) : flick.width - 16
                    x: (flick.width - width) / 2
                    minHeight: body.height - (view.wide ? 52 : 54)
                    holes: view.wide ? 3 : 0
                    margin: view.wide ? 80 : 30
                    leftPadding: view.wide ? 104 : 44
                    rightPadding: view.wide ? 28 : 10
                    topPadding: 32
                    bottomPadding: 32
                    tapeColor: view.editorState.accent
                    sideWidth: view.wide ? 424 : 52
                    sidePadding: view.wide ? 24 : 0
                    side: Component {
                        Item {
                            id: slot
                            implicitHeight: view.wide ? notes.implicitHeight : marks.implicitHeight
                            Component.onCompleted: view.sideSlot = slot
                        }
                    }

                    Column {
                        id: main
                        width: parent.width
                        spacing: 0

                        LessonNotices {
                            width: main.width
                            editorState: view.editorState
                        }
                        LessonMeta {
                            width: main.width
                            editorState: view.editorState
                        }
                        TextEdit {
                            id: title
                            objectName: "lessonTitle"
                            width: main.width
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.PlainText
                            selectByMouse: true
                            readOnly: view.editorState.inputLocked
                            text: view.editorState.title
                            // Material's display medium (45) wide, headline large (32) narrow.
                            font: AppTheme.planner.display(Qt.font({ pixelSize: view.wide ? 45 : 32, weight: Font.Bold }))
                            color: AppTheme.planner.ink
                            // One paragraph: every run of line breaks, typed or pasted, becomes one blank.
                            onTextChanged: {
                                const clean = view.editorState.oneParagraph(text)
                                if (clean !== text) {
                                    const at = cursorPosition
                                    text = clean
                                    cursorPosition = Math.min(at, clean.length)
                                }
                                view.editorState.title = clean
                            }
                            Keys.onReturnPressed: event => { event.accepted = true; view.dropFocus() }
                            Keys.onEnterPressed: event => { event.accepted = true; view.dropFocus() }
                            Text {
                                visible: title.length === 0
                                text: "Titel"
                                font: title.font
                                color: AppTheme.planner.faintInk
                            }
                        }
                        HandUnderline {
                            width: view.wide ? 260 : 180
                            color: view.editorState.accent
                        }
                        Item { width: 1; height: 22 }
                        RuledRichField {
                            id: inhalt
                            width: main.width
                            controller: view.editorState.inhalt
                            editorState: view.editorState
                            heading: "Inhalt"
                            shownFrom: flick.contentY - sheet.y - sheet.topPadding - y
                            shownTo: view.fold - sheet.y - sheet.topPadding - y
                            minLines: view.wide ? 8 : 5
                        }
                        Item { width: 1; height: 22; visible: view.editorState.showDifferentiation }
                        RuledRichField {
                            id: differentiation
                            width: main.width
                            opacity: view.inView(differentiation) ? 1 : 0
                            visible: view.editorState.showDifferentiation
                            height: visible ? implicitHeight : 0
                            controller: view.editorState.differenzierung
                            later: view.pastInhalt
                            editorState: view.editorState
                            heading: "Differenzierung"
                            shownFrom: flick.contentY - sheet.y - sheet.topPadding - y
                            shownTo: view.fold - sheet.y - sheet.topPadding - y
                            minLines: 2
                        }
                        Column {
                            id: fillIns
                            width: main.width
                            opacity: view.inView(fillIns) ? 1 : 0
                            visible: view.editorState.showWarmUp || view.editorState.showPsych
                            height: visible ? implicitHeight : 0
                            spacing: 10
                            topPadding: 24
                            DottedLeader {
                                width: parent.width
                                color: AppTheme.planner.outline
                            }
                            FillInLine {
                                width: parent.width
                                visible: view.editorState.showWarmUp
                                label: "Aufwärmübung"
                                text: view.editorState.warmUp
                                locked: view.editorState.inputLocked
                                onEdited: text => view.editorState.warmUp = text
                            }
                            FillInLine {
                                width: parent.width
                                visible: view.editorState.showPsych
                                label: "Psychomotorik"
                                text: view.editorState.psych
                                locked: view.editorState.inputLocked
                                onEdited: text => view.editorState.psych = text
                            }
                        }
                    }
                }
            }
        }

        // The notes: one instance, in the sheet's side column (wide) or in the margin panel (narrow).
        LessonNotes {
            id: notes
            parent: view.wide ? view.sideSlot : panelColumn
            width: parent ? parent.width : 0
            gap: view.wide ? 30 : 22
            hidden: !view.wide && !view.editorState.marginShown
            room: view.fold - sheet.y - sheet.sidePadding
            shownFrom: view.wide ? flick.contentY - sheet.y - sheet.sidePadding : -Infinity
            shownTo: view.wide ? room : Infinity
            editorState: view.editorState
        }
        MarginMarks {
            id: marks
            parent: view.wide ? hiddenMarks : view.sideSlot
            width: parent ? parent.width : 0
            editorState: view.editorState
        }
        Item {
            id: hiddenMarks
            visible: false
        }

        // Floating strip of the wide layout.
        FormatStrip {
            id: floatingStrip
            visible: view.wide
            inLayout: view.wide
            floating: true
            controller: view.editorState.focused
            label: view.editorState.focusedLabel
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property bool shown: view.editorState.stripShown
            y: parent.height - height - 24 + (shown ? 0 : 1.6 * height)
            opacity: shown ? 1 : 0
            enabled: shown
            Behavior on opacity { NumberAnimation { duration: 180 } }
            Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
        }

        // The margin panel of the narrow layout, with its scrim.
        Rectangle {
            id: scrim
            objectName: "marginScrim"
            anchors.fill: parent
            visible: !view.wide && opacity > 0
            color: Qt.rgba(0, 0, 0, 0x47 / 255)
            opacity: view.editorState.marginOpen ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
            MouseArea {
                anchors.fill: parent
                enabled: view.editorState.marginOpen
                onClicked: view.editorState.closeMargin()
            }
        }
        Rectangle {
            id: panel
            objectName: "marginPanel"
            width: Math.min(parent.width * 0.88, 420)
            height: parent.height
            visible: !view.wide && view.editorState.marginShown
            x: parent.width - (view.editorState.marginOpen ? width : -0.05 * width)
            color: AppTheme.planner.card
            Behavior on x {
                NumberAnimation {
                    duration: 240
                    easing.type: Easing.OutCubic
                    onRunningChanged: if (!running) view.editorState.marginSlideEnded()
                }
            }
            Rectangle { width: 1; height: parent.height; color: AppTheme.planner.outline }
            Rectangle { x: 14; width: 2; height: parent.height; color: AppTheme.notebook.marginLine }
            Item {
                id: panelHeader
                x: 24
                width: parent.width - 32
                height: 52
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Kastrino"
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 24, bold: true }))
                    color: AppTheme.notebook.marginInk
                }
                ToolButton {
                    objectName: "marginClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    contentItem: MaterialIcon { text: "close"; size: 22; color: AppTheme.planner.ink }
                    onClicked: view.editorState.closeMargin()
                    AppToolTip { visible: parent.hovered; text: "Kastrino schließen"; delay: 600 }
                }
            }
            Flickable {
                id: panelFlick
                anchors.top: panelHeader.bottom
                anchors.bottom: parent.bottom
                x: 24
                width: parent.width - 36
                contentHeight: panelColumn.height + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                NumberAnimation on contentY {
                    id: panelScroll
                    running: false
                    duration: 300
                    easing.type: Easing.OutCubic
                }
                Column {
                    id: panelColumn
                    width: panelFlick.width
                }
            }
        }
    }

    // Docked strip of the narrow layout.
    Item {
        id: docked
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: !view.wide && view.editorState.stripShown ? 52 : 0
        clip: true
        Behavior on height { NumberAnimation { duration: 180 } }
        FormatStrip {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 52
            visible: !view.wide
            inLayout: !view.wide
            floating: false
            controller: view.editorState.focused
            label: view.editorState.focusedLabel
        }
    }
}
