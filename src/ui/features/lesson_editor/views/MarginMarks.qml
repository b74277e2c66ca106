import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The slim margin of the narrow layout: one mark per note. The whole strip is one button that opens the
// Kastrino; a mark opens it at its note.
Item {
    id: strip
    objectName: "marginMarks"
    required property LessonEditorState editorState
    implicitHeight: marks.implicitHeight + 20

    Accessible.role: Accessible.Button
    Accessible.name: "Kastrino öffnen"

    TapHandler { onTapped: strip.editorState.openMargin("") }
    DragHandler {
        id: fling
        target: null
        xAxis.enabled: true
        yAxis.enabled: false
        onActiveChanged: if (!active && centroid.velocity.x < -200) strip.editorState.openMargin("")
    }

    Column {
        id: marks
        y: 10
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        Repeater {
            // None while the wide layout keeps the strip hidden.
            model: strip.visible ? strip.editorState.marginMarks : []
            delegate: Rectangle {
                id: mark
                required property var modelData
                objectName: "mark:" + modelData.section
                width: 40
                height: 44
                radius: 6
                color: modelData.filled ? AppTheme.notebook.stickyPaper
                                        : modelData.tinted ? Qt.rgba(AppTheme.notebook.privatePaper.r, AppTheme.notebook.privatePaper.g,
                                                                     AppTheme.notebook.privatePaper.b, 0.6)
                                                           : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: modelData.tooltip
                Accessible.description: modelData.tooltip
                MaterialIcon {
                    visible: mark.modelData.icon.length > 0
                    anchors.centerIn: parent
                    text: mark.modelData.icon
                    size: mark.modelData.icon === "check" ? 24 : mark.modelData.icon === "lock_outline" ? 18 : 20
                    color: mark.modelData.icon === "check" ? AppTheme.notebook.marginInk
                         : mark.modelData.section === "observation" ? AppTheme.notebook.privateInk
                         : AppTheme.planner.faintInk
                }
                Column {
                    visible: mark.modelData.icon.length === 0
                    anchors.centerIn: parent
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: mark.modelData.number
                        textFormat: Text.PlainText
                        font.family: "Noto Sans"
                        font.pixelSize: 15
                        font.bold: true
                        color: mark.modelData.faint ? AppTheme.planner.faintInk : AppTheme.planner.ink
                    }
                    Text {
                        visible: mark.modelData.caption.length > 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: mark.modelData.caption
                        textFormat: Text.PlainText
                        font.family: "Noto Sans"
                        font.pointSize: 9
                        color: AppTheme.planner.faintInk
                    }
                }
                HoverHandler { id: hover }
                AppToolTip { visible: hover.hovered; text: mark.modelData.tooltip; delay: 600 }
                TapHandler { onTapped: strip.editorState.openMargin(mark.modelData.section) }
            }
        }
    }
}
