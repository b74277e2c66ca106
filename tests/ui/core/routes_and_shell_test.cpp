/*
 * Checks navigation in three widening steps: paths and layout rules as plain functions, then the
 * shell model on a provider container without a window, then the whole app driven by clicks. A
 * provider container ties them together: the router, the history and the shell model read from it
 * act on the same branch stacks, so a move made through one is checked through another. Branch
 * numbers 0 to 6 are the common key, while the rail and the compact bar list the branches in
 * orders of their own. The display size is overridden rather than taken from the machine, because
 * it decides both the start page and the kind of rail.
 */
#include "app_harness.h"
#include "await.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/shell/back_guard.h"
#include "ui/core/shell/navigation_shell_model.h"

#include <QFont>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(AppRoutes, PathsResolveToPagesAndArguments) {
    routing::Router router(appRouteBranches(), QStringLiteral("/wochenplan"));
    // A slash, a space and a percent sign would each change the meaning of a path if left
    // unescaped, so this id shows whether building and parsing are exact inverses.
    const QString slashId = QStringLiteral("a/b c%");
    struct Case {
        QString location;
        const char* page;  // nullptr: no page
        QVariantMap arguments;
        // Index of the branch that must become current; the rows that expect an error carry -1,
        // which is not compared.
        int branch;
    };
    // The rows run from branch roots through detail pages and escaped ids to paths that must fail.
    // The failing ones show that an unescaped slash in an id does not resolve, and that a detail
    // path is accepted only below branches that have it: "stunde" resolves under the week plan but
    // not under "/material".
    const std::vector<Case> cases = {
        {QStringLiteral("/heute"), AppPage::today, {}, 0},
        {QStringLiteral("/wochenplan"), AppPage::weekPlan, {}, 1},
        {QStringLiteral("/stunden"), AppPage::lessons, {}, 2},
        {QStringLiteral("/material"), AppPage::teachingMaterial, {}, 3},
        {QStringLiteral("/jahresplan"), AppPage::yearPlan, {}, 4},
        {QStringLiteral("/stundenplan"), AppPage::timetable, {}, 5},
        {QStringLiteral("/einstellungen"), AppPage::settings, {}, 6},
        {QStringLiteral("/einstellungen/profil"), AppPage::profile, {}, 6},
        {QStringLiteral("/einstellungen/lizenzen"), AppPage::licenses, {}, 6},
        {DetailRoute::lesson(QStringLiteral("e1")), AppPage::lessonDetail, {{"id", "e1"}, {"isLesson", false}}, 1},
        {DetailRoute::todayLesson(QStringLiteral("e2")), AppPage::lessonDetail, {{"id", "e2"}, {"isLesson", false}}, 0},
        {DetailRoute::preparedLesson(QStringLiteral("s1")), AppPage::lessonDetail, {{"id", "s1"}, {"isLesson", true}}, 2},
        {DetailRoute::sequenceDocument(QStringLiteral("q1")), AppPage::sequenceDocument, {{"sequenzId", "q1"}}, 2},
        {DetailRoute::lesson(slashId), AppPage::lessonDetail, {{"id", slashId}, {"isLesson", false}}, 1},
        {DetailRoute::sequenceDocument(slashId), AppPage::sequenceDocument, {{"sequenzId", slashId}}, 2},
        {QStringLiteral("/wochenplan/stunde/a/b"), nullptr, {}, -1},
        {QStringLiteral("/material/stunde/x"), nullptr, {}, -1},
        {QStringLiteral("/stundenplan/profil"), nullptr, {}, -1},
        {QStringLiteral("/heute/sequenz/x"), nullptr, {}, -1},
        {QStringLiteral("/"), nullptr, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        router.go(c.location);
        if (!c.page) {
            // A failed location has no page to compare, so the row ends here.
            EXPECT_TRUE(router.isError());
            continue;
        }
        // This one is fatal, unlike the checks after it: top() needs a resolved page to read from.
        ASSERT_FALSE(router.isError());
        EXPECT_EQ(router.currentBranch(), c.branch);
        EXPECT_EQ(router.top().page, QLatin1String(c.page));
        EXPECT_EQ(router.top().arguments, c.arguments);
        // The location must come back exactly as it went in, so an escaped id has to stay escaped
        // here although the arguments hold it decoded.
        EXPECT_EQ(router.location(), c.location);
    }
    // The table builds its detail paths with the same helpers, so it would accept a changed path
    // as long as both sides agreed. These two lines pin the text itself, with the slash in "a/b"
    // written as %2F.
    EXPECT_EQ(DetailRoute::lesson(QStringLiteral("4f1c")), QStringLiteral("/wochenplan/stunde/4f1c"));
    EXPECT_EQ(DetailRoute::lesson(QStringLiteral("a/b")), QStringLiteral("/wochenplan/stunde/a%2Fb"));
}

