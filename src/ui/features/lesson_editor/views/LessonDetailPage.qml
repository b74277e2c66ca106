import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The routes "stunde/:stundeId" and "stunde/:entryId": one lesson as a notebook page. Until the lesson
// and the settings row have arrived it shows progress, an error or "gone"; afterwards it keeps the
// editor, also while the lesson reloads after a write.
Item {
    id: page
    objectName: "lessonDetailPage"
    required property var routeArguments
    property string routeKey: ""
    signal back()

    readonly property LessonDetailModel model: pageModel
    LessonDetailModel {
        id: pageModel
        routeKey: page.routeKey
        narrow: page.width < 1000
    }

    // The page key {id, isLesson} from the route's arguments.
    function applyKey() {
        const args = page.routeArguments || {}
        pageModel.lessonKey = args["id"] !== undefined ? String(args["id"]) : ""
        pageModel.isLesson = args["isLesson"] === true
    }
    onRouteArgumentsChanged: applyKey()
    Component.onCompleted: {
        applyKey()
        if (width > 0) sized = true
    }

    readonly property bool appDark: page.parent ? page.parent.Material.theme === Material.Dark : false
    AppTheme.data: AppTheme.notebookTheme(appDark)
    Material.theme: AppTheme.data.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary

    // The shown editor draws the page itself, only where its sheet leaves it.
    Rectangle {
        anchors.fill: parent
        visible: !(editors.count > 0 && pageModel.status === LessonDetailModel.Ready)
        color: AppTheme.planner.page
    }

    // Loading, failure and a lesson that is gone: an empty bar with the back button above a centred state.
    Item {
        anchors.fill: parent
        visible: pageModel.status !== LessonDetailModel.Ready
        ToolButton {
            objectName: "lessonStateBack"
            x: 4
            y: 4
            contentItem: MaterialIcon { text: "arrow_back"; size: 24; color: AppTheme.planner.ink }
            onClicked: page.back()
        }
        BusyIndicator {
            objectName: "lessonLoading"
            anchors.centerIn: parent
            visible: pageModel.status === LessonDetailModel.Loading
            running: visible
        }
        Text {
            objectName: "lessonStateText"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 520)
            visible: pageModel.status === LessonDetailModel.Failed || pageModel.status === LessonDetailModel.Missing
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: pageModel.status === LessonDetailModel.Missing ? "Diese Stunde gibt es nicht mehr." : pageModel.errorText
            textFormat: Text.PlainText
            font.family: "Noto Sans"
            font.pixelSize: 15
            color: AppTheme.planner.ink
        }
    }

    // Set once the page has its width: the editor then starts in the layout it shows, and neither a
    // resize nor a later width of 0 (a hidden branch) rebuilds it.
    property bool sized: false
    onWidthChanged: if (width > 0) sized = true

    // One editor per loaded lesson id: a new id makes a fresh one. The first is built while the lesson
    // loads (from a blank state), so its delivery only fills the fields; it shows once ready. While loading
    // it is transparent and takes no input, but its scene nodes are made then, not in the frame that shows it.
    Repeater {
        id: editors
        model: pageModel.editor && page.sized ? [pageModel.editor] : []
        delegate: LessonEditorView {
            required property var modelData
            readonly property bool ready: pageModel.status === LessonDetailModel.Ready
            visible: ready || pageModel.status === LessonDetailModel.Loading
            opacity: ready ? 1 : 0
            enabled: ready
            width: page.width
            height: page.height
            editorState: modelData
            onLeave: page.back()
        }
    }
}
