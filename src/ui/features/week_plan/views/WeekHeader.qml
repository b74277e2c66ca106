import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The top of the week area: month and week label, paging, and the week's actions. Wide it is a
// centred toolbar; below 600 inside its padding the actions and paging wrap under the heading.
Item {
    id: header
    readonly property WeekHeaderModel model: headerModel
    property bool marginButtonShown: false
    // The theme puts pictures in the page's corners: the heading's lines get a backing of the page's
    // colour, so the pictures do not run through them.
    property bool decorated: false
    property int todoCount: 0
    signal deleteAsked()
    signal addStickerAsked()
    signal marginAsked()

    WeekHeaderModel {
        id: headerModel
    }

    readonly property bool narrow: width - 32 < 600
    implicitHeight: (narrow ? narrowColumn.implicitHeight : toolbar.implicitHeight) + 20

    component HeaderIconButton: ToolButton {
        id: btn
        property string icon_
        property string tip
        objectName: ""
        implicitWidth: 40
        implicitHeight: 40
        contentItem: MaterialIcon {
            text: btn.icon_
            size: 22
            color: btn.enabled ? AppTheme.planner.ink : AppTheme.planner.faintInk
        }
        Accessible.name: tip
        AppToolTip {
            visible: btn.hovered && btn.tip !== ""
            text: btn.tip
        }
    }
    component TonalPageButton: RoundButton {
        id: page
        property string icon_
        property string tip
        implicitWidth: 40
        implicitHeight: 40
        flat: true
        background: Rectangle {
            radius: 20
            color: page.hovered ? Qt.darker(AppTheme.colors.secondaryContainer, 1.05) : AppTheme.colors.secondaryContainer
        }
        contentItem: MaterialIcon {
            text: page.icon_
            size: 22
            color: AppTheme.colors.onSecondaryContainer
        }
        Accessible.name: tip
        AppToolTip {
            visible: page.hovered
            text: page.tip
        }
    }

    Component {
        id: heading
        Item {
            implicitWidth: Math.max(monthText.implicitWidth, lineText.implicitWidth)
            implicitHeight: monthText.height + lineText.height
            Rectangle {
                objectName: "weekHeadingBacking"
                visible: header.decorated
                x: -8
                y: -4
                width: Math.min(parent.width, parent.implicitWidth) + 16
                height: parent.height + 8
                radius: 10
                color: Qt.rgba(AppTheme.planner.page.r, AppTheme.planner.page.g, AppTheme.planner.page.b, 0.88)
            }
            WeekLabel {
                id: monthText
                objectName: "weekMonthSpan"
                inAtlas: false  // shown over the empty week too, which draws nothing else from the atlas
                width: parent.width
                text: header.model.monthSpan
                elide: true
                font: AppTheme.planner.display(Qt.font({ pixelSize: 28 }))
                color: AppTheme.planner.ink
            }
            WeekLabel {
                id: lineText
                objectName: "weekLine"
                inAtlas: false  // shown over the empty week too, which draws nothing else from the atlas
                y: monthText.height
                width: parent.width
                text: header.narrow ? header.model.weekLineNarrow : header.model.weekLine
                elide: true
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
                color: AppTheme.planner.mutedInk
            }
        }
    }

    Component {
        id: displayMenuComponent
        DisplayMenu {
            objectName: "weekShowMoreMenu"
            title: "Anzeigen"
            model: header.model
        }
    }

    Component {
        id: paging
        Row {
            spacing: 4
            HeaderIconButton {
                objectName: "weekToday"
                visible: header.narrow
                icon_: "today"
                tip: "Heute"
                onClicked: header.model.goToToday()
            }
            TonalPageButton {
                objectName: "weekPrevious"
                icon_: "chevron_left"
                tip: "Vorherige Woche"
                onClicked: header.model.previous()
            }
            Button {
                objectName: "weekTodayText"
                visible: !header.narrow
                flat: true
                text: "Heute"
                anchors.verticalCenter: parent.verticalCenter
                onClicked: header.model.goToToday()
            }
            TonalPageButton {
                objectName: "weekNext"
                icon_: "chevron_right"
                tip: "Nächste Woche"
                onClicked: header.model.next()
            }
        }
    }

    Component {
        id: actions
        Row {
            spacing: 0
            // Decorate mode
            ToolButton {
                id: themeButton
                objectName: "weekThemeButton"
                visible: header.model.decorating && header.model.hasWeek
                implicitWidth: 40
                contentItem: MaterialIcon {
                    text: "palette"
                    size: 22
                    color: AppTheme.planner.ink
                }
                AppToolTip {
                    visible: themeButton.hovered
                    text: "Gestaltung dieser Woche"
                }
                // Made when first opened: at rest the page shows none of its menus.
                property Menu madeMenu: null
                onClicked: {
                    if (!themeButton.madeMenu)
                        themeButton.madeMenu = themeMenuComponent.createObject(themeButton)
                    themeButton.madeMenu.opened ? themeButton.madeMenu.close() : themeButton.madeMenu.open()
                }
                Component {
                    id: themeMenuComponent
                    Menu {
                        objectName: "weekThemeMenu"
                        y: themeButton.height
                        Repeater {
                            model: header.model.themes
                            delegate: MenuItem {
                                id: themeItem
                                required property var modelData
                                objectName: "weekTheme:" + modelData.key
                                highlighted: modelData.key === header.model.themeKey
                                contentItem: Row {
                                    spacing: 10
                                    Rectangle {
                                        width: 16
                                        height: 16
                                        radius: 4
                                        color: themeItem.modelData.swatch
                                        border.width: 1
                                        border.color: themeItem.modelData.outline
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Text {
                                        text: themeItem.modelData.name
                                        textFormat: Text.PlainText
                                        color: AppTheme.colors.onSurface
                                        font.family: "Noto Sans"
                                        font.pixelSize: 14
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                }
                                onTriggered: header.model.setTheme(modelData.key)
                            }
                        }
                    }
                }
            }
            HeaderIconButton {
                objectName: "weekAddSticker"
                visible: header.model.decorating
                enabled: header.model.hasWeek
                icon_: "add_reaction"
                tip: "Sticker hinzufügen"
                onClicked: header.addStickerAsked()
            }
            Item {
                visible: header.model.decorating && !header.narrow
                width: 4
                height: 1
            }
            FilledButton {
                objectName: "weekDone"
                visible: header.model.decorating && !header.narrow
                text: "Fertig"
                onClicked: header.model.setDecorating(false)
            }
            HeaderIconButton {
                objectName: "weekDoneIcon"
                visible: header.model.decorating && header.narrow
                icon_: "check"
                tip: "Fertig"
                onClicked: header.model.setDecorating(false)
            }
            // Planning mode
            Button {
                id: decorateButton
                objectName: "weekDecorate"
                visible: !header.model.decorating && !header.narrow
                enabled: header.model.hasWeek
                flat: true
                text: "Gestalten"
                icon.source: ""
                leftPadding: 12
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Row {
                    spacing: 8
                    MaterialIcon {
                        objectName: "weekDecorateGlyph"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "brush"
                        size: 18
                        color: AppTheme.colors.primary
                        opacity: decorateButton.enabled ? 1 : 0.38
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: decorateButton.text
                        textFormat: Text.PlainText
                        font: decorateButton.font
                        color: AppTheme.colors.primary
                        opacity: decorateButton.enabled ? 1 : 0.38
                    }
                }
                onClicked: header.model.setDecorating(true)
            }
            HeaderIconButton {
                objectName: "weekDecorateIcon"
                visible: !header.model.decorating && header.narrow
                enabled: header.model.hasWeek
                icon_: "brush"
                tip: "Gestalten"
                onClicked: header.model.setDecorating(true)
            }
            HeaderIconButton {
                id: showButton
                objectName: "weekShow"
                visible: !header.model.decorating && !header.narrow && header.model.settingsLoaded
                icon_: "visibility"
                tip: "Anzeigen"
                // Made when first opened: at rest the page shows none of its menus.
                property Menu madeMenu: null
                onClicked: {
                    if (!showButton.madeMenu)
                        showButton.madeMenu = showMenuComponent.createObject(showButton)
                    showButton.madeMenu.visible ? showButton.madeMenu.close() : showButton.madeMenu.open()
                }
                Component {
                    id: showMenuComponent
                    DisplayMenu {
                        objectName: "weekShowMenu"
                        y: showButton.height
                        model: header.model
                    }
                }
            }
            MarginButton {
                visible: !header.model.decorating && header.marginButtonShown
                count: header.todoCount
                onClicked: header.marginAsked()
            }
            HeaderIconButton {
                objectName: "weekPrint"
                visible: !header.model.decorating
                icon_: "print"
                tip: "Wochenplan drucken"
                onClicked: header.model.printWeek(header)
            }
            HeaderIconButton {
                id: moreButton
                objectName: "weekMore"
                visible: !header.model.decorating && header.model.hasWeek
                icon_: "more_vert"
                tip: "Mehr"
                // Made when first opened: at rest the page shows none of its menus.
                property Menu madeMenu: null
                onClicked: {
                    if (!moreButton.madeMenu)
                        moreButton.madeMenu = moreMenuComponent.createObject(moreButton)
                    moreButton.madeMenu.visible ? moreButton.madeMenu.close() : moreButton.madeMenu.open()
                }
                Component {
                    id: moreMenuComponent
                    Menu {
                        id: moreMenu
                        objectName: "weekMoreMenu"
                        y: moreButton.height
                        // The narrow header has no room for the eye button: "Anzeigen" is a submenu here, once
                        // the settings it switches have loaded (they may arrive after the header was built).
                        readonly property bool displayShown: header.narrow && header.model.settingsLoaded
                        property DisplayMenu display: null
                        function placeDisplay() {
                            const placed = moreMenu.display !== null && moreMenu.menuAt(0) === moreMenu.display
                            if (displayShown && !placed) {
                                if (!moreMenu.display) moreMenu.display = displayMenuComponent.createObject(moreMenu)
                                moreMenu.insertMenu(0, moreMenu.display)
                            } else if (!displayShown && placed) {
                                moreMenu.takeMenu(0)
                            }
                        }
                        onDisplayShownChanged: placeDisplay()
                        Component.onCompleted: placeDisplay()
                        // The submenu's row, with the eye the wide header's button shows.
                        delegate: MenuRow {
                            objectName: subMenu ? "weekShowMore" : ""
                            iconGlyph: subMenu ? "visibility" : ""
                        }
                        MenuRow {
                            objectName: "weekDelete"
                            text: "Wochenplan löschen"
                            iconGlyph: "delete"
                            onTriggered: header.deleteAsked()
                        }
                    }
                }
            }
        }
    }

    CentredToolbar {
        id: toolbar
        objectName: "weekToolbar"
        visible: !header.narrow
        x: 16
        y: 12
        width: header.width - 32
        gap: 16
        leading: headingLoader
        middle: pagingLoader
        trailing: actionsLoader
        Loader {
            id: headingLoader
            active: !header.narrow
            sourceComponent: heading
        }
        Loader {
            id: pagingLoader
            active: !header.narrow
            sourceComponent: paging
        }
        Loader {
            id: actionsLoader
            active: !header.narrow
            sourceComponent: actions
        }
    }

    Column {
        id: narrowColumn
        visible: header.narrow
        x: 16
        y: 12
        width: header.width - 32
        spacing: 8
        Loader {
            width: parent.width
            active: header.narrow
            sourceComponent: heading
        }
        Flow {
            width: parent.width
            layoutDirection: Qt.RightToLeft
            spacing: 4
            Loader {
                active: header.narrow
                sourceComponent: paging
            }
            Loader {
                active: header.narrow
                sourceComponent: actions
            }
        }
    }
}
