import QtQuick
import QtQuick.Controls.Material
import Mirvo

// A subject's card in the binder: title, menu and the summary line, slightly tilted, with tape in the
// subject's colour on its top edge.
Item {
    id: card
    required property var card
    signal tapped()
    signal menuChosen(string key)

    readonly property color subjectColor: LibraryDialogs.colorOf(card.card.node.color, AppTheme.planner.unnamedSubject)

    implicitHeight: Math.max(115, content.implicitHeight + 36)
    activeFocusOnTab: true
    Keys.onReturnPressed: tapped()
    Keys.onSpacePressed: tapped()

    Item {
        anchors.fill: parent
        rotation: card.card.tilt
        antialiasing: true

        ShadowedPaper {
            anchors.fill: parent
            radius: 6
            color: AppTheme.planner.card
            borderColor: card.activeFocus ? AppTheme.colors.primary : Qt.alpha(AppTheme.planner.outline, 0.6)
            borderWidth: card.activeFocus ? 2 : 1
            shadowColor: AppTheme.notebook.sheetShadow
            shadowSpread: 3
            shadowSteps: 3
            shadowOffsetY: 1
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.tapped()
        }
        Column {
            id: content
            x: 16
            y: 22
            width: parent.width - 32
            spacing: 6
            Row {
                width: parent.width
                Text {
                    objectName: "subjectTitle"
                    width: parent.width - menu.width
                    text: card.card.title
                    textFormat: Text.PlainText
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 20, bold: true }))
                    color: AppTheme.planner.ink
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                NodeMenuButton {
                    id: menu
                    level: "fach"
                    hasEarlier: card.card.earlier
                    hasLater: card.card.later
                    onChosen: key => card.menuChosen(key)
                }
            }
            Text {
                objectName: "subjectSummary"
                width: parent.width
                text: card.card.summary
                textFormat: Text.PlainText
                color: AppTheme.planner.mutedInk
                font.pixelSize: 14
                elide: Text.ElideRight
            }
        }
        WashiTape {
            x: (parent.width - width) / 2
            y: -12
            width: 110
            height: 24
            color: card.subjectColor
            angle: card.card.tapeAngle
        }
    }
}
