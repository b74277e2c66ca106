pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The guide for having a chat assistant write the exchange file. The program only copies the template
// to the clipboard; the teacher takes it to an assistant and brings the answer back the same way.
AppDialog {
    id: dialog
    objectName: "yearPlanAiGuide"
    required property AiGuideModel model

    width: Math.min((overlayParent ? overlayParent.width : 528) - 48, 480 + 48)
    header: Column {
        topPadding: 24
        spacing: 12
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\ue65f"
            size: 24
            color: dialog.callerTheme.colors.secondary
        }
        Label {
            width: dialog.width
            horizontalAlignment: Text.AlignHCenter
            text: "Mit einer KI importieren"
            font.pixelSize: 24
            wrapMode: Text.Wrap
            color: dialog.callerTheme.colors.onSurface
        }
    }

    Flickable {
        id: scroller
        width: parent.width
        implicitHeight: Math.min(steps.implicitHeight, (dialog.overlayParent ? dialog.overlayParent.height : 700) - 220)
        height: implicitHeight
        contentHeight: steps.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: steps
            width: scroller.width
            spacing: 14
            AppTheme.data: dialog.callerTheme

            Label {
                Layout.fillWidth: true
                text: "Hast du deinen Jahresplan schon als Word-, Excel-, PowerPoint- oder PDF-Datei? Eine KI kann ihn in das Format der App bringen, und du übernimmst das Ergebnis hier."
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: dialog.callerTheme.colors.onSurfaceVariant
            }
            Step {
                number: 1
                text: dialog.model.stepOne
                TonalButton {
                    objectName: "yearPlanAiCopy"
                    text: dialog.model.copied ? "Kopiert" : "Vorlage kopieren"
                    glyph: dialog.model.copied ? "\ue5ca" : "\ue14d"
                    enabled: !dialog.model.copying
                    onClicked: dialog.model.copy()
                }
            }
            Step {
                number: 2
                text: "Füge sie in eine KI ein, etwa ChatGPT, Copilot oder Gemini, und häng deinen Jahresplan an: als Datei oder als eingefügten Text."
            }
            Step {
                number: 3
                text: "Kopiere die Antwort der KI."
            }
            Step {
                number: 4
                text: "Tippe auf „Antwort importieren“. Vor dem Übernehmen siehst du, was hineinkommt, und danach lässt sich alles mit „Rückgängig“ zurücknehmen."
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                MaterialIcon {
                    Layout.alignment: Qt.AlignTop
                    text: "\uf0dc"
                    size: 16
                    color: dialog.callerTheme.colors.onSurfaceVariant
                }
                Label {
                    Layout.fillWidth: true
                    text: "Dein Plan geht dabei an den Anbieter der KI. Schreib keine Namen von Schule, Lehrkräften und Schülern hinein."
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: dialog.callerTheme.colors.onSurfaceVariant
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "yearPlanAiClose"
            text: "Schließen"
            flat: true
            onClicked: dialog.finish(false)
        }
        FilledButton {
            objectName: "yearPlanAiImport"
            text: "Antwort importieren"
            colors: dialog.callerTheme.colors
            icon.source: ""
            onClicked: dialog.finish(true)
            contentItem: Row {
                spacing: 8
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "\uf090"
                    size: 18
                    color: dialog.callerTheme.colors.onPrimary
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Antwort importieren"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: dialog.callerTheme.colors.onPrimary
                }
            }
        }
    }

    // A numbered step: the number in a small filled circle, the text beside it, an optional button below.
    component Step: RowLayout {
        id: step
        property int number
        property string text
        default property alias below: extra.data
        Layout.fillWidth: true
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            width: 24
            height: 24
            radius: 12
            color: dialog.callerTheme.colors.primaryContainer
            Label {
                anchors.centerIn: parent
                text: step.number
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.bold: true
                color: dialog.callerTheme.colors.onPrimaryContainer
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "yearPlanAiStep" + step.number
                Layout.fillWidth: true
                text: step.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: dialog.callerTheme.colors.onSurface
            }
            Item {
                id: extra
                Layout.preferredHeight: childrenRect.height
                Layout.preferredWidth: childrenRect.width
                visible: children.length > 0
            }
        }
    }
}
