import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Feedback senden" of "Über die App": only while the backend runs and feedback is switched on. A
// confirmed teacher gets the dialog; otherwise the tile leads to the profile page.
ItemDelegate {
    id: tile
    objectName: "feedbackTile"

    FeedbackTileModel {
        id: feedback
    }

    visible: feedback.shown
    implicitHeight: visible ? implicitContentHeight + topPadding + bottomPadding : 0
    // No inner margin: the tile lines up with the rows and the heading of its section.
    leftPadding: 0
    rightPadding: 0
    topPadding: 8
    bottomPadding: 8
    background: Rectangle {
        color: AppTheme.colors.onSurface
        opacity: tile.down ? 0.12 : tile.hovered || tile.visualFocus ? 0.08 : 0
        radius: 8
    }
    onClicked: feedback.open(tile)

    contentItem: RowLayout {
        spacing: 16
        MaterialIcon {
            text: "\ue87f"
            color: AppTheme.colors.onSurfaceVariant
            Layout.alignment: Qt.AlignVCenter
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: "Feedback senden"
                font.pixelSize: 16
                color: AppTheme.colors.onSurface
            }
            Label {
                objectName: "feedbackTileSubtitle"
                Layout.fillWidth: true
                text: feedback.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                color: AppTheme.colors.onSurfaceVariant
            }
        }
    }
}
