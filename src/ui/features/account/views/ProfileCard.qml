pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Name und Bild": the picture with its buttons, and the display name, saved whenever the field loses
// the focus and when the card goes holding a changed name.
ProfileSection {
    id: card
    objectName: "profileCard"
    title: "Name und Bild"

    readonly property int maxName: 60
    readonly property bool wide: width - 32 >= 440

    ProfileCardModel {
        id: profile
        // A new stored value replaces the field's text only while the teacher is not typing in it.
        onDelivered: if (!nameField.activeFocus && nameField.text !== profile.storedName) card.showName(profile.storedName)
    }

    function showName(name) {
        nameField.text = name
        nameField.lastText = name
    }

    Component.onCompleted: showName(profile.storedName)
    Component.onDestruction: profile.saveName(nameField.text)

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
            spacing: 4

            Label {
                text: "Anzeigename"
                font.pixelSize: 12
                color: nameField.activeFocus ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
            }
            TextField {
                id: nameField
                objectName: "profileName"
                Layout.fillWidth: true
                placeholderText: profile.userLabel
                EnterKey.type: Qt.EnterKeyDone
                Material.accent: AppTheme.colors.primary
                property string lastText: ""
                // At most 60 typed; a longer name that arrives from elsewhere stays whole until edited.
                onTextEdited: {
                    if (length > card.maxName && length > lastText.length) {
                        const cursor = Math.max(0, cursorPosition - (length - lastText.length))
                        text = lastText
                        cursorPosition = Math.min(cursor, length)
                    }
                    lastText = text
                }
                onAccepted: card.forceActiveFocus()
                onActiveFocusChanged: if (!activeFocus) profile.saveName(text)
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "So nennt dich die App. Ein Kürzel oder Spitzname geht auch."
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
                Label {
                    objectName: "profileNameCounter"
                    Layout.alignment: Qt.AlignTop
                    text: nameField.length + "/" + card.maxName
                    font.pixelSize: 12
                    color: nameField.length > card.maxName ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: "Name und Bild werden mit deinem Konto abgeglichen und erscheinen auf allen deinen Geräten."
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