TEST(AppRoutes, StartLocationDependsOnThePhoneDisplay) {
    // The shorter side decides, with 600 as the first size that is no longer a phone: 900 x 599
    // starts on "/heute" because of its 599, and 600 x 900 starts on the week plan. An unknown
    // display counts as a large one.
    EXPECT_EQ(startLocationFor(QSizeF(500, 900)), QStringLiteral("/heute"));
    EXPECT_EQ(startLocationFor(QSizeF(900, 599)), QStringLiteral("/heute"));
    EXPECT_EQ(startLocationFor(QSizeF(600, 900)), QStringLiteral("/wochenplan"));
    EXPECT_EQ(startLocationFor(QSizeF(1920, 1080)), QStringLiteral("/wochenplan"));
    EXPECT_EQ(startLocationFor(std::nullopt), QStringLiteral("/wochenplan"));

    // The same rule seen through the providers: the router takes its start location from the
    // overridden display, 390 being the shorter side here. Each container builds its own router,
    // so the two do not influence each other.
    state::ProviderContainer phone({displaySizeProvider.overrideWithValue([] { return std::optional<QSizeF>(QSizeF(390, 844)); })});
    EXPECT_EQ(phone.read(routerProvider)->location(), QStringLiteral("/heute"));
    state::ProviderContainer none({displaySizeProvider.overrideWithValue([] { return std::optional<QSizeF>(); })});
    EXPECT_EQ(none.read(routerProvider)->location(), QStringLiteral("/wochenplan"));
}

TEST(NavigationShell, LayoutByWidthAndDisplay) {
    // Below 640 the second argument makes no difference; from 640 on it chooses between the
    // compact and the full rail.
    EXPECT_EQ(shellLayoutFor(639, false), ShellLayout::bottomBar);
    EXPECT_EQ(shellLayoutFor(639, true), ShellLayout::bottomBar);
    EXPECT_EQ(shellLayoutFor(640, false), ShellLayout::fullRail);
    EXPECT_EQ(shellLayoutFor(640, true), ShellLayout::compactRail);

    // Returns the container together with the model, because the model is attached to it. The pair
    // lives to the end of the expression that reads the model, and its members are destroyed in
    // reverse order, so the model goes before its container.
    auto modelOn = [](QSizeF display, double width) {
        auto c = std::make_unique<state::ProviderContainer>(
            std::vector<state::Override>{displaySizeProvider.overrideWithValue([display] { return std::optional<QSizeF>(display); })});
        auto m = std::make_unique<NavigationShellModel>();
        m->attach(*c);
        m->setAvailableWidth(width);
        return std::make_pair(std::move(c), std::move(m));
    };
    // The window is 800 wide in both cases; one pixel of display height, 599 against 600, switches
    // the rail.
    EXPECT_EQ(modelOn(QSizeF(1000, 599), 800).second->layout(), ShellLayout::compactRail);
    EXPECT_EQ(modelOn(QSizeF(1000, 600), 800).second->layout(), ShellLayout::fullRail);
    EXPECT_FALSE(modelOn(QSizeF(1920, 1080), 1199).second->extended());
    EXPECT_TRUE(modelOn(QSizeF(1920, 1080), 1200).second->extended());
    EXPECT_FALSE(modelOn(QSizeF(1300, 599), 1250).second->extended());  // the compact rail never extends
}

