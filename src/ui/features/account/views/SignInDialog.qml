pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// Signing in or creating an account, with the methods the account service offers. Closes with true
// after a success, false for "Abbrechen" or a dismissal. The password lives only in the two fields,
// which are emptied when the dialog closes.
AppDialog {
    id: dialog
    objectName: "signInDialog"
    outcome: false
    title: signIn.registerMode ? "Konto erstellen" : "Anmelden"
    // Typed text survives a stray click beside the dialog.
    keepOnOutsideTap: email.text.length > 0 || password.text.length > 0 || repetition.text.length > 0
    height: Math.min(implicitHeight, (overlayParent ? overlayParent.height : 800) - 48)

    readonly property bool busy: signIn.busy !== SignInDialogModel.NotBusy
    readonly property bool ready: signIn.newPasswordReady(password.text, repetition.text)

    SignInDialogModel {
        id: signIn
        onSucceeded: dialog.finish(true)
    }

    function submit() {
        signIn.submitEmail(email.text, password.text, repetition.text)
    }

    onAboutToHide: {
        signIn.dismiss()
        password.text = ""
        repetition.text = ""
    }
    onOpened: if (signIn.offersEmail) email.forceActiveFocus()

    Flickable {
        id: scroller
        objectName: "signInScroll"
        // 360 wide, narrower where the window leaves no 24 beside the dialog.
        implicitWidth: width
        implicitHeight: column.implicitHeight
        width: Math.min(360, (dialog.overlayParent ? dialog.overlayParent.width : 456) - 48 - dialog.leftPadding - dialog.rightPadding)
        height: Math.min(column.implicitHeight, dialog.availableHeight)
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        AppTheme.data: dialog.callerTheme

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 0

            Button {
                objectName: "signInGoogle"
                visible: signIn.offersGoogle
                enabled: !dialog.busy
                Layout.fillWidth: true
                flat: false
                highlighted: false
                Material.background: "transparent"
                Material.elevation: 0
                font.capitalization: Font.MixedCase
                text: "Mit Google anmelden"
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    Item {
                        implicitWidth: 20
                        implicitHeight: 20
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            visible: signIn.busy === SignInDialogModel.BusyGoogle
                            running: visible
                        }
                        MaterialIcon {
                            anchors.centerIn: parent
                            visible: signIn.busy !== SignInDialogModel.BusyGoogle
                            size: 20
                            text: "\ue853"
                            color: AppTheme.colors.primary
                        }
                    }
                    Label {
                        text: "Mit Google anmelden"
                        color: AppTheme.colors.primary
                        font.pixelSize: 14
                    }
                    Item { Layout.fillWidth: true }
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: "transparent"
                    border.color: AppTheme.colors.outline
                }
                onClicked: signIn.signInWithGoogle()
            }
            Button {
                objectName: "signInApple"
                visible: signIn.offersApple
                enabled: !dialog.busy
                Layout.fillWidth: true
                Layout.topMargin: 8
                font.capitalization: Font.MixedCase
                text: "Mit Apple anmelden"
                flat: true
                onClicked: signIn.signInWithApple()
            }
            Label {
                objectName: "signInBrowserHint"
                visible: signIn.busy === SignInDialogModel.BusyGoogle || signIn.busy === SignInDialogModel.BusyApple
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: "Bitte schließe die Anmeldung im Browser ab."
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
            RowLayout {
                objectName: "signInDivider"
                visible: signIn.offersGoogle || signIn.offersApple
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 8
                spacing: 12
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
                Label { text: "oder"; font.pixelSize: 12; color: AppTheme.colors.onSurfaceVariant }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.colors.outlineVariant }
            }

            // The e-mail form.
            ColumnLayout {
                visible: signIn.offersEmail
                Layout.fillWidth: true
                spacing: 4

                TextField {
                    id: email
                    objectName: "signInEmail"
                    Layout.fillWidth: true
                    enabled: !dialog.busy
                    placeholderText: "E-Mail-Adresse"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    EnterKey.type: Qt.EnterKeyNext
                    onAccepted: password.forceActiveFocus()
                    Material.accent: AppTheme.colors.primary
                }
                TextField {
                    id: password
                    objectName: "signInPassword"
                    Layout.fillWidth: true
                    enabled: !dialog.busy
                    placeholderText: "Passwort"
                    echoMode: signIn.passwordShown ? TextInput.Normal : TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhHiddenText
                    rightPadding: 48
                    EnterKey.type: signIn.registerMode ? Qt.EnterKeyNext : Qt.EnterKeyGo
                    onAccepted: signIn.registerMode ? repetition.forceActiveFocus() : dialog.submit()
                    Material.accent: AppTheme.colors.primary
                    ToolButton {
                        id: eye
                        objectName: "signInEye"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        contentItem: MaterialIcon {
                            text: signIn.passwordShown ? "\ue8f5" : "\ue8f4"
                            color: AppTheme.colors.onSurfaceVariant
                        }
                        onClicked: signIn.togglePasswordShown()
                        AppToolTip {
                            objectName: "signInEyeTip"
                            visible: eye.hovered
                            text: signIn.passwordShown ? "Passwort verbergen" : "Passwort anzeigen"
                        }
                    }
                }
                // The rules of a new password.
                ColumnLayout {
                    objectName: "passwordRules"
                    visible: signIn.registerMode
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 4
                    Repeater {
                        model: signIn.ruleLabels
                        delegate: RowLayout {
                            id: rule
                            required property string modelData
                            required property int index
                            readonly property bool met: dialogModelRules.met[index] === true
                            objectName: "passwordRule" + index
                            spacing: 8
                            Rectangle {
                                implicitWidth: 16
                                implicitHeight: 16
                                radius: 8
                                color: rule.met ? AppTheme.colors.primary : "transparent"
                                border.width: rule.met ? 0 : 1.5
                                border.color: AppTheme.colors.onSurfaceVariant
                                MaterialIcon {
                                    anchors.centerIn: parent
                                    visible: rule.met
                                    size: 12
                                    text: "\ue5ca"
                                    color: AppTheme.colors.onPrimary
                                }
                            }
                            Label {
                                text: rule.modelData
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: rule.met ? AppTheme.colors.primary : AppTheme.colors.onSurfaceVariant
                            }
                        }
                    }
                    QtObject {
                        id: dialogModelRules
                        readonly property var met: signIn.rulesMet(password.text)
                    }
                }
                TextField {
                    id: repetition
                    objectName: "signInRepetition"
                    visible: signIn.registerMode
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    enabled: !dialog.busy
                    placeholderText: "Passwort wiederholen"
                    echoMode: signIn.passwordShown ? TextInput.Normal : TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhHiddenText
                    EnterKey.type: Qt.EnterKeyGo
                    onAccepted: dialog.submit()
                    Material.accent: AppTheme.colors.primary
                }
                Label {
                    objectName: "signInMismatch"
                    visible: signIn.registerMode && repetition.text.length > 0 && repetition.text !== password.text
                    Layout.fillWidth: true
                    text: "Die Passwörter stimmen nicht überein."
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppTheme.colors.error
                }
                Label {
                    objectName: "signInMessage"
                    visible: signIn.message.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: signIn.message
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: signIn.messageIsError ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
                }
                FilledButton {
                    id: submitButton
                    objectName: "signInSubmit"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    colors: dialog.callerTheme.colors
                    font.capitalization: Font.MixedCase
                    enabled: !dialog.busy && (!signIn.registerMode || dialog.ready)
                    text: signIn.registerMode ? "Konto erstellen" : "Anmelden"
                    contentItem: Item {
                        implicitWidth: submitLabel.implicitWidth
                        implicitHeight: submitLabel.implicitHeight
                        Label {
                            id: submitLabel
                            anchors.centerIn: parent
                            visible: signIn.busy !== SignInDialogModel.BusyEmail
                            text: submitButton.text
                            textFormat: Text.PlainText
                            font: submitButton.font
                            color: submitButton.enabled ? AppTheme.colors.onPrimary : AppTheme.colors.onSurfaceVariant
                        }
                        BusyIndicator {
                            objectName: "signInSubmitBusy"
                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            visible: signIn.busy === SignInDialogModel.BusyEmail
                            running: visible
                            Material.accent: AppTheme.colors.onPrimary
                        }
                    }
                    onClicked: dialog.submit()
                }
                Button {
                    objectName: "signInForgot"
                    visible: !signIn.registerMode
                    enabled: !dialog.busy
                    flat: true
                    font.capitalization: Font.MixedCase
                    text: "Passwort vergessen?"
                    onClicked: signIn.resetPassword(email.text)
                }
                Button {
                    objectName: "signInSwitchMode"
                    enabled: !dialog.busy
                    flat: true
                    font.capitalization: Font.MixedCase
                    text: signIn.registerMode ? "Schon ein Konto? Anmelden" : "Noch kein Konto? Konto erstellen"
                    onClicked: {
                        signIn.switchMode()
                        repetition.text = ""
                    }
                }
            }
            // Without the e-mail form only the message stands here, always as an error.
            Label {
                objectName: "signInMessageAlone"
                visible: !signIn.offersEmail && signIn.message.length > 0
                Layout.fillWidth: true
                text: signIn.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppTheme.colors.error
            }
            Label {
                objectName: "signInPrivacy"
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: "Mit einem Konto werden deine Wochenpläne, Stunden und Einstellungen bei Google Firebase auf Servern in Frankfurt gespeichert. Zugriff hast nur du; der Entwickler nur, wenn er einen von dir gemeldeten Fehler beheben muss. Schülerbeobachtungen bleiben auf deinem Gerät. Dein Konto kannst du jederzeit im Profil löschen."
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors.onSurfaceVariant
            }
            LegalLinks {
                Layout.fillWidth: true
                Layout.topMargin: 4
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "signInCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(false)
        }
    }
    onRejected: dialog.outcome = false
}
