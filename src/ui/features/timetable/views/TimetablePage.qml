import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The route "/stundenplan": the weekly timetable template that new weeks are seeded from. App bar with
// the classes, the school year and the page menu; below it the grid, its error or its progress.
Item {
    id: root
    objectName: "timetablePage"

    readonly property TimetablePageModel model: pageModel
    TimetablePageModel {
        id: pageModel
        areaWidth: body.width
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
    }

    ToolBar {
        id: appBar
        objectName: "timetableAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 64
        Material.background: AppTheme.colors.surface
        Material.elevation: 0

        Label {
            objectName: "timetableTitle"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: actions.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "Stundenplan"
            elide: Text.ElideRight
            font.pixelSize: 22
            color: AppTheme.colors.onSurface
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Button {
                id: classesButton
                objectName: "timetableClasses"
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                contentItem: Row {
                    spacing: 8
                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "\ue7ef"
                        size: 20
                        color: AppTheme.colors.primary
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Klassen"
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: AppTheme.colors.primary
                    }
                }
                onClicked: TimetableDialogs.showClassesDialog(root, pageModel.schoolYear)
            }
            SchoolYearPicker {
                anchors.verticalCenter: parent.verticalCenter
                selected: pageModel.schoolYear
                allowAll: true
                onChanged: (year) => pageModel.schoolYear = year
            }
            ToolButton {
                id: more
                objectName: "timetableMore"
                visible: pageModel.menuShown
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 40
                implicitHeight: 40
                contentItem: MaterialIcon {
                    text: "\ue5d4"
                    size: 22
                    color: AppTheme.colors.onSurfaceVariant
                }
                Accessible.name: "Mehr"
                AppToolTip {
                    visible: more.hovered && more.visible && !menu.visible
                    text: "Mehr"
                }
                onClicked: menu.visible ? menu.close() : menu.open()

                Menu {
                    id: menu
                    objectName: "timetableMenu"
                    y: more.height
                    x: more.width - width
                    // Wide enough for its longest entry.
                    width: Math.max(200, weekTypesEntry.implicitWidth, deleteEntry.implicitWidth)
                    // A press on the button itself toggles the menu instead of closing and reopening it.
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    MenuRow {
                        id: weekTypesEntry
                        objectName: "timetableMenuWeekTypes"
                        visible: pageModel.alternates
                        height: visible ? implicitHeight : 0
                        text: "A- und B-Wochen festlegen …"
                        iconGlyph: "\ue8d4"
                        onTriggered: TimetableDialogs.askWeekType(root)
                    }
                    MenuRow {
                        id: deleteEntry
                        objectName: "timetableMenuDelete"
                        text: "Stundenplan löschen"
                        iconGlyph: "\ue872"
                        onTriggered: pageModel.deleteTimetable(root)
                    }
                }
            }
            // Without the menu an 8 wide gap keeps the edge.
            Item {
                visible: !pageModel.menuShown
                width: 8
                height: 1
            }
        }
    }

    Item {
        id: body
        objectName: "timetableBody"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom

        Label {
            objectName: "timetableMessage"
            visible: pageModel.area === TimetablePageModel.Message
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 520)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: pageModel.message
            textFormat: Text.PlainText
            color: AppTheme.colors.onSurface
        }
        BusyIndicator {
            objectName: "timetableLoading"
            visible: pageModel.area === TimetablePageModel.Loading
            running: visible
            anchors.centerIn: parent
        }

        Flickable {
            id: grid
            objectName: "timetableGrid"
            anchors.fill: parent
            visible: pageModel.area === TimetablePageModel.Grid
            clip: true
            contentWidth: Math.max(width, pageModel.columnWidth * pageModel.days + 16)
            contentHeight: gridColumn.y + gridColumn.height + 24
            flickableDirection: pageModel.scrolls ? Flickable.HorizontalAndVerticalFlick : Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: !root.dragging
            ScrollBar.vertical: ScrollBar {}
            ScrollBar.horizontal: ScrollBar {
                policy: pageModel.scrolls ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            Column {
                id: gridColumn
                x: 8
                y: 8
                width: pageModel.columnWidth * pageModel.days
                spacing: 12

                Row {
                    objectName: "timetableHint"
                    x: 8
                    // Within the visible width, also while the grid scrolls sideways.
                    width: Math.min(parent.width, grid.width - 16) - 16
                    spacing: 8
                    MaterialIcon {
                        id: hintIcon
                        text: "\ue88e"
                        size: 16
                        color: AppTheme.planner.mutedInk
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        width: parent.width - hintIcon.width - 8
                        text: "Der Stundenplan ist die Vorlage für neue Wochen: Wer hier steht, steht in jeder neuen Woche."
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: AppTheme.planner.mutedInk
                    }
                }
                Row {
                    Repeater {
                        model: pageModel.columns
                        delegate: TimetableDayColumn {
                            page: pageModel
                            pageItem: root
                        }
                    }
                }
            }
        }
    }

    // True while a card is dragged, so the grid does not scroll under it.
    property bool dragging: false

    // The action sheet of one slot; it names the slot by id, so a rebuilt card does not close it.
    function showActions(slotId) {
        sheetSlot = slotId
        Dialogs.showBottomSheet(root, sheetComponent, 0.9, result => {
            if (result !== null && result !== undefined && result.action !== undefined)
                pageModel.runAction(slotId, result.action, root)
        })
    }
    property string sheetSlot: ""
    Component {
        id: sheetComponent
        SlotActionSheet {
            title: pageModel.sheetTitle(root.sheetSlot)
            entries: pageModel.sheetEntries(root.sheetSlot)
        }
    }

    function editDuty(weekday, afterPeriod, place) {
        Dialogs.showBreakDutyDialog(root, place, afterPeriod,
                                    "Gilt für jede neu angelegte Woche. Einzelne Wochen lassen sich im Wochenplan ändern.",
                                    weekday, result => {
            if (result === null || result === undefined) return
            if (result.ort === null || result.ort === undefined) pageModel.clearDuty(weekday, afterPeriod)
            else pageModel.setDuty(weekday, afterPeriod, result.ort)
        })
    }
}
