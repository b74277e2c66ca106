import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Profil": the name and picture while signed in, and the account card.
Item {
    id: page
    objectName: "profilePage"
    required property bool canGoBack
    signal back

    ProfileAvatarModel {
        id: who
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            Layout.leftMargin: 8
            spacing: 4
            ToolButton {
                id: backButton
                objectName: "profileBack"
                visible: page.canGoBack
                contentItem: MaterialIcon {
                    text: "\ue5c4"
                    color: AppTheme.colors.onSurface
                }
                onClicked: page.back()
                AppToolTip {
                    visible: backButton.hovered
                    text: "Zurück"
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backButton.visible ? 0 : 8
                text: "Profil"
                font.pixelSize: 22
                color: AppTheme.colors.onSurface
            }
        }

        Flickable {
            id: scroller
            objectName: "profileScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 8 + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                x: Math.max(16, (scroller.width - width) / 2)
                y: 8
                width: Math.min(640, scroller.width - 32)
                spacing: 16

                Loader {
                    objectName: "profileCardLoader"
                    Layout.fillWidth: true
                    active: who.signedIn
                    visible: active
                    sourceComponent: ProfileCard {}
                }
                SettingsSection {
                    objectName: "accountSection"
                    Layout.fillWidth: true
                    title: "Konto"
                    AccountCard {}
                }
            }
        }
    }

    // A click beside the name field takes the focus out of it, which saves it.
    TapOutsideClearsFocus {
        scope: page
    }
}