TEST(NavigationShell, BarLabelsShrinkToFitTheirShare) {
    QFont font(QStringLiteral("Noto Sans"));
    font.setPixelSize(12);
    const QStringList normal = {"Heute", "Wochenplan", "Unterricht", "Material", "Mehr"};
    // Five labels share 639 pixels, 127.8 each; the names fit, so the scale stays exactly 1.
    EXPECT_DOUBLE_EQ(fittedLabelScale(normal, font, 1.0, 639), 1.0);

    const QStringList longLabels = {"Heute", "Wochenplanübersicht der Klassen", "Unterricht", "Material", "Mehr"};
    // Each label has 400 / 5 = 80 pixels, less 8 for padding, so the long one must come down to
    // 72.
    const double scale = fittedLabelScale(longLabels, font, 1.0, 400);
    EXPECT_LT(scale, 1.0);
    QFont scaled = font;
    scaled.setPixelSize(120);  // measure at a large size to avoid whole-pixel rounding
    // Converts the width measured at 120 pixels back to 12 pixels times the scale. A label 1800
    // wide at 120 would be 180 at 12, and a scale of 0.4 would bring it to the 72 expected below.
    const double widest = QFontMetricsF(scaled).horizontalAdvance(longLabels[1]) * 12 * scale / 120;
    EXPECT_NEAR(widest, 400.0 / 5 - 8, 1.0);

    // A large user text scale shrinks back as far as needed, never grows.
    const double big = fittedLabelScale(normal, font, 2.0, 360);
    // The result is the whole scale including the user's 2.0, not a factor on top of it. Here each
    // label has 360 / 5 - 8 = 64 pixels.
    EXPECT_LT(big, 2.0);
    EXPECT_GT(big, 0.5);
}

namespace {

// The container is declared first so that it is destroyed last, after the router pointer and the
// model attached to it. Its large display makes the tests start on the week plan, branch 1.
struct ShellFixture : ::testing::Test {
    state::ProviderContainer container{
        {displaySizeProvider.overrideWithValue([] { return std::optional<QSizeF>(QSizeF(1920, 1080)); })}};
    NavigationShellModel model;
    RouterPtr router;
    void SetUp() override {
        model.attach(container);
        router = container.read(routerProvider);
    }
};

}  // namespace

