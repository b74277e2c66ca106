import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The import page over the whole window: the input view (paste, open a file, the text field, "Prüfen")
// until a file is read, then the review (what comes in, which subject each name means, what cannot be
// taken over, add or replace). Texts from the file are shown as plain text.
Popup {
    id: page
    objectName: "yearPlanImportPage"
    required property Item overlayParent
    required property themeData callerTheme
    required property YearPlanImportModel model
    property var outcome: null
    readonly property int columnWidth: Math.min(720, width - 32)
    readonly property real columnX: Math.max(16, (width - columnWidth) / 2)
    // The field's text is being set from the clipboard or a file: no edit of the teacher's.
    property bool settingText: false

    signal resultReady(var result)

    function finish(value) {
        page.outcome = value === undefined ? null : value
        close()
    }

    parent: overlayParent
    x: 0
    y: 0
    width: overlayParent ? overlayParent.width : 0
    height: overlayParent ? overlayParent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: page.model.busy ? Popup.NoAutoClose : Popup.CloseOnEscape
    Material.theme: callerTheme.dark ? Material.Dark : Material.Light
    Material.primary: callerTheme.colors.primary
    Material.accent: callerTheme.colors.primary
    Material.foreground: callerTheme.colors.onSurface
    Material.background: callerTheme.colors.surface

    onAboutToHide: resultReady(page.outcome)
    // Started once the page is drawn, so the paste of pasteNow never holds up its first frame.
    onOpened: Qt.callLater(page.model.start)
    Component.onCompleted: open()

    Connections {
        target: page.model
        function onFinished(result) { page.finish(result) }
        function onTextReplaced(text) {
            page.settingText = true
            field.text = text
            page.settingText = false
        }
    }

    background: Rectangle { color: page.callerTheme.colors.surface }

    contentItem: Item {
        AppTheme.data: page.callerTheme

        // ---- App bar
        Item {
            id: bar
            width: parent.width
            height: 64
            ToolButton {
                id: closeButton
                objectName: "yearPlanImportClose"
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                enabled: !page.model.busy
                Accessible.name: "Abbrechen"
                contentItem: MaterialIcon {
                    text: "\ue5cd"
                    color: closeButton.enabled ? AppTheme.colors.onSurface : AppTheme.colors.outline
                }
                onClicked: page.model.close()
                AppToolTip { visible: closeButton.hovered; text: "Abbrechen" }
            }
            Label {
                objectName: "yearPlanImportTitle"
                anchors.left: closeButton.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: page.model.pageTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 22
                color: AppTheme.colors.onSurface
            }
        }

        // ---- Input view
        Flickable {
            id: inputView
            objectName: "yearPlanImportInput"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: !page.model.reviewing
            contentHeight: inputColumn.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: inputColumn
                x: page.columnX
                y: 8
                width: page.columnWidth
                spacing: 16

                Label {
                    Layout.fillWidth: true
                    text: "Füge den Jahresplan hier ein, etwa die Antwort einer KI, oder öffne eine Datei. Vor dem Übernehmen siehst du, was hineinkommt."
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: AppTheme.colors.onSurfaceVariant
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    OutlinedIconButtonRow {
                        objectName: "yearPlanImportPaste"
                        text: "Einfügen"
                        glyph: "\ue14f"
                        enabled: !page.model.checking
                        onClicked: page.model.paste()
                    }
                    OutlinedIconButtonRow {
                        objectName: "yearPlanImportOpen"
                        text: "Datei öffnen"
                        glyph: "\ue2c8"
                        enabled: !page.model.checking
                        onClicked: page.model.open()
                    }
                }

                // The field: outlined, its label kept on the outline, 10 to 20 lines, then scrolling inside.
                Item {
                    id: fieldBox
                    Layout.fillWidth: true
                    readonly property real lineHeight: metrics.height
                    Layout.preferredHeight: Math.max(10 * lineHeight, Math.min(20 * lineHeight, field.contentHeight)) + 24 + 8
                    FontMetrics {
                        id: metrics
                        font.family: "monospace"
                        font.pixelSize: 14
                    }
                    Rectangle {
                        anchors.fill: parent
                        anchors.topMargin: 8
                        radius: 4
                        color: "transparent"
                        border.width: field.activeFocus ? 2 : 1
                        border.color: page.model.error.length > 0 ? AppTheme.colors.error
                                    : field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.outline
                    }
                    Rectangle {
                        x: 12
                        y: 8 - height / 2
                        width: fieldLabel.implicitWidth + 8
                        height: fieldLabel.implicitHeight
                        color: page.callerTheme.colors.surface
                        Label {
                            id: fieldLabel
                            anchors.centerIn: parent
                            text: "Jahresplan (JSON)"
                            font.pixelSize: 12
                            color: page.model.error.length > 0 ? AppTheme.colors.error
                                 : field.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                        }
                    }
                    ScrollView {
                        id: fieldScroll
                        anchors.fill: parent
                        anchors.topMargin: 12
                        anchors.bottomMargin: 4
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        clip: true
                        TextArea {
                            id: field
                            objectName: "yearPlanImportField"
                            font.family: "monospace"
                            font.pixelSize: 14
                            wrapMode: TextEdit.WrapAnywhere
                            textFormat: TextEdit.PlainText
                            selectByMouse: true
                            leftPadding: 10
                            rightPadding: 10
                            topPadding: 8
                            bottomPadding: 8
                            background: null
                            color: AppTheme.colors.onSurface
                            selectionColor: AppTheme.colors.primary
                            selectedTextColor: AppTheme.colors.onPrimary
                            Accessible.name: "Jahresplan (JSON)"
                            onTextChanged: if (!page.settingText) page.model.edited()
                        }
                    }
                }
                Label {
                    objectName: "yearPlanImportError"
                    Layout.fillWidth: true
                    Layout.topMargin: -10
                    visible: page.model.error.length > 0
                    text: page.model.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: AppTheme.colors.error
                }
                FilledButton {
                    objectName: "yearPlanImportCheck"
                    Layout.alignment: Qt.AlignRight
                    text: "Prüfen"
                    colors: page.callerTheme.colors
                    font.capitalization: Font.MixedCase
                    enabled: field.text.trim().length > 0 && !page.model.checking
                    onClicked: page.model.check(field.text)
                }
            }
        }

        // ---- Review view: one list whose lines are made only when in view.
        ListView {
            id: review
            objectName: "yearPlanImportReview"
            anchors.top: bar.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: page.model.reviewing
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            model: page.model.rows
            delegate: Loader {
                id: line
                required property string kind
                required property string text
                required property var choice
                required property int number
                x: page.columnX
                width: page.columnWidth
                sourceComponent: kind === "top" ? topLine : kind === "subject" ? subjectLine
                               : kind === "heading" ? headingLine : kind === "problem" ? problemLine : bottomLine

                Component {
                    id: topLine
                    ColumnLayout {
                        spacing: 8
                        Item { Layout.preferredHeight: 4 }
                        ProgressBar {
                            objectName: "yearPlanImportProgress"
                            Layout.fillWidth: true
                            // Until the first result, and thin above the kept result while a new choice is prepared.
                            visible: (!page.model.hasResult && page.model.reviewError.length === 0) || page.model.preparing
                            indeterminate: true
                        }
                        Label {
                            objectName: "yearPlanImportSummary"
                            Layout.fillWidth: true
                            visible: page.model.hasResult
                            text: page.model.summary
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 18
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            objectName: "yearPlanImportLeftOut"
                            Layout.fillWidth: true
                            visible: page.model.leftOut.length > 0
                            text: page.model.leftOut
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        Label {
                            objectName: "yearPlanImportReviewError"
                            Layout.fillWidth: true
                            visible: page.model.reviewError.length > 0
                            text: page.model.reviewError
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            color: AppTheme.colors.error
                        }
                        Repeater {
                            model: page.model.notes
                            delegate: RowLayout {
                                id: note
                                required property string modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 8
                                MaterialIcon {
                                    Layout.alignment: Qt.AlignTop
                                    text: "\ue88e"
                                    size: 16
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                                Label {
                                    objectName: "yearPlanImportNote" + note.index
                                    Layout.fillWidth: true
                                    text: note.modelData
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 13
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                        }
                        Label {
                            Layout.topMargin: 12
                            visible: page.model.subjectCount > 0
                            text: "Fächer"
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: page.model.subjectCount > 0
                            text: "Welches Fach dieser Klasse ist mit dem Namen in der Datei gemeint?"
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
                Component {
                    id: subjectLine
                    RowLayout {
                        id: subjectRow
                        height: 64
                        spacing: 12
                        Label {
                            objectName: "yearPlanImportSubjectName" + line.number
                            Layout.preferredWidth: Math.round(subjectRow.width * 0.35)
                            text: line.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 14
                            color: AppTheme.colors.onSurface
                        }
                        MaterialIcon {
                            text: "\ue5c8"
                            size: 16
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        SubjectDropDown {
                            objectName: "yearPlanImportSubject" + line.number
                            Layout.fillWidth: true
                            enabled: !page.model.busy
                            model: page.model.subjectOptions
                            currentIndex: line.choice
                            onActivated: index => page.model.setChoice(line.number, index)
                        }
                    }
                }
                Component {
                    id: headingLine
                    Item {
                        height: 52
                        Label {
                            x: 0
                            y: 24
                            text: line.text
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.Medium
                            color: AppTheme.colors.onSurface
                        }
                    }
                }
                Component {
                    id: problemLine
                    Item {
                        id: problem
                        height: problemRow.implicitHeight + 6
                        RowLayout {
                            id: problemRow
                            x: 0
                            width: line.width
                            spacing: 8
                            MaterialIcon {
                                Layout.alignment: Qt.AlignTop
                                text: "\ue002"
                                size: 16
                                color: AppTheme.colors.error
                            }
                            Label {
                                objectName: "yearPlanImportProblem" + line.number
                                Layout.fillWidth: true
                                text: line.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 13
                                color: AppTheme.colors.onSurface
                            }
                        }
                    }
                }
                Component {
                    id: bottomLine
                    ColumnLayout {
                        spacing: 0
                        Item { Layout.preferredHeight: 12 }
                        RadioButton {
                            objectName: "yearPlanImportAdd"
                            visible: page.model.hasEntries
                            text: "Zum Plan hinzufügen"
                            checked: !page.model.replace
                            enabled: !page.model.busy
                            onToggled: if (checked) page.model.setReplace(false)
                        }
                        RadioButton {
                            id: replaceRadio
                            objectName: "yearPlanImportReplace"
                            text: "Plan ersetzen"
                            Layout.fillWidth: true
                            visible: page.model.hasEntries
                            checked: page.model.replace
                            enabled: !page.model.busy
                            onToggled: if (checked) page.model.setReplace(true)
                            contentItem: Column {
                                leftPadding: replaceRadio.indicator.width + replaceRadio.spacing
                                Label {
                                    text: replaceRadio.text
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14
                                    color: AppTheme.colors.onSurface
                                }
                                Label {
                                    text: "Die bisherigen Themen, Proben und Termine dieser Klasse werden entfernt."
                                    width: replaceRadio.width - replaceRadio.indicator.width - replaceRadio.spacing - replaceRadio.leftPadding - replaceRadio.rightPadding
                                    wrapMode: Text.Wrap
                                    font.pixelSize: 12
                                    color: AppTheme.colors.onSurfaceVariant
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            Layout.bottomMargin: 24
                            spacing: 8
                            Item { Layout.fillWidth: true }
                            Button {
                                objectName: "yearPlanImportBack"
                                text: "Zurück"
                                flat: true
                                font.capitalization: Font.MixedCase
                                enabled: !page.model.busy
                                onClicked: page.model.back()
                            }
                            FilledButton {
                                objectName: "yearPlanImportApply"
                                text: "Übernehmen"
                                colors: page.callerTheme.colors
                                font.capitalization: Font.MixedCase
                                enabled: page.model.canImport
                                onClicked: page.model.importNow()
                            }
                        }
                    }
                }
            }
        }
    }

    // The choice of a subject row: outlined, "nicht übernehmen" (the first item) in the muted colour.
    component SubjectDropDown: ComboBox {
        id: drop
        implicitHeight: 48
        leftPadding: 16
        rightPadding: 44
        font.pixelSize: 15
        Material.accent: AppTheme.colors.primary
        background: Rectangle {
            radius: 4
            color: "transparent"
            border.width: drop.activeFocus || drop.popup.visible ? 2 : 1
            border.color: drop.activeFocus || drop.popup.visible ? AppTheme.colors.primary
                        : drop.hovered ? AppTheme.colors.onSurface : AppTheme.colors.outline
        }
        contentItem: Label {
            text: drop.displayText
            textFormat: Text.PlainText
            font: drop.font
            color: drop.currentIndex === 0 ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onSurface
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        indicator: MaterialIcon {
            x: drop.width - width - 12
            y: (drop.height - height) / 2
            text: drop.popup.visible ? "\ue5c7" : "\ue5c5"
            color: AppTheme.colors.onSurfaceVariant
        }
        delegate: Component {
            DropDownItem {
                required property var modelData
                dropDown: drop
                objectName: drop.objectName + "_item_" + index
                text: modelData
                font.pixelSize: 15
                Material.foreground: index === 0 ? AppTheme.colors.onSurfaceVariant : AppTheme.colors.onSurface
            }
        }
    }

    // An outlined button with a leading glyph.
    component OutlinedIconButtonRow: Button {
        id: outlined
        property string glyph
        flat: true
        font.capitalization: Font.MixedCase
        leftPadding: 16
        rightPadding: 20
        background: Rectangle {
            implicitHeight: 40
            y: (outlined.height - height) / 2
            height: 40
            radius: 20
            color: outlined.hovered ? Qt.alpha(AppTheme.colors.primary, 0.08) : "transparent"
            border.width: 1
            border.color: outlined.enabled ? AppTheme.colors.outline : AppTheme.colors.outlineVariant
        }
        contentItem: Row {
            spacing: 8
            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                text: outlined.glyph
                size: 18
                color: outlined.enabled ? AppTheme.colors.primary : AppTheme.colors.outline
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: outlined.text
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Medium
                color: outlined.enabled ? AppTheme.colors.primary : AppTheme.colors.outline
            }
        }
    }
}
