import QtQuick
import QtQuick.Controls
import Mirvo

// One line of the margin: the lead in the margin ink, the text and a small extra, with an arrow; the
// whole line reacts to a tap. Texts arrive escaped. `plain` shows a single muted text instead.
Item {
    id: row
    property var line: ({ leadHtml: "", textHtml: "", extraHtml: "" })
    property string plain: ""
    property string tip: ""
    property bool oneLine: false
    signal tapped()
    implicitHeight: Math.max(text.implicitHeight, 18) + 8
    height: implicitHeight
    Accessible.role: Accessible.Button
    Accessible.name: text.text.replace(/<[^>]*>/g, "")

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: AppTheme.planner.ink
        opacity: mouse.pressed ? 0.1 : (mouse.containsMouse ? 0.05 : 0)
    }
    Text {
        id: text
        y: 4
        width: row.width - arrow.width - 4
        textFormat: row.plain !== "" ? Text.PlainText : Text.StyledText
        wrapMode: Text.Wrap
        maximumLineCount: row.oneLine ? 1 : 2
        elide: Text.ElideRight
        font.family: "Noto Sans"
        font.pixelSize: 13
        color: row.plain !== "" ? AppTheme.planner.mutedInk : AppTheme.planner.ink
        text: row.plain !== "" ? row.plain
            : "<font face=\"" + AppTheme.planner.accentFamily + "\" color=\"" + AppTheme.notebook.marginInk + "\"><b>"
              + (row.line.leadHtml === "" ? "–" : row.line.leadHtml) + "</b></font>&nbsp;&nbsp;" + row.line.textHtml
              + (row.line.extraHtml && row.line.extraHtml !== ""
                 ? " · <font color=\"" + AppTheme.planner.mutedInk + "\"><small>" + row.line.extraHtml + "</small></font>" : "")
    }
    MaterialIcon {
        id: arrow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: "arrow_forward"
        size: 14
        color: AppTheme.planner.faintInk
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.tapped()
        onPressAndHold: tipBox.visible = row.tip !== ""
    }
    AppToolTip {
        id: tipBox
        visible: mouse.containsMouse && row.tip !== ""
        text: row.tip
        delay: 600
    }
}
