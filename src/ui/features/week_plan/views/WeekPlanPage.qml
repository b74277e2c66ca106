import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The route "/wochenplan": the selected week as one notebook page under its header, with the grid of
// day columns (or the empty week), the sticker layer above the grid and the clipboard strip below.
Item {
    id: page
    objectName: "weekPlanPage"

    readonly property WeekPlanPageModel model: pageModel
    // The margin stands beside the week from a window width of 1360.
    readonly property bool marginFits: (page.Window.window ? page.Window.window.width : page.width) >= 1360
    WeekPlanPageModel {
        id: pageModel
        dismissArea: body
        areaWidth: weekArea.width
        fallbackThemeKey: page.appDark ? "classic-dark" : "classic"
    }
    // The pickers and entry commands behind the page's taps.
    WeekPlanActions {
        page: page
        model: pageModel
    }

    // The week's planner theme; without a week the built-in classic look of the app's mode.
    readonly property bool appDark: page.parent ? page.parent.Material.theme === Material.Dark : false
    // The planner theme's key, also for the overlays that lie outside the page.
    readonly property string plannerKey: pageModel.themeKey
    AppTheme.data: AppTheme.forPlanner(pageModel.themeKey)
    Material.theme: AppTheme.data.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary
    // The window sets these for the app's mode; the page's own theme overrides them too, or its text
    // buttons keep the light ink of the dark app over a light paper.
    Material.background: AppTheme.data.background
    Material.foreground: AppTheme.colors.onSurface

    PlannerPaper {
        anchors.fill: parent
        look: pageModel.paper
    }

    Item {
        id: body
        anchors.fill: parent

        Item {
            id: weekArea
            objectName: "weekArea"
            anchors.left: parent.left
            anchors.right: marginColumn.left
            anchors.top: parent.top
            anchors.bottom: strip.top

            WeekHeader {
                id: header
                objectName: "weekHeader"
                width: parent.width
                onDeleteAsked: page.confirmDelete()
                onAddStickerAsked: stickerTools.add()
                marginButtonShown: pageModel.marginShown && !page.marginFits
                decorated: (pageModel.paper.motifs || []).length > 0
                todoCount: stickerTools.todoCount
                onMarginAsked: marginPanel.open()
            }

            Item {
                id: content
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: header.bottom
                anchors.bottom: parent.bottom

                BusyIndicator {
                    objectName: "weekLoading"
                    anchors.centerIn: parent
                    visible: pageModel.area === WeekPlanPageModel.Loading
                    running: visible
                }
                Text {
                    objectName: "weekMessage"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    visible: pageModel.area === WeekPlanPageModel.Message
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: pageModel.message
                    textFormat: Text.PlainText
                    font.family: "Noto Sans"
                    font.pixelSize: 14
                    color: AppTheme.planner.ink
                }
                Loader {
                    anchors.fill: parent
                    active: pageModel.area === WeekPlanPageModel.Empty
                    sourceComponent: SyncRefresh {
                        EmptyWeek {
                            anchors.fill: parent
                        }
                    }
                }
                // Pulled down at its top, the grid (or a list inside it) starts a sync run.
                SyncRefresh {
                    anchors.fill: parent
                    nestedScroll: true
                    Flickable {
                        id: grid
                        objectName: "weekGrid"
                        anchors.fill: parent
                        // While another week loads the grid keeps its items shown to the scene graph, only
                        // transparent and covered: hiding and showing the whole tree again took longer than
                        // the new week's own changes.
                        visible: pageModel.area === WeekPlanPageModel.Grid || pageModel.area === WeekPlanPageModel.Loading
                        opacity: pageModel.area === WeekPlanPageModel.Grid ? 1 : 0
                        clip: true
                        contentWidth: pageModel.gridWidth + 16
                        contentHeight: Math.max(gridColumn.y + gridColumn.height + 16, height + 1)
                        flickableDirection: pageModel.scrollsHorizontally ? Flickable.HorizontalAndVerticalFlick : Flickable.VerticalFlick
                        // A drag over the top is measured for the pull, while the content itself stays put.
                        boundsBehavior: Flickable.DragOverBounds
                        boundsMovement: Flickable.StopAtBounds
                        ScrollBar.vertical: ScrollBar {}
                        // Shown while the columns are wider than the area: the days past its edge are there.
                        ScrollBar.horizontal: ScrollBar {
                            objectName: "weekGridSideways"
                            policy: pageModel.scrollsHorizontally ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        }
                        onContentYChanged: pageModel.clipTop = Math.max(0, Math.min(contentY, header.height))

                        // Shift and the wheel move the week sideways, as a mouse without a side wheel asks.
                        WheelHandler {
                            target: null
                            enabled: pageModel.scrollsHorizontally
                            acceptedModifiers: Qt.ShiftModifier
                            onWheel: event => {
                                const delta = event.pixelDelta.y !== 0 ? event.pixelDelta.y
                                            : event.pixelDelta.x !== 0 ? event.pixelDelta.x
                                            : (event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x) / 120 * 80
                                grid.contentX = Math.max(0, Math.min(grid.contentWidth - grid.width, grid.contentX - delta))
                            }
                        }

                        Column {
                            id: gridColumn
                            x: 8
                            y: 8
                            width: pageModel.gridWidth
                            spacing: 8
                            HolidayBanner {
                                visible: pageModel.banner !== ""
                                width: parent.width
                                name: pageModel.banner
                            }
                            Item {
                                id: gridItem
                                objectName: "weekGridColumns"
                                width: pageModel.gridWidth
                                height: pageModel.gridHeight
                                TapHandler {
                                    enabled: pageModel.decorating
                                    onTapped: stickerTools.placed.clearSelection()
                                }
                                Row {
                                    enabled: !pageModel.decorating
                                    Repeater {
                                        model: pageModel.columns
                                        delegate: Item {
                                            id: columnBox
                                            required property int weekday
                                            required property string weekdayName
                                            required property string dateText
                                            required property string holidayName
                                            required property bool isHoliday
                                            required property bool isToday
                                            required property string note
                                            required property int daySeed
                                            required property var framesAhead
                                            required property list<string> datesAhead
                                            required property KeyedListModel pieces
                                            width: pageModel.columnWidth
                                            height: pageModel.gridHeight
                                            ColumnMotif {
                                                x: 4
                                                width: parent.width - 8
                                                height: parent.height
                                                visible: pageModel.paper.columnMotif
                                                themeKey: pageModel.themeKey
                                                weekday: columnBox.weekday
                                                cornerRadius: pageModel.paper.squareCorners ? 0 : 18
                                            }
                                            WeekDayColumn {
                                                page: pageModel
                                                weekday: columnBox.weekday
                                                weekdayName: columnBox.weekdayName
                                                dateText: columnBox.dateText
                                                holidayName: columnBox.holidayName
                                                isHoliday: columnBox.isHoliday
                                                isToday: columnBox.isToday
                                                note: columnBox.note
                                                daySeed: columnBox.daySeed
                                                framesAhead: columnBox.framesAhead
                                                datesAhead: columnBox.datesAhead
                                                pieces: columnBox.pieces
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                // What the transparent grid would take while another week loads: pointers, hovers, wheels.
                MouseArea {
                    anchors.fill: parent
                    visible: pageModel.area === WeekPlanPageModel.Loading
                    hoverEnabled: true
                    acceptedButtons: Qt.AllButtons
                    onWheel: wheel => wheel.accepted = true
                }
            }

            // The stickers float over the whole week area and follow the grid by a translation; they
            // are cut off above min(scroll, header height), so they never cover the header once the
            // grid has scrolled by its height.
            Item {
                id: stickerClip
                objectName: "stickerClip"
                visible: pageModel.area === WeekPlanPageModel.Grid
                x: 0
                y: pageModel.clipTop
                width: weekArea.width
                height: weekArea.height - pageModel.clipTop
                clip: true
                Item {
                    id: stickerLayer
                    objectName: "stickerLayer"
                    enabled: pageModel.decorating
                    x: content.x + gridColumn.x + gridItem.x - grid.contentX
                    y: content.y + gridColumn.y + gridItem.y - grid.contentY - pageModel.clipTop
                    width: pageModel.gridWidth
                    height: pageModel.gridHeight
                    Component.onCompleted: pageModel.stickerLayerItem = stickerLayer
                    Repeater {
                        model: pageModel.stickers
                        delegate: PlacedSticker {
                            placed: stickerTools.placed
                            columnWidth: pageModel.columnWidth
                            gridWidth: stickerLayer.width
                            gridHeight: stickerLayer.height
                        }
                    }
                }
            }
            Component.onCompleted: pageModel.areaItem = weekArea
        }

        Loader {
            id: marginColumn
            active: pageModel.marginShown && page.marginFits
            width: active ? 220 : 0
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: strip.top
            sourceComponent: WeekMargin {}
        }

        ClipboardStrip {
            id: strip
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            model: pageModel
        }
    }

    function confirmDelete() {
        Dialogs.showConfirmation(page, L10n.weekDeleteTitle(header.model.week),
                                 "Alle Einträge, Notizen, das Material und die Sticker dieser Woche werden gelöscht. Vorbereitete Stunden und der Stundenplan bleiben erhalten.",
                                 "Löschen", yes => { if (yes) header.model.deleteWeek() })
    }

    WeekStickerTools {
        id: stickerTools
        weekId: pageModel.weekId
        themeKey: page.plannerKey
    }
    WeekMarginPanel {
        id: marginPanel
        themeKey: page.plannerKey
    }
}
