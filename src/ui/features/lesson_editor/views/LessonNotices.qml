import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The notices at the top of the sheet: the week-version notice with its buttons, then the continuation
// notice of a week entry.
Column {
    id: notices
    required property LessonEditorState editorState
    readonly property string kind: editorState.noticeKind
    spacing: 4
    bottomPadding: visible ? 12 : 0
    visible: kind.length > 0 || editorState.continuationLines.length > 0

    Row {
        visible: notices.kind.length > 0
        spacing: 8
        width: notices.width
        MaterialIcon {
            id: noticeIcon
            text: notices.kind === "own" ? "edit_calendar" : "link"
            size: 18
            color: notices.kind === "own" ? AppTheme.planner.ink : AppTheme.planner.faintInk
        }
        Text {
            objectName: "sharedNotice"
            width: notices.width - noticeIcon.width - 8
            text: notices.editorState.noticeText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Noto Sans"
            font.pixelSize: 13
            color: notices.kind === "own" ? AppTheme.planner.ink : AppTheme.planner.faintInk
        }
    }
    Flow {
        x: 26
        width: notices.width - 26
        spacing: 4
        visible: notices.kind === "library-entry" || notices.kind === "own"
        component NoticeButton: Button {
            id: nb
            property string glyph
            property bool busy: false
            flat: true
            focusPolicy: Qt.NoFocus
            enabled: !busy
            leftPadding: 8
            rightPadding: 8
            contentItem: Row {
                spacing: 6
                MaterialIcon { text: nb.glyph; size: 18; color: nb.enabled ? AppTheme.colors.primary : AppTheme.planner.faintInk; anchors.verticalCenter: parent.verticalCenter }
                Text { textFormat: Text.PlainText; text: nb.text; font.family: "Noto Sans"; font.pixelSize: 14; color: nb.enabled ? AppTheme.colors.primary : AppTheme.planner.faintInk; anchors.verticalCenter: parent.verticalCenter }
            }
        }
        NoticeButton {
            busy: notices.editorState.busy
            objectName: "makeWeekVersion"
            visible: notices.kind === "library-entry"
            text: "Nur für diese Woche ändern"
            glyph: "edit_calendar"
            onClicked: notices.editorState.makeWeekVersion()
        }
        NoticeButton {
            busy: notices.editorState.busy
            objectName: "adoptWeekVersion"
            visible: notices.kind === "own"
            text: "In die Sequenz übernehmen"
            glyph: "upload"
            onClicked: notices.editorState.adoptWeekVersion()
        }
        NoticeButton {
            busy: notices.editorState.busy
            objectName: "discardWeekVersion"
            visible: notices.kind === "own"
            text: "Fassung verwerfen"
            glyph: "undo"
            onClicked: notices.editorState.discardWeekVersion()
        }
    }
    Repeater {
        model: notices.editorState.continuationLines
        delegate: Column {
            id: cl
            required property var modelData
            width: notices.width
            Row {
                spacing: 8
                MaterialIcon { text: cl.modelData.icon; size: 16; color: AppTheme.planner.ink }
                Text {
                    width: notices.width - 24
                    text: cl.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "Noto Sans"
                    font.pixelSize: 13
                    color: AppTheme.planner.ink
                }
            }
            Text {
                visible: cl.modelData.note.length > 0
                x: 24
                text: cl.modelData.note
                textFormat: Text.PlainText
                font.family: "Noto Sans"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: AppTheme.planner.ink
            }
            Button {
                objectName: "editContinuationNote"
                visible: cl.modelData.icon === "redo"
                x: 16
                flat: true
                focusPolicy: Qt.NoFocus
                enabled: !notices.editorState.busy
                leftPadding: 8
                contentItem: Row {
                    spacing: 6
                    MaterialIcon { text: "edit_note"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: cl.modelData.note.length > 0 ? "Notiz ändern" : "Notieren, wo ihr aufgehört habt"
                        font.family: "Noto Sans"
                        font.pixelSize: 14
                        color: AppTheme.colors.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: notices.editorState.editContinuationNote()
            }
        }
    }
}