TEST_F(ShellFixture, SelectingBranchesKeepsOrResetsTheirPages) {
    EXPECT_EQ(model.currentBranch(), 1);
    // Rail positions are not branch numbers: branch 1 sits at position 0.
    EXPECT_EQ(model.railSelectedIndex(), 0);  // Wochenplan leads the full rail
    router->push(DetailRoute::lesson(QStringLiteral("e1")));

    // Another branch and back: the detail page is still there.
    model.selectRail(3);  // Heute
    EXPECT_EQ(model.currentBranch(), 0);
    EXPECT_EQ(model.compactSelectedIndex(), 0);
    model.selectRail(0);
    // Coming from another branch restores the stack as it was left; the same call a second time,
    // now on the current branch, cuts it back to its root.
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan/stunde/e1"));
    // Selecting the current branch closes it.
    model.selectRail(0);
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan"));

    // On the compact layouts branches 4..6 mark "Mehr"; choosing Stundenplan again resets it.
    QSignalSpy more(&model, &NavigationShellModel::moreRequested);
    // Takes a branch number, not a position in the "Mehr" list, where Stundenplan is the second
    // entry.
    model.moreChosen(5);
    // Pushing the branch's own location gives it two entries, so the later reset to one can be
    // seen.
    router->push(QStringLiteral("/stundenplan"));  // a second page on the timetable branch
    EXPECT_EQ(model.compactSelectedIndex(), 4);
    // Position 4 of the compact layouts is "Mehr" itself. Selecting it asks for the sheet through
    // the signal and leaves the router to moreChosen.
    model.selectCompact(4);
    EXPECT_EQ(more.count(), 1);
    model.moreChosen(5);
    EXPECT_EQ(router->stack(5).size(), 1u);
    EXPECT_EQ(model.currentBranch(), 5);
    QStringList behindMore;
    for (const QVariant& d : model.moreDestinations()) behindMore << d.toMap().value("label").toString();
    EXPECT_EQ(behindMore, QStringList({"Jahresplan", "Stundenplan", "Einstellungen"}));

    // The profile goes (not pushes) to the settings branch.
    model.moreChosen(-1);
    // -1 stands for the profile, which is not a branch of its own but a page on branch 6.
    EXPECT_EQ(model.currentBranch(), 6);
    EXPECT_EQ(router->location(), QStringLiteral("/einstellungen/profil"));
    // One move gives two entries: the branch's own page lies beneath the profile, so going back
    // stays within the settings.
    EXPECT_EQ(router->stack(6).size(), 2u);

    QStringList rail;
    for (const QVariant& d : model.railDestinations()) rail << d.toMap().value("label").toString();
    // Read with the branch numbers, this order is 1, 2, 3, 0, 4, 5, 6. It has to match what
    // selectRail and railSelectedIndex use, or a click would open a different branch from the one
    // labelled.
    EXPECT_EQ(rail, QStringList({"Wochenplan", "Unterricht", "Material", "Heute", "Jahresplan", "Stundenplan", "Einstellungen"}));
    QStringList compact;
    for (const QVariant& d : model.compactDestinations()) compact << d.toMap().value("label").toString();
    EXPECT_EQ(compact, QStringList({"Heute", "Wochenplan", "Unterricht", "Material", "Mehr"}));
}

TEST_F(ShellFixture, APageBackGuardHoldsTheBackButtonsAndIsToldOfEachRefusal) {
    router->push(DetailRoute::lesson(QStringLiteral("e1")));
    auto guard = std::make_unique<BackGuard>();
    guard->attach(router);
    // The guard is bound to one page by its key, so the key must be read after the push, while the
    // detail page is on top.
    guard->setRouteKey(QString::number(router->top().key));
    QSignalSpy refused(guard.get(), &BackGuard::refused);
    guard->setEnabled(true);

    // Two ways back, the shell's and the history's, must both ask the guard; hence two refusals
    // and an unchanged location.
    EXPECT_FALSE(model.back());
    container.read(navigationHistoryProvider)->back();
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan/stunde/e1"));

    // A guard that goes with its page's view lets the page go.
    guard.reset();
    EXPECT_TRUE(model.back());
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan"));
}

namespace {

// Presses and releases a button in the middle of the window. Without a device QTest sends its
// default mouse; its helpers take no device, so for another one the events are built by hand.
void press(QQuickWindow* window, Qt::MouseButton button, const QPointingDevice* device = nullptr) {
    const QPointF p(window->width() / 2.0, window->height() / 2.0);
    if (!device) {
        QTest::mousePress(window, button, {}, p.toPoint());
        QTest::mouseRelease(window, button, {}, p.toPoint());
        return;
    }
    QMouseEvent down(QEvent::MouseButtonPress, p, p, window->mapToGlobal(p), button, button, {}, device);
    QCoreApplication::sendEvent(window, &down);
    // The buttons argument describes the state after the event, so it is empty on release, while
    // the press above includes the button just pressed.
    QMouseEvent up(QEvent::MouseButtonRelease, p, p, window->mapToGlobal(p), button, {}, {}, device);
    QCoreApplication::sendEvent(window, &up);
}

}  // namespace

