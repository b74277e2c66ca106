pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The installed version and build; with a newer version found, it, its notes and "Herunterladen".
Item {
    id: tile
    objectName: "versionTile"
    readonly property VersionTileModel model: tileModel
    VersionTileModel {
        id: tileModel
    }

    // Nothing until the installed version is known.
    readonly property bool known: tileModel.title.length > 0
    visible: known
    implicitHeight: known ? row.implicitHeight + 16 : 0

    RowLayout {
        id: row
        y: 8
        width: parent.width
        spacing: 16
        MaterialIcon {
            Layout.alignment: Qt.AlignTop
            text: "\ue88e"
            color: AppTheme.colors.onSurfaceVariant
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "versionTitle"
                Layout.fillWidth: true
                text: tileModel.title
                textFormat: Text.PlainText
                font.pixelSize: 16
                color: AppTheme.colors.onSurface
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "updateLine"
                visible: tileModel.hasUpdate
                Layout.fillWidth: true
                text: tileModel.updateLine
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: AppTheme.colors.primary
                wrapMode: Text.Wrap
            }
            Repeater {
                model: tileModel.notes
                delegate: ColumnLayout {
                    id: entry
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "notesHeading_" + entry.index
                        visible: entry.modelData.heading.length > 0
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: entry.modelData.heading
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Repeater {
                        model: entry.modelData.points
                        delegate: Label {
                            required property string modelData
                            Layout.fillWidth: true
                            Layout.topMargin: 4
                            text: modelData
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            wrapMode: Text.Wrap
                            color: AppTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
        TonalButton {
            objectName: "downloadUpdate"
            visible: tileModel.hasUpdate
            Layout.alignment: Qt.AlignVCenter
            text: "Herunterladen"
            onClicked: tileModel.download()
        }
    }
}
