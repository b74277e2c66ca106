import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One day of the today pager: the year-plan strip of the week, the day's note, the material checklist,
// the lessons with their breaks and margin marks, and the lessons to mark as not finished; or an
// empty state that leads to the week plan. The pager draws the day's frame beneath it. What a day does
// not show is not built: a day page is built within a frame of the pager's move.
Item {
    id: dayPage
    required property string date
    required property string pageKey
    // Kept out of sight (TodayDayPages): once it has its view, the day stops following its week's stream.
    property bool kept: false
    readonly property TodayDayModel model: dayModel

    TodayDayModel {
        id: dayModel
        date: dayPage.date
        colors: AppTheme.planner
        live: !dayPage.kept || status === "loading"
    }

    // Pulled down at its top, the day's list starts a sync run.
    SyncRefresh {
        anchors.fill: parent
        nestedScroll: false

        Flickable {
            id: list
            objectName: "page-" + dayPage.pageKey
            readonly property TodayDayModel model: dayModel
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(body.implicitHeight + 32, height + 1)  // always scrollable
            boundsBehavior: Flickable.DragOverBounds
            boundsMovement: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick
            clip: true

            Loader {
                anchors.centerIn: parent
                active: dayModel.status === "loading"
                sourceComponent: BusyIndicator { running: true }
            }
            Label {
                objectName: "dayError"
                x: 16
                y: 24
                width: list.width - 32
                visible: dayModel.status === "error"
                text: dayModel.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppTheme.planner.ink
            }

            ColumnLayout {
                id: body
                x: 12
                y: 16
                width: list.width - 24
                spacing: 14
                visible: dayModel.status === "ready"

                YearPlanStrip {
                    Layout.fillWidth: true
                    monday: dayModel.monday
                    visible: !model.empty
                }

                // ---- Note
                Loader {
                    Layout.fillWidth: true
                    active: dayModel.note.length > 0
                    visible: active
                    sourceComponent: Rectangle {
                        objectName: "dayNote"
                        implicitHeight: noteRow.implicitHeight + 20
                        radius: 4
                        color: AppTheme.notebook.stickyPaper
                        BoxShadow { anchors.fill: parent; blur: 8; offsetY: 3; color: AppTheme.notebook.stickyShadow; z: -1 }
                        RowLayout {
                            id: noteRow
                            anchors.fill: parent
                            anchors.margins: 10
                            spacing: 10
                            Label {
                                Layout.alignment: Qt.AlignTop
                                text: "Notiz"
                                font.family: AppTheme.planner.accentFamily
                                font.bold: true
                                color: AppTheme.planner.ink
                            }
                            Label {
                                Layout.fillWidth: true
                                text: dayModel.note
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: AppTheme.planner.ink
                            }
                        }
                    }
                }

                // ---- Empty
                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 24
                    active: dayModel.emptyMessage.length > 0
                    visible: active
                    sourceComponent: ColumnLayout {
                        spacing: 12
                        Label {
                            objectName: "dayEmpty"
                            Layout.fillWidth: true
                            text: dayModel.emptyMessage
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            color: AppTheme.planner.mutedInk
                        }
                        Button {
                            objectName: "dayOpenWeekPlan"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Zum Wochenplan"
                            flat: true
                            background: Rectangle { radius: height / 2; color: "transparent"; border.color: AppTheme.colors.outline; implicitHeight: 40 }
                            onClicked: dayModel.openWeekPlan()
                        }
                    }
                }

                // ---- Before the lessons: the material checklist
                TodayChecklist {
                    Layout.fillWidth: true
                    visible: dayModel.emptyMessage.length === 0 && dayModel.materialRows.count > 0
                    dayModel: dayPage.model
                }

                // ---- The lessons
                TodaySectionHeading {
                    Layout.fillWidth: true
                    visible: dayModel.emptyMessage.length === 0 && dayModel.status === "ready"
                    glyph: "\ue935"
                    title: "Stunden"
                }
                Rectangle {
                    id: sheet
                    objectName: "dayLessons"
                    visible: dayModel.emptyMessage.length === 0 && dayModel.status === "ready"
                    Layout.fillWidth: true
                    implicitHeight: lessonColumn.implicitHeight
                    radius: 6
                    border.color: AppTheme.planner.outline
                    color: Qt.tint(AppTheme.planner.card, Qt.alpha(AppTheme.planner.weekdayTint(dayModel.weekday), 0.35))
                    clip: true
                    Behavior on color { ColorAnimation { duration: 200 } }
                    Column {
                        id: lessonColumn
                        width: parent.width
                        Repeater {
                            model: dayModel.lessonRows
                            delegate: TodayAgendaRow {
                                width: lessonColumn.width
                                onOpened: entryId => dayModel.openLesson(entryId)
                            }
                        }
                    }
                    Rectangle {
                        x: parent.width - 64
                        width: 2
                        height: parent.height
                        color: AppTheme.notebook.marginLine
                    }
                }

                // ---- After the lessons: what is not finished
                Loader {
                    Layout.fillWidth: true
                    active: dayModel.showUnfinished
                    visible: active
                    sourceComponent: ColumnLayout {
                        spacing: 14
                        TodaySectionHeading {
                            Layout.fillWidth: true
                            glyph: "\ue3c9"
                            title: "Nach dem Unterricht"
                        }
                        StickyNote {
                            objectName: "dayUnfinished"
                            Layout.fillWidth: true
                            Layout.topMargin: 12
                            tilt: -0.8
                            Label {
                                width: parent.width
                                text: "Was ist nicht fertig geworden? Ein Tipp merkt die Stunde zum Fortsetzen vor."
                                wrapMode: Text.Wrap
                                color: AppTheme.planner.ink
                            }
                            Flow {
                                width: parent.width
                                spacing: 6
                                Repeater {
                                    model: dayModel.chipRows
                                    delegate: ActionChip {
                                        id: chip
                                        required property var row
                                        objectName: "unfinished-" + row.id
                                        filter: true
                                        selected: row.selected
                                        text: row.label
                                        leading: Rectangle {
                                            visible: !chip.row.selected
                                            width: 10; height: 10; radius: 5
                                            color: chip.row.accent
                                        }
                                        onTapped: dayModel.toggleUnfinished(chip, row.id)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
