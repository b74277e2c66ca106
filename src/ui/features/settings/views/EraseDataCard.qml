import QtQuick
import QtQuick.Controls.Material
import Mirvo

// "Daten auf diesem Gerät": erasing everything here after a confirmation.
Column {
    id: card
    objectName: "eraseDataCard"
    spacing: 0

    readonly property EraseDataCardModel model: cardModel
    EraseDataCardModel {
        id: cardModel
    }

    Label {
        width: parent.width
        text: "Löscht alle Wochenpläne, Stunden, den Stundenplan, die Klassen und die Einstellungen auf diesem Gerät."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors.onSurface
    }
    Item { width: 1; height: 12 }
    ImportMessage {
        objectName: "eraseFailure"
        visible: cardModel.failure.length > 0
        width: parent.width
        text: cardModel.failure
        error: true
    }
    Item { width: 1; height: 8; visible: cardModel.failure.length > 0 }
    OutlinedIconButton {
        objectName: "eraseData"
        text: "Alle Daten auf diesem Gerät löschen"
        glyph: "\ue92b"
        ink: AppTheme.colors.error
        enabled: !cardModel.busy
        leading: cardModel.busy ? ring : null
        onClicked: cardModel.erase(card)
    }
    Component {
        id: ring
        BusyIndicator {
            objectName: "eraseBusy"
            width: 16
            height: 16
            padding: 0
            running: true
            Material.accent: AppTheme.colors.error
        }
    }
}
