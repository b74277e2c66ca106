pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The account: sign-in, the signed-in address and its confirmation, the sync status, signing out and
// deleting the account.
ColumnLayout {
    id: card
    objectName: "accountCard"
    spacing: 8

    AccountCardModel {
        id: account
    }
    SyncStatusModel {
        id: sync
    }

    readonly property string privacyNote: "Mit einem Konto werden deine Wochenpläne, Stunden und Einstellungen bei Google Firebase auf Servern in Frankfurt gespeichert. Zugriff hast nur du; der Entwickler nur, wenn er einen von dir gemeldeten Fehler beheben muss. Schülerbeobachtungen bleiben auf deinem Gerät. Dein Konto kannst du jederzeit im Profil löschen."

    // No sign-in method here.
    Label {
        objectName: "accountUnavailable"
        visible: !account.available
        Layout.fillWidth: true
        text: "Die Anmeldung ist auf diesem Gerät nicht verfügbar. Mirvo arbeitet hier nur mit den Daten auf diesem Gerät."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors.onSurface
    }

    // Signed out.
    ColumnLayout {
        objectName: "accountSignedOut"
        visible: account.available && !account.signedIn
        Layout.fillWidth: true
        spacing: 8
        Label {
            Layout.fillWidth: true
            text: "Mit einem Konto werden deine Daten zwischen deinen Geräten abgeglichen. Ohne Konto bleiben sie auf diesem Gerät."
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppTheme.colors.onSurface
        }
        Label {
            Layout.fillWidth: true
            text: card.privacyNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppTheme.colors.onSurfaceVariant
        }
        LegalLinks {
            Layout.fillWidth: true
        }
        FilledButton {
            id: signInButton
            objectName: "accountSignIn"
            font.capitalization: Font.MixedCase
            text: "Anmelden"
            icon.source: ""
            contentItem: RowLayout {
                spacing: 8
                MaterialIcon {
                    text: "\uea77"
                    size: 18
                    color: AppTheme.colors.onPrimary
                }
                Label {
                    text: signInButton.text
                    textFormat: Text.PlainText
                    font: signInButton.font
                    color: AppTheme.colors.onPrimary
                }
            }
            onClicked: account.signIn(card)
        }
    }

    // Signed in.
    ColumnLayout {
        objectName: "accountSignedIn"
        visible: account.available && account.signedIn
        Layout.fillWidth: true
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            MaterialIcon {
                text: "\ue0be"
                color: AppTheme.colors.onSurfaceVariant
            }
            Label {
                objectName: "accountAddress"
                Layout.fillWidth: true
                text: account.account
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                color: AppTheme.colors.onSurface
            }
        }

        ColumnLayout {
            objectName: "accountUnconfirmed"
            visible: account.unconfirmed
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: "E-Mail-Adresse noch nicht bestätigt"
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppTheme.colors.error
            }
            // One below the other: a Flow here kept stale positions after the column was shown.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Button {
                    id: checkButton
                    objectName: "accountCheckConfirmation"
                    flat: true
                    font.capitalization: Font.MixedCase
                    enabled: !account.checking
                    text: "Bestätigung prüfen"
                    onClicked: account.refresh()
                }
                Button {
                    id: resendButton
                    objectName: "accountResendConfirmation"
                    flat: true
                    font.capitalization: Font.MixedCase
                    text: "Bestätigungs-E-Mail erneut senden"
                    onClicked: account.resendConfirmation()
                }
            }
        }

        // The sync status line.
        ColumnLayout {
            objectName: "syncStatusLine"
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "syncWaitingForConfirmation"
                visible: sync.phase === SyncStatusModel.WaitingForConfirmation
                Layout.fillWidth: true
                text: "Der Abgleich beginnt, sobald die E-Mail-Adresse bestätigt ist."
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
            RowLayout {
                visible: sync.phase === SyncStatusModel.Idle || sync.phase === SyncStatusModel.Syncing
                         || sync.phase === SyncStatusModel.Failed
                Layout.fillWidth: true
                spacing: 8
                BusyIndicator {
                    visible: sync.syncing
                    running: visible
                    implicitWidth: 20
                    implicitHeight: 20
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    Material.accent: AppTheme.colors.primary
                }
                Label {
                    objectName: "syncStatusText"
                    Layout.fillWidth: true
                    text: sync.summary
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: sync.failed ? 14 : 12
                    color: sync.failed ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                }
            }
            Button {
                id: syncNowButton
                objectName: "syncNowButton"
                visible: sync.phase === SyncStatusModel.Idle || sync.phase === SyncStatusModel.Failed
                flat: true
                font.capitalization: Font.MixedCase
                text: "Jetzt abgleichen"
                contentItem: RowLayout {
                    spacing: 8
                    MaterialIcon {
                        text: "\ue627"
                        size: 18
                        color: AppTheme.colors.primary
                    }
                    Label {
                        text: syncNowButton.text
                        textFormat: Text.PlainText
                        font: syncNowButton.font
                        color: AppTheme.colors.primary
                    }
                }
                onClicked: sync.syncNow()
            }
            Label {
                objectName: "syncOtherAccount"
                visible: sync.phase === SyncStatusModel.OtherAccount
                Layout.fillWidth: true
                text: "Auf diesem Gerät liegen die Daten eines anderen Kontos. Sie werden nicht in dieses Konto übernommen, und es wird nichts abgeglichen."
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppTheme.colors.error
            }
            Button {
                id: forgetButton
                objectName: "syncForgetDevice"
                visible: sync.phase === SyncStatusModel.OtherAccount
                font.capitalization: Font.MixedCase
                flat: true
                text: "Daten von diesem Gerät entfernen"
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: "transparent"
                    border.color: AppTheme.colors.outline
                }
                contentItem: RowLayout {
                    spacing: 8
                    MaterialIcon {
                        text: "\ue16c"
                        size: 18
                        color: AppTheme.colors.primary
                    }
                    Label {
                        text: forgetButton.text
                        textFormat: Text.PlainText
                        font: forgetButton.font
                        color: AppTheme.colors.primary
                    }
                }
                onClicked: account.confirmForget(card)
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            Button {
                id: signOutButton
                objectName: "accountSignOut"
                enabled: !account.deleting
                flat: true
                font.capitalization: Font.MixedCase
                text: "Abmelden"
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: "transparent"
                    border.color: AppTheme.colors.outline
                    opacity: signOutButton.enabled ? 1 : 0.38
                }
                contentItem: RowLayout {
                    spacing: 8
                    opacity: signOutButton.enabled ? 1 : 0.38
                    MaterialIcon {
                        text: "\ue9ba"
                        size: 18
                        color: AppTheme.colors.primary
                    }
                    Label {
                        text: signOutButton.text
                        textFormat: Text.PlainText
                        font: signOutButton.font
                        color: AppTheme.colors.primary
                    }
                }
                onClicked: account.signOut()
            }
            Button {
                id: deleteButton
                objectName: "accountDelete"
                enabled: !account.deleting
                flat: true
                font.capitalization: Font.MixedCase
                text: "Konto löschen"
                contentItem: RowLayout {
                    spacing: 8
                    opacity: deleteButton.enabled || account.deleting ? 1 : 0.38
                    Item {
                        implicitWidth: 18
                        implicitHeight: 18
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: !account.deleting
                            text: "\uef66"
                            size: 18
                            color: AppTheme.colors.error
                        }
                        BusyIndicator {
                            objectName: "accountDeleteBusy"
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            visible: account.deleting
                            running: visible
                            Material.accent: AppTheme.colors.error
                        }
                    }
                    Label {
                        text: deleteButton.text
                        textFormat: Text.PlainText
                        font: deleteButton.font
                        color: AppTheme.colors.error
                    }
                }
                onClicked: account.deleteAccount(card)
            }
        }
    }
}
