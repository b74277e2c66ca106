import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The lesson picker's content: title bar and breadcrumb, the offers, the search and the tree level (or
// the search results), and the slot bar. Closes its route with {done: true} once the model stored the
// result; with nothing when dismissed.
FocusScope {
    id: panel
    objectName: "lessonPicker"

    property var host
    required property LessonPickerModel model
    readonly property color muted: AppTheme.colors.onSurfaceVariant

    function closeIf(done) {
        if (done && panel.host) panel.host.pop({done: true})
    }
    function dismiss() {
        if (panel.host) panel.host.pop(null)
    }

    implicitWidth: 560
    focus: true
    Component.onCompleted: forceActiveFocus()
    // The result rows are made once the picker stands open, so neither its opening nor the first
    // keystroke pays for them.
    readonly property bool settled: panel.host ? panel.host.settled === true : false
    onSettledChanged: if (settled) panel.model.prepareResultSlots()
    Binding {
        target: panel.host
        when: panel.host !== undefined && panel.host !== null
        property: "keepOnBarrierTap"
        value: titleField.text.length > 0
    }
    Shortcut {
        sequences: ["Ctrl+F", "Meta+F"]
        enabled: panel.model.showSearch
        onActivated: searchField.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.topMargin: 4
            spacing: 4
            ToolButton {
                objectName: "lessonPickerClose"
                contentItem: MaterialIcon { text: "\ue5cd"; size: 24; color: AppTheme.colors.onSurface }
                onClicked: panel.dismiss()
                AppToolTip { visible: parent.hovered; text: "Schließen" }
            }
            Label {
                Layout.fillWidth: true
                text: "Stunde auswählen"
                font.pixelSize: 20
                color: AppTheme.colors.onSurface
            }
        }
        ListView {
            id: crumbs
            objectName: "lessonPickerCrumbs"
            visible: panel.model.breadcrumb.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 44
            Layout.leftMargin: 12
            orientation: ListView.Horizontal
            clip: true
            model: panel.model.breadcrumb
            onCountChanged: positionViewAtEnd()
            delegate: Row {
                id: crumb
                required property string modelData
                required property int index
                height: 44
                MaterialIcon {
                    visible: crumb.index > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\ue5cc"
                    size: 16
                    color: panel.muted
                }
                Button {
                    id: crumbButton
                    objectName: "crumb" + crumb.index
                    anchors.verticalCenter: parent.verticalCenter
                    flat: true
                    text: crumb.modelData
                    contentItem: ControlLabel { control: crumbButton; button: true }
                    font.capitalization: Font.MixedCase
                    leftPadding: 8
                    rightPadding: 8
                    onClicked: panel.model.goTo(crumb.index)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                objectName: "lessonPickerOpening"
                anchors.centerIn: parent
                visible: panel.model.opening
                running: visible
            }
            Flickable {
                id: flick
                objectName: "lessonPickerList"
                anchors.fill: parent
                visible: !panel.model.opening
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: body
                    width: flick.width
                    bottomPadding: 12

                    // ---- Offers
                    Loader {
                        width: parent.width
                        active: panel.model.hasOffers
                        sourceComponent: panel.model.offersFolded ? foldedOffers : openOffers
                    }
                    Label {
                        visible: panel.model.hasOffers
                        leftPadding: 24
                        topPadding: 12
                        bottomPadding: 4
                        text: "Aus der Bibliothek"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: AppTheme.colors.primary
                    }

                    // ---- Search
                    TextField {
                        id: searchField
                        objectName: "lessonPickerSearch"
                        visible: panel.model.showSearch
                        x: 16
                        width: parent.width - 32
                        placeholderText: panel.model.searchHint
                        leftPadding: 40
                        rightPadding: clear.visible ? 44 : 12
                        text: panel.model.searchText
                        inputMethodHints: Qt.ImhNoPredictiveText
                        onTextEdited: panel.model.searchText = text
                        MaterialIcon {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: "\ue8b6"
                            size: 20
                            color: panel.muted
                        }
                        ToolButton {
                            id: clear
                            objectName: "lessonPickerSearchClear"
                            visible: searchField.text.length > 0
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            contentItem: MaterialIcon { text: "\ue5cd"; size: 20; color: panel.muted }
                            onClicked: panel.model.searchText = ""
                            AppToolTip { visible: parent.hovered; text: "Suche löschen" }
                        }
                    }
                    Row {
                        visible: panel.model.showScopeChips
                        x: 16
                        topPadding: 8
                        spacing: 8
                        ChoiceChip {
                            objectName: "scopeSubject"
                            text: panel.model.subjectChip
                            selected: !panel.model.searchAll
                            onTapped: panel.model.searchAll = false
                        }
                        ChoiceChip {
                            objectName: "scopeAll"
                            text: panel.model.allChip
                            selected: panel.model.searchAll
                            onTapped: panel.model.searchAll = true
                        }
                    }
                    Item { width: 1; height: 8; visible: panel.model.showSearch }

                    // ---- Search results
                    Item {
                        visible: panel.model.searching && panel.model.resultsLoading && panel.model.error.length === 0
                        width: parent.width
                        height: 104
                        BusyIndicator { anchors.centerIn: parent; running: parent.visible }
                    }
                    Label {
                        objectName: "lessonPickerNothingFound"
                        visible: panel.model.searching && !panel.model.resultsLoading && !panel.model.resultsPending
                                 && panel.model.resultCount === 0 && panel.model.error.length === 0
                        width: parent.width
                        padding: 32
                        horizontalAlignment: Text.AlignHCenter
                        text: "Nichts gefunden."
                        color: panel.muted
                    }
                    Repeater {
                        // Slots of rows that stay while the picker is open: a keystroke fills the rows
                        // already made with its hits. A row is made once it comes near the visible part
                        // of the list and let go once far from it, so only the few rows on screen follow
                        // the typing; it keeps its height meanwhile, so nothing jumps. The first screenful
                        // is made with the slots, before anything is found. A slot reads its row only
                        // while made (through its model object, not as a required property), so a
                        // keystroke refilling every slot converts the rows of the made ones alone.
                        model: panel.model.resultModel
                        delegate: Item {
                            id: result
                            required property var model
                            required property int index
                            // Rows stand below the search field: y 0 means not placed by the column yet.
                            // Near: the row's top within 100 px of the visible part; far: more than half a
                            // view from it (its height is left out: it follows from being made). Both read
                            // y directly: a helper property would be read stale while the column places
                            // the row, and make rows far below for a moment.
                            readonly property bool near: y > 0 && y >= flick.contentY - 100
                                                         && y <= flick.contentY + flick.height + 100
                            readonly property bool far: y > 0 && (y < flick.contentY - flick.height / 2
                                                                  || y > flick.contentY + flick.height * 1.5)
                            property bool made: index * 56 < flick.height
                            property real lastHeight: 76
                            onNearChanged: if (near) made = true
                            onFarChanged: if (far) made = false
                            visible: result.model.shown && panel.model.searching
                            width: body.width
                            height: rowLoader.item ? rowLoader.item.implicitHeight : lastHeight
                            onHeightChanged: if (rowLoader.item) lastHeight = height
                            Loader {
                                id: rowLoader
                                width: parent.width
                                active: result.made
                                sourceComponent: NodeRow {
                                    objectName: "result" + result.index
                                    row: result.model.row
                                    searchResult: true
                                    onTapped: panel.closeIf(panel.model.tapResult(result.index))
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "lessonPickerMore"
                        visible: panel.model.searching && panel.model.moreLine.length > 0
                        width: parent.width
                        padding: 16
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: panel.model.moreLine + ". Gib mehr ein, um die Suche einzugrenzen."
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: panel.muted
                    }

                    // ---- The tree level
                    Label {
                        objectName: "lessonPickerError"
                        visible: panel.model.error.length > 0
                        width: parent.width
                        padding: 32
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: panel.model.error
                        color: AppTheme.colors.error
                    }
                    Item {
                        visible: !panel.model.searching && panel.model.loading && panel.model.error.length === 0
                        width: parent.width
                        height: 104
                        BusyIndicator { objectName: "lessonPickerBusy"; anchors.centerIn: parent; running: parent.visible }
                    }
                    Column {
                        visible: !panel.model.searching && !panel.model.loading
                        width: parent.width
                        PickerRow {
                            objectName: "lessonPickerSubjectOnly"
                            visible: panel.model.subjectOnlyRow
                            width: parent.width
                            glyph: "\ue5ca"
                            text: "Ohne Stunde übernehmen"
                            onTapped: panel.closeIf(panel.model.chooseSubjectOnly())
                        }
                        Column {
                            objectName: "lessonPickerEmpty"
                            visible: panel.model.rows.length === 0
                            width: parent.width
                            padding: 32
                            spacing: 16
                            Label {
                                width: parent.width - 64
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: panel.model.emptyText
                                textFormat: Text.PlainText
                                color: panel.muted
                            }
                            GlyphButton {
                                objectName: "lessonPickerAddClass"
                                visible: panel.model.emptyKind === 0
                                anchors.horizontalCenter: parent.horizontalCenter
                                highlighted: true
                                glyph: "\ue7f0"  // group_add
                                text: "Klasse anlegen"
                                onClicked: TimetableDialogs.showClassesDialog(panel, panel.model.schoolYearText,
                                                                              () => panel.model.reloadLevel())
                            }
                            GlyphButton {
                                objectName: "lessonPickerToLibrary"
                                visible: panel.model.emptyKind === 1
                                anchors.horizontalCenter: parent.horizontalCenter
                                outlined: true
                                glyph: "\ue865"  // book
                                text: "Zum Unterricht"
                                onClicked: {
                                    panel.dismiss()
                                    panel.model.openLibrary()
                                }
                            }
                        }
                        Repeater {
                            model: panel.model.rows
                            delegate: NodeRow {
                                required property var modelData
                                required property int index
                                objectName: "node" + index
                                width: body.width
                                row: modelData
                                onTapped: panel.closeIf(panel.model.tapRow(index))
                            }
                        }
                    }
                }
            }
        }

        // ---- Slot bar
        Rectangle {
            objectName: "slotBar"
            visible: panel.model.slotChips.length > 0 || panel.model.moreActions.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: AppTheme.colors.surfaceContainer
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                Flickable {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: chips.implicitWidth
                    clip: true
                    flickableDirection: Flickable.HorizontalFlick
                    Row {
                        id: chips
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Repeater {
                            model: panel.model.slotChips
                            delegate: ActionChip {
                                required property var modelData
                                objectName: "slotChip" + modelData.index
                                text: modelData.label
                                glyph: modelData.icon
                                filter: modelData.filter
                                selected: modelData.selected
                                reason: modelData.reason
                                onTapped: panel.closeIf(panel.model.tapChip(modelData.index))
                            }
                        }
                    }
                }
                ToolButton {
                    id: moreButton
                    objectName: "slotBarMore"
                    visible: panel.model.moreActions.length > 0
                    contentItem: MaterialIcon { text: "\ue5d3"; size: 22; color: AppTheme.colors.onSurface }
                    onClicked: moreMenu.open()
                    AppToolTip { visible: moreButton.hovered && !moreMenu.visible; text: "Weitere Aktionen" }
                    Menu {
                        id: moreMenu
                        objectName: "slotBarMenu"
                        y: -implicitHeight
                        Repeater {
                            model: panel.model.moreActions
                            delegate: MenuRow {
                                required property var modelData
                                objectName: "moreAction" + modelData.index
                                text: modelData.label
                                iconGlyph: modelData.icon
                                secondLine: modelData.reason
                                enabled: modelData.reason.length === 0
                                onTriggered: panel.closeIf(panel.model.chooseMore(modelData.index))
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- Offers
    Component {
        id: foldedOffers
        Rectangle {
            objectName: "offersFolded"
            width: parent ? parent.width : 0
            implicitHeight: 64
            color: "transparent"
            Rectangle {
                anchors.fill: parent
                anchors.margins: 8
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                radius: 12
                color: AppTheme.colors.secondaryContainer
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { text: "Für diese Stunde"; font.pixelSize: 12; font.weight: Font.DemiBold; color: AppTheme.colors.onSecondaryContainer }
                        Label {
                            Layout.fillWidth: true
                            text: panel.model.foldedLine
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: AppTheme.colors.onSecondaryContainer
                        }
                    }
                    MaterialIcon {
                        text: "\ue5cf"
                        size: 22
                        color: AppTheme.colors.onSecondaryContainer
                        Accessible.name: "Aufklappen"
                    }
                }
                TapHandler { onTapped: panel.model.unfold() }
            }
        }
    }
    Component {
        id: openOffers
        Column {
            objectName: "offersOpen"
            width: parent ? parent.width : 0
            Rectangle {
                visible: panel.model.suggestions.length > 0 || panel.model.topics.length > 0
                x: 16
                width: parent.width - 32
                height: offerColumn.implicitHeight
                radius: 12
                color: AppTheme.colors.secondaryContainer
                Column {
                    id: offerColumn
                    width: parent.width
                    topPadding: 10
                    bottomPadding: 6
                    Label {
                        leftPadding: 16
                        bottomPadding: 4
                        text: "Für diese Stunde"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: AppTheme.colors.onSecondaryContainer
                    }
                    Repeater {
                        model: panel.model.suggestions
                        delegate: OfferRow {
                            required property var modelData
                            required property int index
                            objectName: "suggestion" + index
                            width: offerColumn.width
                            glyph: modelData.icon
                            text: modelData.label
                            detail: modelData.detail
                            isTest: modelData.isTest
                            onTapped: panel.closeIf(panel.model.chooseSuggestion(index))
                        }
                    }
                    Repeater {
                        model: panel.model.topics
                        delegate: OfferRow {
                            required property var modelData
                            required property int index
                            objectName: "topic" + index
                            width: offerColumn.width
                            glyph: "\ue922"
                            text: modelData.title
                            detail: modelData.line
                            chevron: modelData.canOpen
                            enabled: modelData.canOpen
                            onTapped: panel.model.openTopic(index)
                        }
                    }
                }
            }
            Label {
                visible: panel.model.hasTitleAction
                leftPadding: 24
                topPadding: 12
                text: "Selbst schreiben"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.colors.primary
            }
            RowLayout {
                visible: panel.model.hasTitleAction
                x: 24
                width: parent.width - 36
                spacing: 8
                MaterialIcon { text: panel.model.titleIcon; size: 22; color: panel.muted }
                TextField {
                    id: ownTitle
                    objectName: "titleField"
                    Layout.fillWidth: true
                    placeholderText: panel.model.titleHint
                    background: Item {}
                    inputMethodHints: Qt.ImhNone
                    onTextChanged: titleField.text = text
                    onAccepted: panel.closeIf(panel.model.submitTitle(text, false))
                }
                ToolButton {
                    objectName: "titleOnly"
                    enabled: ownTitle.text.trim().length > 0
                    contentItem: MaterialIcon { text: "\ue5ca"; size: 22; color: parent.enabled ? AppTheme.colors.primary : panel.muted }
                    onClicked: panel.closeIf(panel.model.submitTitle(ownTitle.text, false))
                    AppToolTip { visible: parent.hovered; text: "Nur den Titel eintragen" }
                }
                ToolButton {
                    objectName: "titleAndOpen"
                    contentItem: MaterialIcon { text: "\ue5d0"; size: 22; color: AppTheme.colors.onSurface }
                    onClicked: panel.closeIf(panel.model.submitTitle(ownTitle.text, true))
                    AppToolTip { visible: parent.hovered; text: "Ausführlich schreiben" }
                }
            }
        }
    }
    // Mirrors the title field's text (its item lives in a loader) for the barrier rule.
    QtObject {
        id: titleField
        property string text: ""
    }
}
