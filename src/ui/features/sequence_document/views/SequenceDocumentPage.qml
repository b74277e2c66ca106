pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The route "sequenz/:sequenzId": a sequence as one notebook sheet, with its field switches and its
// print. The page holds no input of its own, so it guards no way out.
Item {
    id: page
    objectName: "sequenceDocumentPage"
    required property var routeArguments
    property string routeKey: ""
    signal back()

    readonly property SequenceDocumentModel model: pageModel
    SequenceDocumentModel {
        id: pageModel
        sequenzId: page.routeArguments && page.routeArguments["sequenzId"] !== undefined
                   ? String(page.routeArguments["sequenzId"]) : ""
    }

    readonly property bool appDark: page.parent ? page.parent.Material.theme === Material.Dark : false
    AppTheme.data: AppTheme.notebookTheme(appDark)
    Material.theme: AppTheme.data.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary

    readonly property bool wide: width >= 600
    readonly property color subjectColor: pageModel.subjectColor.valid ? pageModel.subjectColor
                                                                           : AppTheme.planner.unnamedSubject

    Rectangle {
        anchors.fill: parent
        color: AppTheme.planner.page
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "sequenceHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 8
            Layout.topMargin: 4
            spacing: 4
            ToolButton {
                id: backButton
                objectName: "sequenceBack"
                contentItem: MaterialIcon { text: "arrow_back"; size: 24; color: AppTheme.planner.ink }
                onClicked: page.back()
                AppToolTip { visible: backButton.hovered; text: "Zurück" }
            }
            Text {
                objectName: "sequenceHeaderText"
                Layout.fillWidth: true
                text: pageModel.header
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppTheme.planner.mutedInk
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 18 }))
            }
            SequenceFieldsMenu {
                visible: pageModel.settingsLoaded
                documentModel: pageModel
            }
            ToolButton {
                id: printButton
                objectName: "sequencePrint"
                enabled: pageModel.hasDocument
                contentItem: MaterialIcon {
                    text: "print"
                    size: 24
                    color: AppTheme.planner.ink
                    opacity: printButton.enabled ? 1 : 0.38
                }
                onClicked: pageModel.printSequence()
                AppToolTip { visible: printButton.hovered; text: "Sequenz drucken" }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "sequenceLoading"
                anchors.centerIn: parent
                visible: !pageModel.loaded && pageModel.errorText.length === 0
                running: visible
            }
            Column {
                objectName: "sequenceLoadError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 520)
                spacing: 8
                visible: !pageModel.loaded && pageModel.errorText.length > 0
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: pageModel.loadFailedText
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    font.bold: true
                    color: AppTheme.planner.ink
                }
                Text {
                    objectName: "sequenceLoadErrorReason"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: pageModel.errorText
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    color: AppTheme.planner.mutedInk
                }
            }
            Text {
                objectName: "sequenceGone"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 520)
                visible: pageModel.loaded && !pageModel.hasDocument
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Diese Sequenz gibt es nicht mehr."
                font.pixelSize: 15
                color: AppTheme.planner.ink
            }
            SequenceSheet {
                anchors.fill: parent
                visible: pageModel.loaded && pageModel.hasDocument
                documentModel: pageModel
                wide: page.wide
                subjectColor: page.subjectColor
            }
        }
    }
}
