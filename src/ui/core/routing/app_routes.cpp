/*
 * Pairs the paths of the pages with page keys and with functions that turn path parameters into
 * page arguments. The same path segments appear in the path builders and in the table, so a
 * segment renamed in one place must be renamed in the other. The router's provider combines the
 * table with a start location chosen from the display size, and the history's provider builds on
 * that router.
 */
#include "ui/core/routing/app_routes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace {

// Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: "a/b" becomes
// "a%2Fb".
QString encoded(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

// Both kinds of id open the same page, and isLesson tells it which one it got. The key must equal
// the placeholder's name in the route pattern; a parameter that isn't there gives an empty string
// as id, not an error.
QVariantMap lessonArguments(const QVariantMap& params, const char* key, bool isLesson) {
    return {{QStringLiteral("id"), params.value(QLatin1String(key), QString())}, {QStringLiteral("isLesson"), isLesson}};
}

// Shared by the today and week plan branches, so that an entry opens on top of the branch it was
// chosen in. The path has no leading slash because it continues the parent's path.
routing::RouteConfig entryLessonChild() {
    return {QStringLiteral("stunde/:entryId"), QLatin1String(AppPage::lessonDetail), {},
            [](const QVariantMap& p) { return lessonArguments(p, "entryId", false); }};
}

// For pages that take nothing from their path, hence the empty argument map. Despite the name,
// such a route can have children.
routing::RouteConfig leaf(AppRoute route, const char* page, std::vector<routing::RouteConfig> children = {}) {
    return {appRoutePath(route), QLatin1String(page), std::move(children), [](const QVariantMap&) { return QVariantMap(); }};
}

}  // namespace

// Without a default case, compilers can warn when a new route is missing here.
QString appRoutePath(AppRoute route) {
    switch (route) {
    case AppRoute::today: return QStringLiteral("/heute");
    case AppRoute::weekPlan: return QStringLiteral("/wochenplan");
    case AppRoute::lessons: return QStringLiteral("/stunden");
    case AppRoute::teachingMaterial: return QStringLiteral("/material");
    case AppRoute::yearPlan: return QStringLiteral("/jahresplan");
    case AppRoute::timetable: return QStringLiteral("/stundenplan");
    case AppRoute::settings: return QStringLiteral("/einstellungen");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

namespace DetailRoute {
QString lesson(const QString& entryId) { return appRoutePath(AppRoute::weekPlan) + QStringLiteral("/stunde/") + encoded(entryId); }
QString todayLesson(const QString& entryId) { return appRoutePath(AppRoute::today) + QStringLiteral("/stunde/") + encoded(entryId); }
QString preparedLesson(const QString& stundeId) {
    return appRoutePath(AppRoute::lessons) + QStringLiteral("/stunde/") + encoded(stundeId);
}
QString sequenceDocument(const QString& sequenzId) {
    return appRoutePath(AppRoute::lessons) + QStringLiteral("/sequenz/") + encoded(sequenzId);
}
}  // namespace DetailRoute

// The position in this vector is the branch number that the shell's destinations and selection
// use, so the order must stay that of AppRoute. A branch inserted in the middle would shift the
// numbers after it.
std::vector<routing::RouteConfig> appRouteBranches() {
    std::vector<routing::RouteConfig> branches;
    branches.push_back(leaf(AppRoute::today, AppPage::today, {entryLessonChild()}));
    branches.push_back(leaf(AppRoute::weekPlan, AppPage::weekPlan, {entryLessonChild()}));
    branches.push_back(leaf(AppRoute::lessons, AppPage::lessons,
                            {{QStringLiteral("stunde/:stundeId"), QLatin1String(AppPage::lessonDetail), {},
                              [](const QVariantMap& p) { return lessonArguments(p, "stundeId", true); }},
                             {QStringLiteral("sequenz/:sequenzId"), QLatin1String(AppPage::sequenceDocument), {},
                              [](const QVariantMap& p) {
                                  return QVariantMap{{QStringLiteral("sequenzId"), p.value(QStringLiteral("sequenzId"), QString())}};
                              }}}));
    branches.push_back(leaf(AppRoute::teachingMaterial, AppPage::teachingMaterial));
    branches.push_back(leaf(AppRoute::yearPlan, AppPage::yearPlan));
    branches.push_back(leaf(AppRoute::timetable, AppPage::timetable));
    branches.push_back(leaf(AppRoute::settings, AppPage::settings,
                            {{QStringLiteral("profil"), QLatin1String(AppPage::profile), {},
                              [](const QVariantMap&) { return QVariantMap(); }},
                             {QStringLiteral("lizenzen"), QLatin1String(AppPage::licenses), {},
                              [](const QVariantMap&) { return QVariantMap(); }}}));
    return branches;
}

// Taking the shorter side makes the answer independent of rotation: 400 x 900 and 900 x 400 are
// both phones, 600 x 960 is not.
bool isPhoneScreen(const QSizeF& display) { return qMin(display.width(), display.height()) < 600; }

QString startLocationFor(const std::optional<QSizeF>& display) {
    return display && isPhoneScreen(*display) ? appRoutePath(AppRoute::today) : appRoutePath(AppRoute::weekPlan);
}

const state::Provider<DisplaySize> displaySizeProvider{
    QStringLiteral("displaySizeProvider"), [](state::Ref&) -> DisplaySize {
        // The provider's value is a function, so each call looks up the screen anew instead of
        // keeping the first size.
        return []() -> std::optional<QSizeF> {
            QScreen* screen = nullptr;
            // No window has the focus before the first one is active or while another program is
            // in front, so a top-level window and then the primary screen stand in.
            if (QWindow* w = QGuiApplication::focusWindow()) screen = w->screen();
            if (!screen) {
                const auto windows = QGuiApplication::topLevelWindows();
                if (!windows.isEmpty()) screen = windows.first()->screen();
            }
            if (!screen) screen = QGuiApplication::primaryScreen();
            if (!screen) return std::nullopt;
            return QSizeF(screen->size());  // already in device-independent pixels
        };
    }};

const state::Provider<RouterPtr> routerProvider{QStringLiteral("routerProvider"), [](state::Ref& ref) {
                                                     // The size is asked for once, when the router is
                                                     // made; a later change of display doesn't move the
                                                     // start location.
                                                     const QString start = startLocationFor(ref.read(displaySizeProvider)());
                                                     return std::make_shared<routing::Router>(appRouteBranches(), start);
                                                 }};

const state::Provider<NavigationHistoryPtr> navigationHistoryProvider{
    QStringLiteral("navigationHistoryProvider"), [](state::Ref& ref) {
        auto router = ref.watch(routerProvider);
        auto history = std::make_shared<routing::NavigationHistory>(*router);
        // The callback holds its own shared pointer, so the history still exists when dispose
        // runs, even if its other users have let go of it.
        ref.onDispose([history] { history->dispose(); });
        return history;
    }};
