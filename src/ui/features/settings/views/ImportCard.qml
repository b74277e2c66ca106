import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Daten aus der alten App": picking the old app's export files, the import's progress and its result.
Column {
    id: card
    objectName: "importCard"
    spacing: 0

    readonly property ImportCardModel model: cardModel
    ImportCardModel {
        id: cardModel
    }

    Label {
        width: parent.width
        text: "Überträgt Klassen, Stunden und Wochenpläne aus der alten Mirvo-App. Wähle dazu collection.json, stundenplan.json und wochenplaene.json aus, bei Bedarf zusammen mit den Hefteinträgen (.rtf)."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors.onSurface
    }
    Item { width: 1; height: 12; visible: cardModel.phase !== "idle" }
    RowLayout {
        objectName: "importRunning"
        visible: cardModel.phase === "running"
        width: parent.width
        spacing: 12
        BusyIndicator {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            padding: 0
            running: parent.visible
            Material.accent: AppTheme.colors.primary
        }
        Label {
            Layout.fillWidth: true
            text: "Import läuft …"
            font.pixelSize: 14
            color: AppTheme.colors.onSurface
        }
    }
    Loader {
        width: parent.width
        active: cardModel.phase === "succeeded"
        visible: active
        sourceComponent: ImportResult {
            width: card.width
            model: cardModel
        }
    }
    ImportMessage {
        objectName: "importMessage"
        visible: cardModel.phase === "failed"
        width: parent.width
        text: cardModel.message
        error: cardModel.error
    }
    Item { width: 1; height: 12; visible: pickButton.visible }
    TonalButton {
        id: pickButton
        objectName: "importPick"
        visible: cardModel.phase === "idle" || cardModel.phase === "failed"
        text: "Dateien auswählen"
        glyph: "\ue2c8"
        onClicked: cardModel.pick(card)
    }
}
