import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The meta row: class badge, position in the unit, placement chip and, for a week entry, the
// double-lesson chip. Left out when nothing applies.
Flow {
    id: meta
    required property LessonEditorState editorState
    spacing: 10
    bottomPadding: visible ? 10 : 0
    visible: editorState.classBadge.length > 0 || editorState.positionText.length > 0
             || editorState.placementText.length > 0 || editorState.hasSlot

    Rectangle {
        objectName: "classBadge"
        visible: meta.editorState.classBadge.length > 0
        radius: 8
        color: AppTheme.planner.badge(meta.editorState.accentArgb)
        width: badge.implicitWidth + 16
        height: 28
        Text {
            id: badge
            anchors.centerIn: parent
            text: meta.editorState.classBadge
            textFormat: Text.PlainText
            font.family: "Noto Sans"
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.planner.ink
        }
    }
    Text {
        objectName: "lessonPosition"
        visible: meta.editorState.positionText.length > 0
        height: 28
        verticalAlignment: Text.AlignVCenter
        text: meta.editorState.positionText
        textFormat: Text.PlainText
        font.family: "Noto Sans"
        font.pixelSize: 14
        color: AppTheme.planner.mutedInk
    }
    Rectangle {
        objectName: "placementChip"
        visible: meta.editorState.placementText.length > 0
        radius: 12
        color: "transparent"
        border.color: AppTheme.planner.outline
        width: Math.min(meta.width, chipRow.implicitWidth + 20)
        height: 28
        Row {
            id: chipRow
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            MaterialIcon { id: eventIcon; text: "event"; size: 16; color: AppTheme.planner.mutedInk; anchors.verticalCenter: parent.verticalCenter }
            Text {
                objectName: "placementText"
                // Cut with an ellipsis where the chip meets the row's width.
                width: Math.min(implicitWidth, meta.width - 20 - eventIcon.width - chipRow.spacing
                                               - (more.visible ? more.width + chipRow.spacing : 0))
                text: meta.editorState.placementText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: "Noto Sans"
                font.pixelSize: 13
                color: AppTheme.planner.ink
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: more
                visible: meta.editorState.morePlacements.length > 0
                text: meta.editorState.morePlacements
                textFormat: Text.PlainText
                font.family: "Noto Sans"
                font.pixelSize: 13
                color: AppTheme.planner.faintInk
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    // A selectable chip; a block disables it and says why in its tooltip.
    ActionChip {
        id: doubleChip
        objectName: "doubleChip"
        visible: meta.editorState.hasSlot
        filter: true
        selected: meta.editorState.isDouble
        focusPolicy: Qt.NoFocus
        text: "Doppelstunde"
        reason: meta.editorState.doubleReason
        enabled: !meta.editorState.busy
        onTapped: meta.editorState.setDouble(!meta.editorState.isDouble)
    }
}
