pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The special periods: one line each (a tap edits, the bin removes with "Rückgängig"), and a button
// that adds one.
Column {
    id: card
    objectName: "specialPeriodsCard"
    spacing: 0

    readonly property SpecialPeriodsCardModel model: cardModel
    SpecialPeriodsCardModel {
        id: cardModel
    }

    Label {
        width: parent.width
        bottomPadding: 8
        text: "Konferenzen, Sprechstunden und alles andere, das keine Klasse ist. Im Stundenplan und im Wochenplan stehen sie neben den Fächern zur Auswahl."
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.colors.onSurfaceVariant
    }
    Label {
        objectName: "specialPeriodsEmpty"
        visible: cardModel.empty
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        text: cardModel.error.length > 0 ? cardModel.error : "Noch keine Sonderstunden angelegt."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: cardModel.error.length > 0 ? AppTheme.colors.error : AppTheme.colors.onSurfaceVariant
    }
    Repeater {
        model: cardModel.periods
        delegate: ItemDelegate {
            id: line
            required property var modelData
            required property int index
            objectName: "specialPeriod_" + index
            width: card.width
            leftPadding: 0
            rightPadding: 0
            onClicked: cardModel.edit(card, modelData.id)
            contentItem: RowLayout {
                spacing: 16
                Rectangle {
                    objectName: "specialPeriodDot_" + line.index
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    radius: 10
                    color: line.modelData.color === null || line.modelData.color === undefined
                           ? AppTheme.colors.outlineVariant : ColorPickers.toColor(line.modelData.color)
                }
                Label {
                    objectName: "specialPeriodTitle_" + line.index
                    Layout.fillWidth: true
                    text: line.modelData.title
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    elide: Text.ElideRight
                    color: AppTheme.colors.onSurface
                }
                ToolButton {
                    id: bin
                    objectName: "specialPeriodRemove_" + line.index
                    contentItem: MaterialIcon { text: "\ue872"; color: AppTheme.colors.onSurfaceVariant }
                    onClicked: cardModel.remove(line.modelData.id)
                    AppToolTip { visible: bin.hovered; text: "Entfernen" }
                }
            }
        }
    }
    Item { width: 1; height: 4 }
    OutlinedIconButton {
        objectName: "addSpecialPeriod"
        text: "Sonderstunde anlegen"
        glyph: "\ue145"
        onClicked: cardModel.add(card)
    }
}
