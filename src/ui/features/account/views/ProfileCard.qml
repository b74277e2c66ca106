pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Name und Bild": the picture with its buttons, and the display name, saved whenever the field loses
// the focus and when the card goes or hides holding a name the teacher typed. Only typed text is saved:
// the field is filled from the stored name, which may arrive after the card was made.
SettingsSection {
    id: card
    objectName: "profileCard"
    title: "Name und Bild"

    readonly property int maxName: 60
    readonly property bool wide: width - 32 >= 440

    ProfileCardModel {
        id: profile
        // A new stored value replaces the field's text unless the teacher has changed it meanwhile.
        onDelivered: if (!profile.nameEdited && nameField.text !== profile.storedName) nameField.text = profile.storedName
    }

    Component.onCompleted: nameField.text = profile.storedName
    Component.onDestruction: profile.saveName()
    // Leaving the page keeps it alive but hidden, and the field keeps the focus: save what was typed.
    onVisibleChanged: if (!visible) profile.saveName()

    GridLayout {
        width: parent.width
        columns: card.wide ? 2 : 1
        columnSpacing: 24
        rowSpacing: 12

        ColumnLayout {
            objectName: "pictureColumn"
            Layout.alignment: Qt.AlignTop | (card.wide ? Qt.AlignLeft : Qt.AlignHCenter)
            spacing: 8
            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 96
                implicitHeight: 96
                ProfileAvatar {
                    objectName: "profileCardAvatar"
                    anchors.centerIn: parent
                    radiusSize: 48
                }
                BusyIndicator {
                    objectName: "pictureBusy"
                    anchors.fill: parent
                    visible: profile.busy
                    running: visible
                    Material.accent: AppTheme.colors.primary
                }
            }
            Button {
                objectName: "choosePicture"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                font.capitalization: Font.MixedCase
                enabled: !profile.busy
                text: profile.hasPicture ? "Bild ändern" : "Bild wählen"
                onClicked: profile.choosePicture(card)
            }
            Button {
                objectName: "removePicture"
                Layout.alignment: Qt.AlignHCenter
                visible: profile.hasPicture
                flat: true
                font.capitalization: Font.MixedCase
                enabled: !profile.busy
                text: "Bild entfernen"
                onClicked: profile.removePicture()
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: card.wide ? 8 : 0
            spacing: 8

            // At most 60 typed; a longer name that arrives from elsewhere stays whole until edited.
            OutlinedTextField {
                id: nameField
                objectName: "profileName"
                Layout.fillWidth: true
                label: "Anzeigename"
                hint: profile.userLabel
                supportingText: "So nennt dich die App. Ein Kürzel oder Spitzname geht auch."
                maxCount: card.maxName
                limitTyping: true
                backgroundColor: card.color
                onTextEdited: profile.editName(nameField.text)
                onAccepted: card.forceActiveFocus()
            }
            Connections {
                target: nameField.field
                function onActiveFocusChanged() {
                    if (!nameField.field.activeFocus) profile.saveName()
                }
            }
            Label {
                Layout.fillWidth: true
                text: "Name und Bild werden mit deinem Konto abgeglichen und erscheinen auf allen deinen Geräten."
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
