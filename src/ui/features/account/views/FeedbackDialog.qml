pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A message to the developer: one check when the dialog opens, then the form. While a message is on
// its way the dialog stays; a failed send keeps the typed text and says why under the form.
AppDialog {
    id: dialog
    objectName: "feedbackDialog"
    title: "Feedback senden"
    width: Math.min((overlayParent ? overlayParent.width : 528) - 48, 480 + 48)
    height: Math.min(implicitHeight, (overlayParent ? overlayParent.height : 800) - 48)
    keepOnOutsideTap: messageField.length > 0
    closePolicy: feedback.sending ? Popup.NoAutoClose
               : keepOnOutsideTap ? Popup.CloseOnEscape : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    FeedbackDialogModel {
        id: feedback
        onSent: dialog.finish(true)
        onChanged: if (messageField.text !== feedback.message) messageField.text = feedback.message
    }

    onAboutToHide: feedback.dismiss()

    Item {
        implicitWidth: 480
        // The ring's room while checking.
        implicitHeight: feedback.state === FeedbackDialogModel.Open ? form.implicitHeight
                      : feedback.state === FeedbackDialogModel.Checking ? 64 : other.implicitHeight
        width: parent.width
        height: Math.min(implicitHeight, dialog.availableHeight)
        AppTheme.data: dialog.callerTheme

        BusyIndicator {
            objectName: "feedbackChecking"
            anchors.centerIn: parent
            visible: feedback.state === FeedbackDialogModel.Checking
            running: visible
            Material.accent: AppTheme.colors.primary
        }
        Label {
            id: other
            objectName: "feedbackStateText"
            width: parent.width
            visible: feedback.state !== FeedbackDialogModel.Open && feedback.state !== FeedbackDialogModel.Checking
            text: feedback.stateText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: AppTheme.colors.onSurface
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            visible: feedback.state === FeedbackDialogModel.Open
            contentHeight: form.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: form
                width: scroller.width
                spacing: 0

                TextArea {
                    id: messageField
                    objectName: "feedbackMessage"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(Math.max(contentHeight, 5 * 20), 10 * 20) + topPadding + bottomPadding
                    enabled: !feedback.sending
                    wrapMode: TextEdit.Wrap
                    font.pixelSize: 14
                    Material.accent: AppTheme.colors.primary
                    onTextChanged: feedback.setMessage(text)

                    // The hint in place of Qt's placeholder, which keeps to one line and cuts the rest.
                    Text {
                        objectName: "feedbackHint"
                        x: messageField.leftPadding
                        y: messageField.topPadding
                        width: messageField.width - messageField.leftPadding - messageField.rightPadding
                        visible: messageField.length === 0 && messageField.preeditText.length === 0
                        text: "Was ist passiert, und was hättest du erwartet? Oder: Was wünschst du dir?"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: messageField.font
                        color: messageField.placeholderTextColor
                    }
                }
                Label {
                    objectName: "feedbackCounter"
                    Layout.alignment: Qt.AlignRight
                    text: messageField.length + "/" + feedback.maxLength
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    spacing: 8
                    MaterialIcon {
                        text: "\ueb41"
                        size: 18
                        color: AppTheme.colors.error
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Bitte keine Namen oder Daten von Schülerinnen und Schülern."
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: AppTheme.colors.onSurface
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    spacing: 4
                    CheckBox {
                        id: withName
                        objectName: "feedbackWithName"
                        Layout.alignment: Qt.AlignTop
                        enabled: !feedback.sending
                        checked: feedback.withName
                        onToggled: feedback.withName = checked
                        Material.accent: AppTheme.colors.primary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        spacing: 2
                        Label {
                            objectName: "feedbackWithNameText"
                            Layout.fillWidth: true
                            text: feedback.withNameText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 14
                            color: AppTheme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "Ohne Häkchen kommt das Feedback ohne Namen an."
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
                Label {
                    objectName: "feedbackSentAlong"
                    Layout.fillWidth: true
                    text: feedback.sentAlongText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
                Label {
                    objectName: "feedbackError"
                    visible: feedback.errorText.length > 0
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: feedback.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: AppTheme.colors.error
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "feedbackClose"
            text: feedback.state === FeedbackDialogModel.Open ? "Abbrechen" : "Schließen"
            flat: true
            enabled: !feedback.sending
            onClicked: dialog.finish(false)
        }
        FilledButton {
            id: sendButton
            objectName: "feedbackSend"
            visible: feedback.state === FeedbackDialogModel.Open
            colors: dialog.callerTheme.colors
            enabled: feedback.canSend
            text: "Senden"
            contentItem: Item {
                implicitWidth: sendLabel.implicitWidth
                implicitHeight: sendLabel.implicitHeight
                Label {
                    id: sendLabel
                    anchors.centerIn: parent
                    visible: !feedback.sending
                    text: sendButton.text
                    textFormat: Text.PlainText
                    font: sendButton.font
                    color: sendButton.enabled ? dialog.callerTheme.colors.onPrimary : dialog.callerTheme.colors.onSurfaceVariant
                }
                BusyIndicator {
                    objectName: "feedbackSending"
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    padding: 0  // Material's inset would leave a ring of 6 in the 18
                    visible: feedback.sending
                    running: visible
                    // The button is off while sending: the ring takes the disabled label's colour to stand out.
                    Material.accent: sendButton.enabled ? dialog.callerTheme.colors.onPrimary : dialog.callerTheme.colors.onSurfaceVariant
                }
            }
            onClicked: feedback.send()
        }
    }
}
