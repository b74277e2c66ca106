import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The route "/einstellungen": one scrolling column of cards under the app bar.
Item {
    id: page
    objectName: "settingsPage"

    readonly property SettingsPageModel model: pageModel
    SettingsPageModel {
        id: pageModel
        active: page.visible
    }
    LegalLinksModel {
        id: legal
    }

    readonly property real side: width < 600 ? 12 : 24
    // The column of cards, centred and at most 720 wide; the title stands over its start.
    readonly property real columnWidth: Math.min(720, width - 2 * side)
    readonly property real columnX: Math.max(side, (width - columnWidth) / 2)
    readonly property color cardColor: AppTheme.colors.surfaceContainerLow

    Rectangle {
        anchors.fill: parent
        color: AppTheme.colors.surface
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 64
            Label {
                objectName: "settingsTitle"
                anchors.verticalCenter: parent.verticalCenter
                x: page.columnX + 4
                text: "Einstellungen"
                font.pixelSize: 22
                color: AppTheme.colors.onSurface
            }
        }

        Flickable {
            id: scroller
            objectName: "settingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: page.columnX
                width: page.columnWidth
                spacing: 16

                ProfileLine {
                    width: parent.width
                    model: pageModel
                }

                SettingsSection {
                    objectName: "appearanceSection"
                    width: parent.width
                    title: "Darstellung"
                    SettingsRowState {
                        model: pageModel
                        ThemeSetting {
                            width: parent.width
                            model: pageModel
                        }
                    }
                }

                SettingsSection {
                    objectName: "weekSection"
                    width: parent.width
                    title: "Wochenplan"
                    SettingsRowState {
                        model: pageModel
                        WeekControls {
                            width: parent.width
                            model: pageModel
                            cardColor: page.cardColor
                        }
                    }
                }

                SettingsSection {
                    width: parent.width
                    title: "Sonderstunden"
                    SonderzeitenCard {}
                }

                SettingsSection {
                    width: parent.width
                    title: "Sicherung"
                    BackupCard {}
                }

                SettingsSection {
                    width: parent.width
                    title: "Daten auf diesem Gerät"
                    EraseDataCard {}
                }

                SettingsSection {
                    width: parent.width
                    title: "Daten aus der alten App"
                    ImportCard {}
                }

                SettingsSection {
                    objectName: "aboutSection"
                    width: parent.width
                    title: "Über die App"
                    VersionTile {}
                    FeedbackTile {}
                    SettingsLinkRow {
                        objectName: "privacyRow"
                        text: "Datenschutzerklärung"
                        subtitle: "Welche Daten Mirvo verarbeitet und wo sie liegen"
                        glyph: "\ue32a"
                        external: true
                        onClicked: legal.openPrivacyPolicy()
                    }
                    SettingsLinkRow {
                        objectName: "imprintRow"
                        text: "Impressum"
                        subtitle: "Wer Mirvo herausgibt"
                        glyph: "\ue88f"
                        external: true
                        onClicked: legal.openImprint()
                    }
                    SettingsLinkRow {
                        objectName: "licensesRow"
                        text: "Lizenzen"
                        subtitle: "Schriften und Programmbibliotheken, die Mirvo verwendet"
                        glyph: "\ue873"
                        onClicked: pageModel.openLicenses()
                    }
                }
            }
        }
    }

    TapOutsideClearsFocus {
        scope: page
    }
}
