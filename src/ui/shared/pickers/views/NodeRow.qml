import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// One node of the lesson picker's tree or search results: dot, title, status line, kind and location,
// detail or snippet, and the trailing mark with its tooltip. A search result draws its title and snippet
// with the hits marked (plain text in runs, never markup), its title wrapped to two lines.
ItemDelegate {
    id: row
    required property var row
    property bool searchResult: false
    signal tapped()

    readonly property color muted: AppTheme.colors.onSurfaceVariant
    leftPadding: 24
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    onClicked: row.tapped()

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            visible: row.row.dot !== undefined
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 3
            width: 16
            height: 16
            radius: 8
            color: row.row.dot === null || row.row.dot === undefined ? AppTheme.colors.outline : ColorPickers.toColor(row.row.dot)
            opacity: row.row.dimmed ? 0.35 : 1
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "nodeTitle"
                visible: !row.searchResult
                Layout.fillWidth: true
                text: row.searchResult ? "" : row.row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 15
                color: row.row.dimmed ? row.muted : AppTheme.colors.onSurface
            }
            HitText {
                objectName: "hitTitle"
                visible: row.searchResult
                Layout.fillWidth: true
                text: row.searchResult ? row.row.title : ""
                hits: row.searchResult ? row.row.titleHits : []
                maximumLineCount: 2
                font.family: row.font.family
                font.pixelSize: 15
                color: row.row.dimmed ? row.muted : AppTheme.colors.onSurface
                hitColor: AppTheme.colors.onTertiaryContainer
                hitBackground: AppTheme.colors.tertiaryContainer
            }
            Label {
                objectName: "nodeStatus"
                visible: row.row.status.length > 0
                Layout.fillWidth: true
                text: row.row.status
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: row.row.statusAccent ? AppTheme.colors.primary : row.muted
            }
            Label {
                objectName: "nodeKind"
                visible: row.row.kindHtml !== undefined
                Layout.fillWidth: true
                // Italics and escaped text only: the light styled format is enough (and can elide).
                textFormat: Text.StyledText
                text: row.row.kindHtml === undefined ? "" : row.row.kindHtml
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                color: row.muted
            }
            Label {
                objectName: "nodeDetail"
                visible: text.length > 0
                Layout.fillWidth: true
                text: row.searchResult ? "" : row.row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: row.row.status.length > 0 ? 2 : 4
                elide: Text.ElideRight
                font.pixelSize: 13
                color: row.muted
            }
            HitText {
                objectName: "hitSnippet"
                visible: text.length > 0
                Layout.fillWidth: true
                text: row.searchResult ? row.row.snippet : ""
                hits: row.searchResult ? row.row.snippetHits : []
                maximumLineCount: 2
                font.family: row.font.family
                font.pixelSize: 13
                color: row.muted
                hitColor: AppTheme.colors.onTertiaryContainer
                hitBackground: AppTheme.colors.tertiaryContainer
            }
        }
        Row {
            objectName: "nodeTrailing"
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
            HoverHandler { id: markHover }
            MaterialIcon {
                visible: row.row.trailing === "check" || row.row.trailing === "checkCircle"
                anchors.verticalCenter: parent.verticalCenter
                text: row.row.trailing === "checkCircle" ? "\ue86c" : "\ue5ca"
                size: 18
                color: row.muted
                Accessible.name: row.row.tooltip
            }
            Label {
                visible: row.row.trailing === "count"
                anchors.verticalCenter: parent.verticalCenter
                text: row.row.trailingText
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: row.muted
            }
            MaterialIcon {
                visible: row.row.trailing === "chevron" || row.row.chevronAfterMark
                anchors.verticalCenter: parent.verticalCenter
                text: "\ue5cc"
                size: 20
                color: row.muted
            }
            AppToolTip { visible: markHover.hovered && row.row.tooltip.length > 0; text: row.row.tooltip }
        }
    }
}