TEST(MouseHistory, SideButtonsMoveThroughTheHistory) {
    AppHarness app;
    ASSERT_TRUE(app.ok());
    auto router = app.container().read(routerProvider);
    auto history = app.container().read(navigationHistoryProvider);
    router->push(DetailRoute::lesson(QStringLiteral("e1")));
    // The push has recorded the page it covered, which the back button needs in order to return.
    EXPECT_EQ(history->backStack(), QStringList({"/wochenplan"}));

    press(app.window(), Qt::BackButton);  // pops the detail page
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan"));
    // The location alone would also match a second week plan page put on top; a stack of one shows
    // that the detail page was really removed.
    EXPECT_EQ(router->stack(1).size(), 1u);
    EXPECT_EQ(history->forwardStack(), QStringList({"/wochenplan/stunde/e1"}));
    press(app.window(), Qt::ForwardButton);
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan/stunde/e1"));

    // Other buttons and other devices do nothing here.
    press(app.window(), Qt::MiddleButton);
    press(app.window(), Qt::RightButton);
    const QPointingDevice touchpad(QStringLiteral("touchpad"), 4711, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 3);
    const QPointingDevice pen(QStringLiteral("pen"), 4712, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position, 1, 3);
    // A back press that counted would leave the detail page for "/wochenplan", as it did above, so
    // the unchanged location below covers both devices.
    press(app.window(), Qt::BackButton, &touchpad);
    press(app.window(), Qt::BackButton, &pen);
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan/stunde/e1"));

    // Back through branches: Heute, then the week branch's detail page was left there.
    auto* today = app.find(QStringLiteral("destination:Heute"));
    ASSERT_NE(today, nullptr);
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, today->mapToScene(QPointF(today->width() / 2, today->height() / 2)).toPoint());
    EXPECT_EQ(router->location(), QStringLiteral("/heute"));
    press(app.window(), Qt::BackButton);
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan/stunde/e1"));
}

namespace {

// Window and display are separate because they decide different things: the window's width picks
// bar or rail, the display's shorter side picks the kind of rail and the start page.
struct ShellShot {
    const char* name;
    QSize window;
    QSizeF display;
    const char* navigation;  // the object that must show
    const char* startPage;
    // A NavigationShellModel layout value, kept as int to compare with layoutValue().
    int layout;
};

}  // namespace

TEST(NavigationShell, ScreenshotsShowTheRightNavigationAndStartPage) {
    // 639 and 640 stand on either side of the change from bar to rail. The phone on its side is
    // wide enough for a rail at 844, but its 390 height makes it the compact one and keeps the
    // Today page.
    const std::vector<ShellShot> shots = {
        {"shell-639", {639, 700}, {1920, 1080}, "navigationBar", "page:WeekPlanPage", NavigationShellModel::BottomBar},
        {"shell-640", {640, 700}, {1920, 1080}, "navigationRail", "page:WeekPlanPage", NavigationShellModel::FullRail},
        {"shell-1200", {1200, 800}, {1920, 1080}, "navigationRail", "page:WeekPlanPage", NavigationShellModel::FullRail},
        {"shell-phone", {390, 800}, {390, 844}, "navigationBar", "page:TodayPage", NavigationShellModel::BottomBar},
        {"shell-phone-landscape", {844, 390}, {844, 390}, "navigationRail", "page:TodayPage", NavigationShellModel::CompactRail},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.name);
        AppOptions options;
        options.window = s.window;
        options.display = s.display;
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        app.shot(QString::fromUtf8(s.name));
        auto* shell = app.find(QStringLiteral("navigationShell"));
        ASSERT_NE(shell, nullptr);
        // If the window did not get its requested width, the layout checks below would test a
        // different case.
        EXPECT_EQ(shell->width(), s.window.width());
        auto* model = shell->property("model").value<NavigationShellModel*>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->layoutValue(), s.layout);
        EXPECT_TRUE(AppHarness::shown(app.find(QString::fromUtf8(s.navigation))));
        EXPECT_TRUE(AppHarness::shown(app.find(QString::fromUtf8(s.startPage))));
        const bool rail = QLatin1String(s.navigation) == QLatin1String("navigationRail");
        // Both rails have the edge, but the mark belongs to the full rail alone. "Mehr" is the
        // reverse: it appears wherever not every branch has its own entry, on the bar and the
        // compact rail.
        EXPECT_EQ(AppHarness::shown(app.find(QStringLiteral("railEdge"))), rail);
        EXPECT_EQ(AppHarness::shown(app.find(QStringLiteral("railMark"))), s.layout == NavigationShellModel::FullRail);
        EXPECT_EQ(AppHarness::shown(app.find(QStringLiteral("destination:Mehr"))), s.layout != NavigationShellModel::FullRail);
    }
}

