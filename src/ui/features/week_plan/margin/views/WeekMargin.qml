import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// "Kastrino", the notebook margin beside the week: the year plan's tests and events, reminders with
// ticks, periods still to prepare, open material, unfinished periods and the week's break duties, or
// the drawn check mark when everything is prepared. The overlay panel passes a close action.
Rectangle {
    id: margin
    objectName: "weekMargin"
    property var closeAction: null   // a function, only in the overlay panel
    property bool expanded: false
    readonly property WeekMarginModel model: marginModel
    color: "transparent"

    WeekMarginModel {
        id: marginModel
    }

    function leave() {
        if (margin.closeAction) margin.closeAction()
    }
    // Typed text is not lost when the panel closes: it is added as Enter would.
    function flush() {
        field.submit()
    }

    Rectangle {
        width: 2
        height: parent.height
        color: AppTheme.notebook.marginLine
    }

    Item {
        id: head
        x: 16
        width: parent.width - 16 - 4
        height: 48
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Kastrino"
            font.family: AppTheme.planner.accentFamily
            font.pixelSize: 22
            font.bold: true
            color: AppTheme.notebook.marginInk
        }
        ToolButton {
            id: close
            objectName: "weekMarginClose"
            visible: margin.closeAction !== null
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: MaterialIcon {
                text: "close"
                size: 20
                color: AppTheme.planner.mutedInk
            }
            Accessible.name: "Kastrino schließen"
            onClicked: margin.leave()
            AppToolTip {
                visible: close.hovered
                text: "Kastrino schließen"
            }
        }
    }

    Flickable {
        id: list
        objectName: "weekMarginList"
        anchors.top: head.bottom
        anchors.bottom: parent.bottom
        x: 16
        width: parent.width - 16 - 12
        contentHeight: groups.height + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: groups
            width: list.width

            Loader {
                active: marginModel.allDone
                visible: active
                width: parent.width
                sourceComponent: AllDone {
                    reducedMotion: marginModel.reducedMotion
                }
            }

            MarginGroup {
                objectName: "marginTests"
                title: L10n.weekMarginTests
                shown: marginModel.tests.length > 0
                Repeater {
                    model: marginModel.tests
                    delegate: MarginLine {
                        required property var modelData
                        width: groups.width
                        line: modelData
                        tip: "Im Jahresplan öffnen"
                        onTapped: { margin.leave(); marginModel.toYearPlan(modelData.klasseId) }
                    }
                }
            }
            MarginGroup {
                objectName: "marginEvents"
                title: L10n.weekMarginEvents
                shown: marginModel.events.length > 0
                Repeater {
                    model: marginModel.events
                    delegate: MarginLine {
                        required property var modelData
                        width: groups.width
                        line: modelData
                        tip: "Im Jahresplan öffnen"
                        onTapped: { margin.leave(); marginModel.toYearPlan(modelData.klasseId) }
                    }
                }
            }
            MarginGroup {
                objectName: "marginRemember"
                title: L10n.weekMarginRemember
                shown: marginModel.hasPlan
                Repeater {
                    model: marginModel.reminders
                    delegate: ReminderLine {
                        required property var modelData
                        width: groups.width
                        reminder: modelData
                        marginModel: margin.model
                    }
                }
                ReminderField {
                    id: field
                    width: groups.width
                    marginModel: margin.model
                }
            }
            MarginGroup {
                objectName: "marginFree"
                title: L10n.marginNextFree
                shown: marginModel.free.length > 0
                Repeater {
                    model: margin.expanded ? marginModel.free : marginModel.free.slice(0, 5)
                    delegate: MarginLine {
                        required property var modelData
                        width: groups.width
                        line: modelData
                        oneLine: true
                        onTapped: { margin.leave(); marginModel.openEntry(modelData.entryId) }
                    }
                }
                MarginLine {
                    objectName: "marginFreeMore"
                    visible: !margin.expanded && marginModel.free.length > 5
                    width: groups.width
                    plain: marginModel.moreText(marginModel.free.length - 5)
                    onTapped: margin.expanded = true
                }
            }
            MarginGroup {
                objectName: "marginMaterial"
                title: "Material"
                shown: marginModel.materials.length > 0
                MarginLine {
                    visible: marginModel.materials.length >= 5
                    width: groups.width
                    line: ({ leadHtml: marginModel.materialOpenText(marginModel.materials.length), textHtml: "", extraHtml: "" })
                    onTapped: { margin.leave(); marginModel.toMaterial() }
                }
                Repeater {
                    model: marginModel.materials.length < 5 ? marginModel.materials : []
                    delegate: MarginLine {
                        required property var modelData
                        width: groups.width
                        line: modelData
                        oneLine: true
                        onTapped: { margin.leave(); marginModel.toMaterial() }
                    }
                }
            }
            MarginGroup {
                objectName: "marginUnfinished"
                title: L10n.weekMarginUnfinished
                shown: marginModel.unfinished.length > 0
                Repeater {
                    model: marginModel.unfinished
                    delegate: MarginLine {
                        required property var modelData
                        width: groups.width
                        line: modelData
                        oneLine: true
                        onTapped: { margin.leave(); marginModel.openEntry(modelData.entryId) }
                    }
                }
            }
            MarginGroup {
                objectName: "marginDuties"
                title: L10n.weekMarginDuties
                shown: marginModel.hasPlan && marginModel.duties.length > 0
                Repeater {
                    model: marginModel.duties
                    delegate: MarginLine {
                        id: dutyLine
                        required property var modelData
                        objectName: "marginDuty:" + modelData.weekday + ":" + modelData.nachStunde
                        width: groups.width
                        line: modelData
                        tip: "Pausenaufsicht eintragen oder ändern"
                        opacity: modelData.dimmed ? 0.45 : 1
                        onTapped: {
                            const duty = modelData
                            Dialogs.showBreakDutyDialog(dutyLine, duty.place, duty.nachStunde,
                                "Gilt nur für diese Woche. Die feste Aufsicht steht im Stundenplan.", duty.weekday, r => {
                                    if (r === null || r === undefined) return
                                    if (r.ort === null || r.ort === undefined) marginModel.clearDuty(duty.weekday, duty.nachStunde)
                                    else marginModel.setDuty(duty.weekday, duty.nachStunde, r.ort)
                                })
                        }
                    }
                }
            }
        }
    }
}
