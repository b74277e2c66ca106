import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// A suggestion, test offer or year-plan topic in the card "Für diese Stunde".
ItemDelegate {
    id: row
    property string glyph: ""
    property string detail: ""
    property bool isTest: false
    property bool chevron: false
    signal tapped()

    leftPadding: 16
    rightPadding: 12
    topPadding: row.isTest ? 10 : 6
    bottomPadding: row.isTest ? 10 : 6
    onClicked: row.tapped()
    background: Rectangle {
        x: row.isTest ? 8 : 0
        width: parent.width - (row.isTest ? 16 : 0)
        height: parent.height - (row.isTest ? 4 : 0)
        radius: row.isTest ? 10 : 0
        color: row.isTest ? AppTheme.colors.tertiaryContainer : (row.hovered ? Qt.rgba(0, 0, 0, 0.05) : "transparent")
        border.width: row.isTest ? 1 : 0
        border.color: Qt.rgba(AppTheme.colors.tertiary.r, AppTheme.colors.tertiary.g, AppTheme.colors.tertiary.b, 0.5)
    }
    readonly property color ink: row.isTest ? AppTheme.colors.onTertiaryContainer : AppTheme.colors.onSecondaryContainer

    contentItem: RowLayout {
        spacing: 12
        MaterialIcon { text: row.glyph; size: 22; color: row.ink; Layout.leftMargin: row.isTest ? 8 : 0 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.weight: row.isTest ? Font.Bold : Font.Normal
                color: row.ink
            }
            Label {
                visible: row.detail.length > 0
                Layout.fillWidth: true
                text: row.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: row.ink
                opacity: 0.8
            }
        }
        MaterialIcon {
            visible: row.chevron
            text: "\ue5cc"
            size: 20
            color: row.ink
            Accessible.name: "Im Unterricht öffnen"
        }
    }
}
