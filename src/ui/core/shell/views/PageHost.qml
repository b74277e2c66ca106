import QtQuick
import Mirvo

// Builds the page of a route's page key. Screens replace their placeholder here as they are built.
// Each page is loaded by its file when its route is first shown: named as types here, every page and all
// they use would be loaded with the shell, although at start only one is shown.
Loader {
    id: host
    required property string pageKey
    // The router's key of this page: what a BackGuard names.
    required property string routeKey
    required property var pageArguments
    required property NavigationShellModel shellModel
    required property bool canGoBack

    readonly property var pages: ["WeekPlanPage", "TimetablePage", "LessonsPage", "LessonDetailPage",
        "SequenceDocumentPage", "TeachingMaterialPage", "YearPlanPage", "TodayPage", "SettingsPage",
        "ProfilePage", "LicensesPage"]
    readonly property string file: pages.indexOf(pageKey) >= 0 ? pageKey : "PlaceholderPage"
    // What the page is given, by the properties it declares.
    readonly property bool takesRouteKey: file === "LessonsPage" || file === "LessonDetailPage"
                                          || file === "SequenceDocumentPage"
    readonly property bool takesRouteArguments: file === "LessonDetailPage" || file === "SequenceDocumentPage"
    readonly property bool takesCanGoBack: file === "ProfilePage" || file === "LicensesPage" || file === "PlaceholderPage"

    objectName: "page:" + pageKey

    function load() {
        const given = {}
        if (takesRouteKey)
            given.routeKey = routeKey
        if (takesRouteArguments)
            given.routeArguments = pageArguments
        if (takesCanGoBack)
            given.canGoBack = canGoBack
        if (file === "PlaceholderPage") {
            given.title = shellModel.pageTitle(pageKey)
            given.arguments = pageArguments
        }
        setSource(Qt.resolvedUrl(file + ".qml"), given)
    }
    Component.onCompleted: load()
    onFileChanged: if (status !== Loader.Null) load()

    // Kept in step afterwards, as bindings would.
    Binding {
        target: host.item
        property: "routeKey"
        value: host.routeKey
        when: host.item !== null && host.takesRouteKey
    }
    Binding {
        target: host.item
        property: "routeArguments"
        value: host.pageArguments
        when: host.item !== null && host.takesRouteArguments
    }
    Binding {
        target: host.item
        property: "canGoBack"
        value: host.canGoBack
        when: host.item !== null && host.takesCanGoBack
    }
    Binding {
        target: host.item
        property: "title"
        value: host.shellModel.pageTitle(host.pageKey)
        when: host.item !== null && host.file === "PlaceholderPage"
    }
    Binding {
        target: host.item
        property: "arguments"
        value: host.pageArguments
        when: host.item !== null && host.file === "PlaceholderPage"
    }
    Connections {
        target: host.item
        ignoreUnknownSignals: true
        function onBack() { host.shellModel.back() }
    }
}
