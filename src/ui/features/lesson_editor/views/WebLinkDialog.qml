import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// "Link hinzufügen": an address (checked before the dialog closes) and an optional name. While something
// is typed, a tap beside the dialog does not close it.
Dialog {
    id: dialog
    objectName: "webLinkDialog"
    required property var isWebAddress
    property bool invalid: false
    signal submitted(string address, string title)

    function submit() {
        if (!isWebAddress(address.text)) {
            invalid = true
            return
        }
        submitted(address.text, name.text)
        close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: "Link hinzufügen"
    width: Math.min(420 + 48, parent ? parent.width - 24 : 468)
    closePolicy: address.text.length > 0 || name.text.length > 0 ? Popup.CloseOnEscape
                                                                : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: {
        address.text = ""
        name.text = ""
        invalid = false
        address.forceActiveFocus()
    }

    Column {
        width: parent.width
        spacing: 8
        Text { text: "Adresse"; font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
        TextField {
            id: address
            objectName: "webAddress"
            width: parent.width
            placeholderText: "https://…"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText
            onTextEdited: dialog.invalid = false
            onAccepted: dialog.submit()
        }
        Text {
            objectName: "webAddressError"
            visible: dialog.invalid
            text: "Das ist keine Webadresse."
            font.pixelSize: 12
            color: AppTheme.colors.error
        }
        Text { text: "Name (optional)"; font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
        TextField {
            id: name
            objectName: "webName"
            width: parent.width
            onAccepted: dialog.submit()
        }
    }
    footer: DialogButtonBox {
        Button { objectName: "webCancel"; text: "Abbrechen"; flat: true; onClicked: dialog.close() }
        FilledButton { objectName: "webAdd"; text: "Hinzufügen"; onClicked: dialog.submit() }
    }
}
