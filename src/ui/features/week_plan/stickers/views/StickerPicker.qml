pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The modal sticker picker over the whole window: a centred panel with section tabs (wide) or an 85 %
// bottom sheet with section chips (below 600), a search, and grids of stickers. A tap chooses a sticker
// for the middle of the week; a drag carries it out over the week and chooses where it is let go. The
// carry is followed by the tiles' own pointer handling: no drop area sees through the modal.
Popup {
    id: picker
    required property StickerPickerModel model
    required property string themeKey   // the caller's planner theme: the overlay lies outside the page
    readonly property var themeData: AppTheme.forPlanner(themeKey)
    signal finished()

    objectName: "stickerPicker"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    background: null
    Material.theme: themeData.dark ? Material.Dark : Material.Light
    Material.primary: themeData.colors.primary
    Material.accent: themeData.colors.primary

    readonly property bool compact: width < 600
    readonly property bool lifted: model.lifted
    property point carryPos: Qt.point(0, 0)
    property int generation: 0
    property string current: ""
    property bool jumping: false

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 180; easing.type: Easing.OutQuad }
    }
    exit: Transition {}

    onAboutToShow: {
        current = model.sections.length > 0 ? model.sections[0].key : ""
        search.text = ""
        list.contentY = 0
    }
    onOpened: content.forceActiveFocus()
    onClosed: picker.finished()

    Connections {
        target: picker.model
        function onChosen() { picker.close() }
    }

    function globalOf(scenePos) {
        return content.mapToGlobal(content.mapFromItem(null, scenePos.x, scenePos.y))
    }
    function lift(key, scenePos, startWidth) {
        const g = globalOf(scenePos)
        carryPos = content.mapFromItem(null, scenePos.x, scenePos.y)
        generation = model.lift(key, g.x, g.y, startWidth)
        carryGrow.restart()
    }
    function carry(scenePos) {
        const g = globalOf(scenePos)
        carryPos = content.mapFromItem(null, scenePos.x, scenePos.y)
        model.moveLift(generation, g.x, g.y)
    }
    function release(scenePos) {
        carry(scenePos)
        model.endLift(generation)
    }
    function jumpTo(key) {
        current = key
        const block = blocks.itemAt(sectionIndex(key))
        if (!block) return
        jumping = true
        jump.to = Math.max(0, Math.min(block.y, list.contentHeight - list.height))
        jump.restart()
    }
    function sectionIndex(key) {
        for (let i = 0; i < model.sections.length; ++i)
            if (model.sections[i].key === key) return i
        return -1
    }
    function followScroll() {
        if (jumping || picker.model.searching) return
        const tops = []
        for (let i = 0; i < blocks.count; ++i) tops.push(blocks.itemAt(i) ? blocks.itemAt(i).y : 1e9)
        const key = model.sectionAt(tops, list.contentY, list.contentHeight - list.height)
        if (key !== "" && key !== current) current = key
    }

    contentItem: Item {
        id: content
        focus: true
        AppTheme.data: AppTheme.forPlanner(picker.themeKey)
        Keys.onEscapePressed: event => {
            event.accepted = true
            if (!picker.model.dismiss()) picker.close()
        }

        // The own barrier: a tap closes without a choice.
        Rectangle {
            objectName: "stickerPickerBarrier"
            anchors.fill: parent
            color: AppTheme.colors.scrim
            opacity: 0.32 * panel.opacity
            MouseArea {
                anchors.fill: parent
                enabled: !picker.lifted
                onClicked: picker.close()
            }
        }

        // The raised panel's shadow (elevation 12), fading with the panel while a sticker is carried.
        BoxShadow {
            objectName: "stickerPickerShadow"
            x: panel.x
            y: panel.y
            width: panel.width
            height: panel.height
            radius: panel.radius
            blur: 18
            offsetY: 6
            color: Qt.rgba(0, 0, 0, 0.3)
            opacity: panel.opacity
        }

        Rectangle {
            id: panel
            objectName: "stickerPickerPanel"
            readonly property real maxW: Math.min(picker.width - 48, 880)
            readonly property real maxH: Math.min(picker.height - 48, 680)
            width: picker.compact ? picker.width : maxW
            height: picker.compact ? picker.height * 0.85 : maxH
            x: (picker.width - width) / 2
            y: picker.compact ? picker.height - height : (picker.height - height) / 2
            radius: picker.compact ? 20 : 16
            // Only the top corners of the sheet are rounded.
            Rectangle {
                visible: picker.compact
                anchors.bottom: parent.bottom
                width: parent.width
                height: 20
                color: parent.color
            }
            color: AppTheme.colors.surface
            opacity: picker.lifted ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 150 } }
            clip: true
            // Clicks inside the panel stay inside.
            MouseArea {
                anchors.fill: parent
                enabled: !picker.lifted
            }

            Column {
                id: top
                width: parent.width
                Item {
                    visible: picker.compact
                    width: parent.width
                    height: 16
                    Rectangle {
                        anchors.centerIn: parent
                        width: 36
                        height: 4
                        radius: 2
                        color: AppTheme.planner.outline
                    }
                }
                Item {
                    width: parent.width
                    height: 60
                    Text {
                        id: title
                        x: 20
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Sticker auswählen"
                        font.family: AppTheme.planner.accentFamily
                        font.pixelSize: 20
                        color: AppTheme.planner.ink
                    }
                    TextField {
                        id: search
                        objectName: "stickerSearch"
                        anchors.right: closeButton.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(80, Math.min(280, parent.width - title.width - 20 - 16 - closeButton.width - 12))
                        placeholderText: "Sticker suchen"
                        leftPadding: 36
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        onTextChanged: picker.model.search = text
                        background: Rectangle {
                            implicitHeight: 40
                            radius: 24
                            color: "transparent"
                            border.width: search.activeFocus ? 2 : 1
                            border.color: search.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
                        }
                        MaterialIcon {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: "search"
                            size: 20
                            color: AppTheme.planner.mutedInk
                        }
                    }
                    ToolButton {
                        id: closeButton
                        objectName: "stickerPickerClose"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: MaterialIcon {
                            text: "close"
                            size: 22
                            color: AppTheme.planner.ink
                        }
                        Accessible.name: "Schließen"
                        onClicked: picker.close()
                        AppToolTip {
                            visible: closeButton.hovered
                            text: "Schließen"
                        }
                    }
                }
                Rectangle {
                    visible: !picker.compact
                    width: parent.width
                    height: 1
                    color: AppTheme.planner.outline
                }
                // Section chips of the sheet.
                ListView {
                    id: chips
                    visible: picker.compact && !picker.model.searching
                    width: parent.width
                    height: visible ? 44 : 0
                    orientation: ListView.Horizontal
                    spacing: 6
                    leftMargin: 12
                    rightMargin: 12
                    clip: true
                    model: picker.model.sections
                    delegate: ChoiceChip {
                        required property var modelData
                        objectName: "stickerChip:" + modelData.key
                        text: modelData.label
                        selected: modelData.key === picker.current
                        leading: SectionIcon { section: modelData }
                        y: (chips.height - height) / 2
                        onTapped: picker.jumpTo(modelData.key)
                    }
                }
            }

            Item {
                id: body
                anchors.top: top.bottom
                anchors.bottom: hint.top
                width: parent.width

                // Section tabs of the wide panel.
                Rectangle {
                    id: tabs
                    visible: !picker.compact && !picker.model.searching
                    width: visible ? 196 : 0
                    height: parent.height
                    color: AppTheme.planner.page
                    Rectangle {
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: AppTheme.planner.outline
                    }
                    Column {
                        y: 8
                        width: parent.width - 1
                        Repeater {
                            model: picker.model.sections
                            delegate: StickerSectionTab {
                                required property var modelData
                                width: parent.width
                                section: modelData
                                selected: modelData.key === picker.current
                                onActivated: picker.jumpTo(modelData.key)
                            }
                        }
                    }
                }

                Item {
                    id: area
                    anchors.left: tabs.right
                    anchors.right: parent.right
                    height: parent.height
                    readonly property real inset: picker.compact ? 12 : 20
                    DottedPaper {
                        anchors.fill: parent
                        color: AppTheme.planner.outline
                    }

                    Flickable {
                        id: list
                        objectName: "stickerSections"
                        anchors.fill: parent
                        visible: !picker.model.searching
                        clip: true
                        contentHeight: sectionColumn.height + 4 + 24
                        boundsBehavior: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        onContentYChanged: picker.followScroll()
                        NumberAnimation {
                            id: jump
                            target: list
                            property: "contentY"
                            duration: 250
                            easing.type: Easing.OutCubic
                            onStopped: picker.jumping = false
                        }
                        Column {
                            id: sectionColumn
                            x: area.inset
                            y: 4
                            width: list.width - 2 * area.inset
                            Repeater {
                                id: blocks
                                model: picker.model.sections
                                delegate: Column {
                                    id: block
                                    required property var modelData
                                    objectName: "stickerSection:" + modelData.key
                                    width: sectionColumn.width
                                    Item { width: 1; height: 14 }
                                    Text {
                                        text: block.modelData.label
                                        textFormat: Text.PlainText
                                        font.family: AppTheme.planner.accentFamily
                                        font.pixelSize: 18
                                        color: AppTheme.planner.ink
                                    }
                                    Item { width: 1; height: 6 }
                                    StickerTileGrid {
                                        width: parent.width
                                        plan: picker.model.grid(block.modelData.key, width, picker.compact)
                                        canCarry: picker.model.canCarry
                                        host: picker
                                    }
                                }
                            }
                        }
                    }

                    Flickable {
                        id: matches
                        objectName: "stickerMatches"
                        anchors.fill: parent
                        visible: picker.model.searching
                        clip: true
                        contentHeight: matchGrid.height + 16 + 24
                        boundsBehavior: Flickable.StopAtBounds
                        StickerTileGrid {
                            id: matchGrid
                            namePrefix: "stickerMatch:"
                            x: area.inset
                            y: 16
                            width: matches.width - 2 * area.inset
                            plan: picker.model.searching ? picker.model.grid("", width, picker.compact) : ({ tiles: [], height: 0 })
                            canCarry: picker.model.canCarry
                            host: picker
                        }
                    }
                    Text {
                        objectName: "stickerNoMatch"
                        anchors.centerIn: parent
                        visible: picker.model.searching && matchGrid.plan.tiles.length === 0
                        text: "Kein Sticker passt dazu."
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        color: AppTheme.planner.mutedInk
                    }
                }
            }

            Text {
                id: hint
                anchors.bottom: parent.bottom
                x: 20
                width: parent.width - 40
                topPadding: 8
                bottomPadding: 12
                wrapMode: Text.Wrap
                text: "Antippen klebt den Sticker in die Mitte der Woche. Gedrückt halten und ziehen klebt ihn genau dorthin, wo er losgelassen wird."
                font.family: "Noto Sans"
                font.pixelSize: 12
                color: AppTheme.planner.mutedInk
            }
        }

        // The carried sticker grows to its size on the week and takes the tilt it will keep.
        NumberAnimation {
            id: carryGrow
            target: carried
            property: "t"
            from: 0
            to: 1
            duration: 180
            easing.type: Easing.OutCubic
        }
        StickerView {
            id: carried
            objectName: "carriedSticker"
            property real t: 0
            readonly property var info: picker.model.lifted ? picker.model.sticker(picker.model.liftedKey) : null
            visible: picker.lifted && info !== null
            enabled: false
            asset: info ? info.asset : ""
            label: info ? info.label : ""
            aspect: info ? info.aspect : 1
            baseWidth: picker.model.startWidth + (picker.model.targetWidth - picker.model.startWidth) * t
            width: baseWidth
            height: baseWidth / Math.max(aspect, 0.01)
            angle: picker.model.liftedTilt * t
            x: picker.carryPos.x - width / 2
            y: picker.carryPos.y - height / 2
            opacity: picker.model.overWeek ? 1 : 0.55
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }
}
