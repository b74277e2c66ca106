import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Sicherung": saving all data to a file and restoring it, with the last result's line.
Column {
    id: card
    objectName: "backupCard"
    spacing: 0

    readonly property BackupCardModel model: cardModel
    BackupCardModel {
        id: cardModel
    }

    Label {
        width: parent.width
        text: "Sichert alle Daten in eine Datei. Die Datei enthält auch Schülerbeobachtungen – bewahre sie entsprechend auf."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors.onSurface
    }
    Item { width: 1; height: 12 }
    BusyIndicator {
        objectName: "backupBusy"
        visible: cardModel.busy
        running: visible
        width: 18
        height: 18
        padding: 0
        Material.accent: AppTheme.colors.primary
    }
    ImportMessage {
        objectName: "backupMessage"
        visible: !cardModel.busy && cardModel.message.length > 0
        width: parent.width
        text: cardModel.message
        error: cardModel.failed
    }
    Item { width: 1; height: 12; visible: cardModel.busy || cardModel.message.length > 0 }
    Flow {
        width: parent.width
        spacing: 8
        TonalButton {
            objectName: "backupSave"
            text: "Sicherung speichern"
            glyph: "\ue161"
            enabled: !cardModel.busy
            onClicked: cardModel.exportBackup(card)
        }
        OutlinedIconButton {
            objectName: "backupRestore"
            text: "Sicherung einlesen"
            glyph: "\ue8b3"
            enabled: !cardModel.busy
            onClicked: cardModel.restore(card)
        }
    }
}
