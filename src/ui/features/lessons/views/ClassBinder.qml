import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The binder while nothing is opened: one tab per grade, the subjects of the selected one as cards.
Item {
    id: binder
    objectName: "classBinder"
    required property LessonsPageModel pageModel
    signal addFach(int grade)
    signal nodeAction(string key, string level, var node)

    readonly property ClassBinderModel model: binderModel

    function addStufe() {
        LibraryDialogs.open(binder, "StufeDialog", { pageModel: binder.pageModel },
                            grade => { if (grade !== null && grade !== undefined) binderModel.addStufe(grade) })
    }

    // Made only while it turns: a binder opens on the last answers, mostly without it.
    Loader {
        anchors.centerIn: parent
        active: !binderModel.tabsLoaded && binderModel.loadError.length === 0
        sourceComponent: BusyIndicator { running: true }
    }
    Text {
        objectName: "binderError"
        anchors.centerIn: parent
        width: parent.width - 48
        visible: binderModel.loadError.length > 0 && !binderModel.cardsLoaded
        text: binderModel.loadError
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppTheme.planner.ink
        MouseArea { anchors.fill: parent; onClicked: binderModel.load() }
    }

    Flickable {
        id: scroller
        objectName: "binderScroll"
        anchors.fill: parent
        visible: binderModel.tabsLoaded
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 24
            width: scroller.width - 48
            topPadding: 8

            // The tab strip
            Flickable {
                width: parent.width
                height: 60
                contentWidth: tabRow.width + 40
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Row {
                    id: tabRow
                    x: 20
                    height: 60
                    spacing: 4
                    Repeater {
                        model: binderModel.tabs
                        delegate: StufeTab {
                            required property var modelData
                            objectName: "stufeTab" + modelData.grade
                            grade: modelData.grade
                            label: modelData.label
                            tint: AppTheme.planner.weekdayTint(modelData.tint)
                            selected: binderModel.selected === modelData.grade
                            onTapped: binder.pageModel.chooseStufe(modelData.grade)
                        }
                    }
                    AddStufeTab {
                        onTapped: binder.addStufe()
                    }
                }
            }

            // The binder's page
            Item {
                width: parent.width
                height: Math.max(cards.height + 56, 240)
                // The paper with its shadow; the top left corner is the tab's: nearly square.
                ShadowedPaper {
                    anchors.fill: parent
                    radius: 18
                    color: AppTheme.planner.card
                    borderColor: AppTheme.planner.outline
                    borderWidth: 1
                    shadowColor: AppTheme.notebook.sheetShadow
                    shadowSpread: 10
                    shadowOffsetY: 6
                    squareTopLeft: true
                }

                Loader {
                    anchors.centerIn: parent
                    active: !binderModel.cardsLoaded
                    sourceComponent: BusyIndicator { running: true }
                }

                Grid {
                    id: cards
                    objectName: "binderCards"
                    x: 28
                    y: 36
                    width: parent.width - 56
                    columns: binderModel.columns
                    columnSpacing: 28
                    rowSpacing: 36
                    visible: binderModel.cardsLoaded
                    Repeater {
                        model: binderModel.cards
                        delegate: BinderSubjectCard {
                            required property var modelData
                            required property int index
                            objectName: "subjectCard" + index
                            width: binderModel.cardWidth
                            card: modelData
                            onTapped: binder.pageModel.openSubject(binderModel.selected, modelData.node)
                            onMenuChosen: key => {
                                if (key === "earlier") binderModel.moveFach(modelData.node.id, -1)
                                else if (key === "later") binderModel.moveFach(modelData.node.id, 1)
                                else binder.nodeAction(key, "fach", modelData.node)
                            }
                        }
                    }
                    AddSubjectCard {
                        objectName: "addSubjectCard"
                        width: binderModel.cardWidth
                        onTapped: binder.addFach(binderModel.selected)
                    }
                }
            }
        }
    }

    // Declared last, so it completes first: it shows the last answers before the busy indicators' loaders
    // complete, and they make nothing.
    ClassBinderModel {
        id: binderModel
        page: binder.pageModel
        width: Math.max(0, binder.width - 48 - 56)
    }
}
