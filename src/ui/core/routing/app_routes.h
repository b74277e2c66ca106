#pragma once

// The program's route table: seven top-level branches with their detail children, the path
// builders of the detail pages, and the providers of the router and its navigation history.

#include "platform/routing/navigation_history.h"
#include "platform/routing/router.h"
#include "platform/state/provider.h"

#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The top-level routes in branch order.
enum class AppRoute { today, weekPlan, lessons, teachingMaterial, yearPlan, timetable, settings };

inline constexpr int kAppRouteCount = 7;

QString appRoutePath(AppRoute route);

// Paths of the detail pages; ids are percent-encoded so that an id holding "/" stays one segment.
namespace DetailRoute {
QString lesson(const QString& entryId);
QString todayLesson(const QString& entryId);
QString preparedLesson(const QString& stundeId);
QString sequenceDocument(const QString& sequenzId);
}  // namespace DetailRoute

// Page keys the views turn into pages.
namespace AppPage {
inline constexpr auto today = "TodayPage";
inline constexpr auto weekPlan = "WeekPlanPage";
inline constexpr auto lessons = "LessonsPage";
inline constexpr auto teachingMaterial = "TeachingMaterialPage";
inline constexpr auto yearPlan = "YearPlanPage";
inline constexpr auto timetable = "TimetablePage";
inline constexpr auto settings = "SettingsPage";
inline constexpr auto lessonDetail = "LessonDetailPage";
inline constexpr auto sequenceDocument = "SequenceDocumentPage";
inline constexpr auto profile = "ProfilePage";
inline constexpr auto licenses = "LicensesPage";
}  // namespace AppPage

std::vector<routing::RouteConfig> appRouteBranches();

// A display counts as a phone when its shorter side is below 600 logical pixels.
bool isPhoneScreen(const QSizeF& display);
// "/heute" on a phone display, "/wochenplan" otherwise (also without a display).
QString startLocationFor(const std::optional<QSizeF>& display);

// The size of the display the program shows on, in logical pixels; nothing without one.
using DisplaySize = std::function<std::optional<QSizeF>()>;
extern const state::Provider<DisplaySize> displaySizeProvider;

using RouterPtr = std::shared_ptr<routing::Router>;
extern const state::Provider<RouterPtr> routerProvider;

using NavigationHistoryPtr = std::shared_ptr<routing::NavigationHistory>;
extern const state::Provider<NavigationHistoryPtr> navigationHistoryProvider;
