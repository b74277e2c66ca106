import QtQuick
import Mirvo

// Builds the page of a route's page key. Screens replace their placeholder here as they are built.
Loader {
    id: host
    required property string pageKey
    // The router's key of this page: what a BackGuard names.
    required property string routeKey
    required property var pageArguments
    required property NavigationShellModel shellModel
    required property bool canGoBack

    objectName: "page:" + pageKey
    sourceComponent: pageKey === "WeekPlanPage" ? weekPlan
                   : pageKey === "TimetablePage" ? timetable
                   : pageKey === "LessonsPage" ? lessons
                   : pageKey === "LessonDetailPage" ? lessonDetail
                   : pageKey === "SequenceDocumentPage" ? sequenceDocument
                   : pageKey === "TeachingMaterialPage" ? teachingMaterial
                   : pageKey === "YearPlanPage" ? yearPlan
                   : pageKey === "TodayPage" ? today
                   : pageKey === "SettingsPage" ? settings
                   : pageKey === "ProfilePage" ? profile
                   : pageKey === "LicensesPage" ? licenses : placeholder

    Component {
        id: weekPlan
        WeekPlanPage {}
    }

    Component {
        id: timetable
        TimetablePage {}
    }

    Component {
        id: lessons
        LessonsPage {
            routeKey: host.routeKey
        }
    }

    Component {
        id: lessonDetail
        LessonDetailPage {
            routeArguments: host.pageArguments
            routeKey: host.routeKey
            onBack: host.shellModel.back()
        }
    }

    Component {
        id: sequenceDocument
        SequenceDocumentPage {
            routeArguments: host.pageArguments
            routeKey: host.routeKey
            onBack: host.shellModel.back()
        }
    }

    Component {
        id: teachingMaterial
        TeachingMaterialPage {}
    }

    Component {
        id: settings
        SettingsPage {}
    }

    Component {
        id: profile
        ProfilePage {
            canGoBack: host.canGoBack
            onBack: host.shellModel.back()
        }
    }

    Component {
        id: licenses
        LicensesPage {
            canGoBack: host.canGoBack
            onBack: host.shellModel.back()
        }
    }

    Component {
        id: yearPlan
        YearPlanPage {}
    }

    Component {
        id: today
        TodayPage {}
    }

    Component {
        id: placeholder
        PlaceholderPage {
            title: host.shellModel.pageTitle(host.pageKey)
            arguments: host.pageArguments
            canGoBack: host.canGoBack
            onBack: host.shellModel.back()
        }
    }
}