TEST(NavigationShell, MoreSheetOpensTheRemainingBranches) {
    AppOptions options;
    options.window = {390, 800};
    options.display = QSizeF(390, 844);
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    auto router = app.container().read(routerProvider);

    auto* more = app.find(QStringLiteral("destination:Mehr"));
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
    // The sheet needs time to open and settle, since the next click aims at the place its entry
    // has at that moment.
    QTest::qWait(400);
    app.shot(QStringLiteral("shell-phone-more"));
    auto* timetable = app.find(QStringLiteral("more:Stundenplan"));
    ASSERT_NE(timetable, nullptr);
    ASSERT_TRUE(AppHarness::shown(timetable));
    QTest::mouseClick(app.window(), Qt::LeftButton, {},
                      timetable->mapToScene(QPointF(timetable->width() / 2, timetable->height() / 2)).toPoint());
    QTest::qWait(400);
    EXPECT_EQ(router->location(), QStringLiteral("/stundenplan"));
    EXPECT_TRUE(AppHarness::shown(app.find(QStringLiteral("page:TimetablePage"))));
    // Stundenplan has no entry of its own on the bar, so "Mehr" must carry the selection for it.
    EXPECT_EQ(app.find(QStringLiteral("destination:Mehr"))->property("selected").toBool(), true);
}

// Only the shown branch's page is made at start; another branch's is made when it is first shown and
// kept, with what it shows, when the teacher goes elsewhere.
TEST(NavigationShell, BranchPagesAreMadeWhenFirstShownAndKept) {
    AppHarness app;
    ASSERT_TRUE(app.ok());
    auto router = app.container().read(routerProvider);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app.find(QStringLiteral("page:WeekPlanPage"))); }));
    // A null result means the page was not created at all, which is stricter than being hidden.
    for (const char* page : {"page:TimetablePage", "page:LessonsPage", "page:TeachingMaterialPage"})
        EXPECT_EQ(app.find(QString::fromLatin1(page)), nullptr) << page;

    router->go(QStringLiteral("/stundenplan"));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app.find(QStringLiteral("page:TimetablePage"))); }));
    // QPointer turns null if the item is destroyed, so a page thrown away while hidden fails the
    // later checks instead of leaving a dangling pointer.
    QPointer<QQuickItem> timetable = app.find(QStringLiteral("page:TimetablePage"));
    EXPECT_EQ(app.find(QStringLiteral("page:LessonsPage")), nullptr);
    router->go(QStringLiteral("/wochenplan"));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app.find(QStringLiteral("page:WeekPlanPage"))); }));
    // Hidden but still alive: leaving a branch must not destroy its page.
    EXPECT_FALSE(AppHarness::shown(timetable));
    router->go(QStringLiteral("/stundenplan"));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(timetable); }));
    // The same object must be found again, not a fresh page of the same name.
    EXPECT_EQ(app.find(QStringLiteral("page:TimetablePage")), timetable.data());
}
