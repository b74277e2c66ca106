import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One lesson of a today page: the period label, the title over a highlighter stroke, the continuation
// arrow, the subtitle, the class or grade badge and the margin marks; a tap opens the lesson.
Item {
    id: lineItem
    property var line: ({})
    signal opened(string id)

    objectName: line.id !== undefined ? line.id : ""
    implicitHeight: Math.max(52, row.implicitHeight + 12)

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: lineItem.opened(lineItem.line.id)
    }
    Rectangle {
        anchors.fill: parent
        color: AppTheme.planner.ink
        opacity: area.pressed ? 0.08 : area.containsMouse ? 0.04 : 0
    }

    RowLayout {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: 6

        Label {
            objectName: "periodLabel"
            Layout.preferredWidth: 40
            horizontalAlignment: Text.AlignHCenter
            text: lineItem.line.label || ""
            textFormat: Text.PlainText
            font.family: AppTheme.planner.accentFamily
            font.pixelSize: 20
            color: AppTheme.planner.faintInk
        }
        Item {
            Layout.preferredWidth: Math.min(150, title.implicitWidth + 8)
            Layout.maximumWidth: 150
            implicitHeight: title.implicitHeight + 4
            SubjectMark {
                anchors.fill: parent
                kind: "highlighter"
                color: lineItem.line.accent || AppTheme.planner.unnamedSubject
                seed: lineItem.line.seed || 0
                dark: AppTheme.data.dark
            }
            Text {
                id: title
                anchors.fill: parent
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                verticalAlignment: Text.AlignVCenter
                text: lineItem.line.title || ""
                textFormat: Text.PlainText
                font: SubjectCards.subjectStyle(AppTheme.data)
                color: AppTheme.planner.ink
                elide: Text.ElideRight
            }
        }
        MaterialIcon {
            visible: !!lineItem.line.continues
            text: "\ue5da"
            size: 16
            color: AppTheme.planner.mutedInk
            Accessible.role: Accessible.StaticText
            Accessible.name: "Fortsetzung"
        }
        Label {
            Layout.fillWidth: true
            text: lineItem.line.subtitle || ""
            textFormat: Text.PlainText
            color: AppTheme.planner.mutedInk
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Rectangle {
            visible: (lineItem.line.badge || "").length > 0
            implicitWidth: badge.implicitWidth + 10
            implicitHeight: badge.implicitHeight + 4
            radius: 6
            color: AppTheme.planner.card
            border.color: AppTheme.planner.outline
            Label {
                id: badge
                anchors.centerIn: parent
                text: lineItem.line.badge || ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.bold: true
                color: AppTheme.planner.ink
            }
        }
        // The margin marks, right of the sheet's margin line
        Flow {
            Layout.preferredWidth: 64
            Layout.minimumWidth: 64
            spacing: 6
            Label {
                objectName: "markHomework"
                visible: !!lineItem.line.homework
                text: "HA"
                font.family: AppTheme.planner.accentFamily
                font.bold: true
                font.pixelSize: 16
                lineHeight: 1.1
                color: AppTheme.notebook.marginInk
                HoverHandler { id: hwHover }
                AppToolTip { visible: hwHover.hovered; text: "Hausaufgabe" }
            }
            Row {
                objectName: "markMaterial"
                visible: (lineItem.line.materialOpen === undefined ? -1 : lineItem.line.materialOpen) >= 0
                spacing: 1
                MaterialIcon {
                    text: lineItem.line.materialOpen > 0 ? "\uf19c" : "\ue5ca"
                    size: lineItem.line.materialOpen > 0 ? 14 : 18
                    color: AppTheme.notebook.marginInk
                }
                Label {
                    visible: lineItem.line.materialOpen > 0
                    text: String(lineItem.line.materialOpen)
                    textFormat: Text.PlainText
                    font.family: AppTheme.planner.accentFamily
                    font.bold: true
                    font.pixelSize: 16
                    color: AppTheme.notebook.marginInk
                }
                HoverHandler { id: matHover }
                AppToolTip { visible: matHover.hovered; text: lineItem.line.materialTip || "" }
            }
            MaterialIcon {
                objectName: "markRedo"
                visible: !!lineItem.line.redo
                text: "\ue15a"
                size: 18
                color: AppTheme.notebook.marginInk
                HoverHandler { id: redoHover }
                AppToolTip { visible: redoHover.hovered; text: "wird fortgesetzt" }
            }
        }
    }
}
