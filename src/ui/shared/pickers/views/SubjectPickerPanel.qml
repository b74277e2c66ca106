import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The subject picker's content: classes with their subjects, the special periods beside them from a
// list width of 560 (below them under it), the paste row first and the hint line last. Closes its
// route with {toLesson} after the model stored the choice; with nothing when dismissed.
Item {
    id: panel
    objectName: "subjectPicker"

    property var host
    required property SubjectPickerModel model
    property bool asPage: true
    // "Stunde wählen" continues in the lesson picker.
    property bool canChooseLesson: true
    readonly property bool split: panel.model.showSpecials && listArea.width >= 560
    readonly property color muted: AppTheme.colors.onSurfaceVariant

    function close(toLesson) {
        if (panel.host) panel.host.pop({toLesson: toLesson})
    }
    function dismiss() {
        if (panel.host) panel.host.pop(null)
    }

    implicitWidth: 480
    implicitHeight: top.implicitHeight + subjectsColumn.implicitHeight + (hint.visible ? hint.implicitHeight + 1 : 0) + 8

    Connections {
        target: panel.model
        function onPicked() { panel.close(false) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title bar (page) or title and subtitle (sheet).
        RowLayout {
            id: top
            Layout.fillWidth: true
            Layout.leftMargin: panel.asPage ? 4 : 24
            Layout.rightMargin: 16
            Layout.topMargin: panel.asPage ? 4 : 0
            Layout.bottomMargin: 8
            spacing: 4
            ToolButton {
                objectName: "subjectPickerClose"
                visible: panel.asPage
                contentItem: MaterialIcon { text: "\ue5cd"; size: 24; color: AppTheme.colors.onSurface }
                onClicked: panel.dismiss()
                AppToolTip { visible: parent.hovered; text: "Schließen" }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    objectName: "subjectPickerTitle"
                    Layout.fillWidth: true
                    text: panel.model.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: panel.asPage ? 20 : 22
                    color: AppTheme.colors.onSurface
                }
                Label {
                    objectName: "subjectPickerSubtitle"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: panel.model.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    color: panel.muted
                }
            }
        }

        Item {
            id: listArea
            objectName: "subjectPickerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: subjectsColumn.implicitHeight

            Flickable {
                id: subjectsFlick
                objectName: "subjectPickerSubjects"
                width: panel.split ? Math.round(listArea.width * 3 / 5) : listArea.width
                height: listArea.height
                contentHeight: subjectsColumn.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: subjectsColumn
                    width: subjectsFlick.width
                    bottomPadding: 8

                    PickerRow {
                        objectName: "subjectPickerPaste"
                        visible: panel.model.hasPaste
                        glyph: "\ue14f"
                        text: panel.model.paste
                        maxLines: 2
                        onTapped: {
                            panel.model.pickPaste()
                            panel.close(false)
                        }
                    }
                    Item {
                        visible: panel.model.loading
                        width: parent.width
                        height: 32 + 32 + 40
                        BusyIndicator { objectName: "subjectPickerBusy"; anchors.centerIn: parent; running: parent.visible }
                    }
                    Label {
                        objectName: "subjectPickerError"
                        visible: panel.model.loadError.length > 0
                        width: parent.width
                        padding: 32
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: panel.model.loadError
                        color: AppTheme.colors.error
                    }
                    Column {
                        objectName: "subjectPickerNoClasses"
                        visible: panel.model.noClasses
                        width: parent.width
                        topPadding: 24
                        bottomPadding: 16
                        spacing: 16
                        Label {
                            width: parent.width
                            leftPadding: 24
                            rightPadding: 24
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: "Für dieses Schuljahr ist noch keine Klasse angelegt."
                            color: panel.muted
                        }
                        GlyphButton {
                            objectName: "subjectPickerAddClass"
                            visible: panel.model.canAddClasses
                            anchors.horizontalCenter: parent.horizontalCenter
                            highlighted: true
                            glyph: "\ue7f0"  // group_add
                            text: "Klasse anlegen"
                            onClicked: TimetableDialogs.showClassesDialog(panel, panel.model.schoolYearText,
                                                                          () => panel.model.reload())
                        }
                    }
                    Repeater {
                        model: panel.model.groups
                        delegate: Column {
                            id: group
                            required property var modelData
                            required property int index
                            width: subjectsColumn.width
                            Label {
                                objectName: "subjectPickerClass" + group.index
                                width: parent.width
                                leftPadding: 24
                                rightPadding: 16
                                topPadding: 12
                                bottomPadding: 4
                                text: group.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                                color: AppTheme.colors.primary
                            }
                            Label {
                                visible: group.modelData.subjects.length === 0
                                width: parent.width
                                leftPadding: 24
                                rightPadding: 16
                                bottomPadding: 8
                                wrapMode: Text.Wrap
                                text: "Noch keine Fächer für diese Klassenstufe."
                                font.pixelSize: 13
                                color: panel.muted
                            }
                            Repeater {
                                model: group.modelData.subjects
                                delegate: PickerRow {
                                    id: subjectRow
                                    required property var modelData
                                    required property int index
                                    objectName: "subjectRow" + group.index + "_" + index
                                    width: subjectsColumn.width
                                    dot: modelData.color
                                    text: modelData.title
                                    trailingText: modelData.grade
                                    onTapped: {
                                        panel.model.pickSubject(group.index, subjectRow.index)
                                        panel.close(false)
                                    }
                                    Button {
                                        objectName: "chooseLesson" + group.index + "_" + subjectRow.index
                                        visible: panel.model.offerLessons && panel.canChooseLesson
                                        flat: false
                                        topInset: 6
                                        bottomInset: 6
                                        leftPadding: 12
                                        rightPadding: 8
                                        implicitHeight: 40
                                        font.pixelSize: 13
                                        font.capitalization: Font.MixedCase
                                        background: Rectangle {
                                            radius: height / 2
                                            color: "transparent"
                                            border.color: AppTheme.colors.outline
                                            y: 6
                                            height: parent.height - 12
                                        }
                                        contentItem: Row {
                                            spacing: 2
                                            Label { text: "Stunde wählen"; font.pixelSize: 13; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                                            MaterialIcon { text: "\ue5cc"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                                        }
                                        onClicked: {
                                            panel.model.pickSubject(group.index, subjectRow.index)
                                            panel.close(true)
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Item {
                        visible: panel.model.noSubjects
                        width: parent.width
                        height: 72
                        GlyphButton {
                            objectName: "subjectPickerToLibrary"
                            anchors.centerIn: parent
                            outlined: true
                            glyph: "\ue865"  // book
                            text: "Zum Unterricht"
                            onClicked: {
                                panel.dismiss()
                                panel.model.openLibrary()
                            }
                        }
                    }
                    Loader {
                        active: panel.model.showSpecials && !panel.split
                        width: parent.width
                        sourceComponent: specials
                    }
                }
            }

            Rectangle {
                visible: panel.split
                x: subjectsFlick.width
                width: 1
                height: listArea.height
                color: AppTheme.colors.outlineVariant
            }
            Flickable {
                id: specialsFlick
                objectName: "subjectPickerSpecialColumn"
                visible: panel.split
                x: subjectsFlick.width + 1
                width: listArea.width - x
                height: listArea.height
                contentHeight: specialsLoader.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Loader {
                    id: specialsLoader
                    active: panel.split
                    width: specialsFlick.width
                    sourceComponent: specials
                }
            }
        }

        Rectangle {
            visible: hint.visible
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppTheme.colors.outlineVariant
        }
        Label {
            id: hint
            objectName: "subjectPickerHint"
            visible: panel.model.offerLessons
            Layout.fillWidth: true
            leftPadding: 24
            rightPadding: 24
            topPadding: 10
            bottomPadding: 12
            wrapMode: Text.Wrap
            text: "Ein Tipp auf ein Fach trägt nur das Fach ein. Die Stunde lässt sich später mit einem Tipp auf den Eintrag wählen."
            font.pixelSize: 12
            color: panel.muted
        }
    }

    Component {
        id: specials
        Column {
            objectName: "subjectPickerSpecials"
            bottomPadding: 8
            Label {
                width: parent.width
                leftPadding: 24
                topPadding: 12
                bottomPadding: 4
                text: "Sonderstunden"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: AppTheme.colors.primary
            }
            Repeater {
                model: panel.model.specials
                delegate: PickerRow {
                    required property var modelData
                    required property int index
                    objectName: "specialRow" + index
                    width: parent ? parent.width : 0
                    dot: modelData.color
                    text: modelData.title
                    onTapped: {
                        panel.model.pickSpecial(index)
                        panel.close(false)
                    }
                }
            }
            PickerRow {
                objectName: "addSpecialPeriod"
                width: parent.width
                glyph: "\ue145"
                glyphSize: 18
                text: "Sonderstunde anlegen"
                onTapped: panel.model.addSpecialPeriod(panel)
            }
        }
    }
}
