/*
 * These tests start the whole app in a harness and watch it from outside: items are found by
 * object name, clicks go to the real window, and opened addresses are read from the harness's
 * launcher. The splash tests pause the animation and set the timeline's "t" by hand, so the
 * outcome does not depend on the machine's speed; the router's location then tells whether the
 * splash or the app below got a click. The update tests feed the app version descriptions from a
 * local server, and the last test puts the legal links into the running window.
 */
#include "app_harness.h"
#include "local_http_server.h"
#include "data/services/links/file_links.h"
#include "ui/core/routing/app_routes.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>

#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Null once the splash has left the tree, so callers check the result before using it.
QObject* timelineOf(AppHarness& app) {
    auto* splash = app.find(QStringLiteral("kastrinoSplash"));
    return splash ? splash->property("timeline").value<QObject*>() : nullptr;
}
QObject* animationOf(AppHarness& app) {
    auto* splash = app.find(QStringLiteral("kastrinoSplash"));
    return splash ? splash->property("animation").value<QObject*>() : nullptr;
}

// Events run between the looks, 5 ms at a time. The condition is asked once more after the
// deadline, so one that came true during the last wait still counts.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QTest::qWait(5);
    return done();
}

// Clicks a point of the window, not the item itself: whatever lies on top there gets the press,
// which is what the splash tests rely on. A missing item ends only this helper with a failure; the
// calling test goes on.
void clickItem(AppHarness& app, const QString& name) {
    QQuickItem* item = app.find(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    // The centre in the item's own coordinates, (50, 20) for an item of 100 by 40, is mapped to
    // the scene because the mouse event wants a window position.
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

}  // namespace

TEST(Splash, CoversTheAppThenShowsTheThemedRootLightAndDark) {
    for (const char* mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        AppOptions options;
        options.keepSplash = true;
        options.themeMode = QString::fromUtf8(mode);
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        // Held at once: on a busy machine the whole animation can pass, and take the splash with it,
        // between two looks at it.
        QObject* animation = animationOf(app);
        ASSERT_NE(animation, nullptr);
        QMetaObject::invokeMethod(animation, "pause");
        // The pointer turns null when the timeline is destroyed, where a plain one would dangle.
        const QPointer<QObject> timeline = timelineOf(app);
        ASSERT_NE(timeline, nullptr);

        // Mid-animation (about 700 ms), for the picture.
        timeline->setProperty("t", 0.5);
        app.shot(QStringLiteral("splash-%1-700ms").arg(QString::fromUtf8(mode)));
        QMetaObject::invokeMethod(animationOf(app), "resume");

        // Waits for the item to be gone from the tree; a splash that is merely transparent does
        // not pass.
        ASSERT_TRUE(waitFor([&] { return app.find(QStringLiteral("kastrinoSplash")) == nullptr; }, 4000));
        const QImage root = app.shot(QStringLiteral("root-%1").arg(QString::fromUtf8(mode)));
        const QRgb page = root.pixel(20, root.height() - 20);  // the rail: the week page draws its own paper
        // The mask drops the alpha byte: 0xFF15161A becomes 0x15161A.
        EXPECT_EQ(page & 0xFFFFFFu, QString::fromUtf8(mode) == QLatin1String("dark") ? 0x15161Au : 0xFAF6F0u);
    }
}

TEST(Splash, TakesPointerInputOnlyUntilTheFadeBegins) {
    AppOptions options;
    options.keepSplash = true;
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    auto router = app.container().read(routerProvider);
    QObject* timeline = timelineOf(app);
    ASSERT_NE(timeline, nullptr);
    // Paused so that "t" stays where the test puts it while the clicks are handled.
    QMetaObject::invokeMethod(animationOf(app), "pause");

    timeline->setProperty("t", 0.79);  // about 1100 ms: still covering
    clickItem(app, QStringLiteral("destination:Heute"));
    // Unchanged from the start page, so the click did not reach the destination beneath.
    EXPECT_EQ(router->location(), QStringLiteral("/wochenplan"));

    timeline->setProperty("t", 0.85);  // fading: the app below takes the tap
    clickItem(app, QStringLiteral("destination:Heute"));
    EXPECT_EQ(router->location(), QStringLiteral("/heute"));
}

TEST(Splash, ReducedAnimationsRunOnlyTheFade) {
    AppOptions options;
    options.keepSplash = true;
    options.reducedMotion = true;
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    // The short fade may end, and take the splash with it, while a slow machine waits here.
    const QPointer<QObject> timeline = timelineOf(app);
    ASSERT_NE(timeline, nullptr);
    // The timeline starts at the fade and leaves out the covering part before it.
    EXPECT_GE(timeline->property("t").toDouble(), 0.8);
    // With 0.5 at about 700 ms the full run takes about 1400 ms, and the last fifth, from 0.8 to
    // 1, is 280 ms.
    EXPECT_EQ(animationOf(app)->property("duration").toInt(), 280);
    // Either state lets the click through: the splash is gone, or it has moved past 0.8 into the
    // fade.
    ASSERT_TRUE(waitFor([&] { return !timeline || timeline->property("t").toDouble() > 0.8; }));
    auto router = app.container().read(routerProvider);
    clickItem(app, QStringLiteral("destination:Heute"));
    EXPECT_EQ(router->location(), QStringLiteral("/heute"));
    EXPECT_TRUE(waitFor([&] { return app.find(QStringLiteral("kastrinoSplash")) == nullptr; }, 2000));
}

TEST(UpdateSnackBar, NewerVersionOffersTheDownloadPage) {
    LocalHttpServer server;
    server.bodies[QStringLiteral("/neu")] =
        R"({"version": "9.1.0", "build": 1, "page": "https://example.org/download/", "notes": []})";
    // Same version and build as the answer above, so the version cannot be why no offer appears;
    // the page's scheme is what differs.
    server.bodies[QStringLiteral("/ftp")] = R"({"version": "9.1.0", "build": 1, "page": "ftp://example.org/download/"})";

    {
        // Each block has an app of its own, gone before the next one starts, while the server
        // outlives both.
        AppOptions options;
        // The check's time runs from the request, sent while the app is still being built; the server
        // here answers only once the events run, so a loaded machine needs the program's own 10 s.
        options.updateCheck = UpdateCheckConfig{server.url(QStringLiteral("/neu"))};
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        // Longer than the check's own 10 s, so this wait is not the first to give up.
        ASSERT_TRUE(waitFor([&] { return AppHarness::shown(app.find(QStringLiteral("snackBar"))); }, 15000));
        EXPECT_EQ(app.find(QStringLiteral("snackBarText"))->property("text").toString(), QStringLiteral("Neue Version 9.1.0 verfügbar"));
        EXPECT_EQ(app.find(QStringLiteral("snackBarAction"))->property("text").toString(), QStringLiteral("Herunterladen"));
        auto* messenger = app.find(QStringLiteral("snackBar"))->parentItem()->property("controller").value<QObject*>();
        ASSERT_NE(messenger, nullptr);
        EXPECT_EQ(messenger->property("durationMs").toInt(), 12000);
        app.shot(QStringLiteral("update-snack-bar"));
        clickItem(app, QStringLiteral("snackBarAction"));
        ASSERT_EQ(app.launcher().opened.size(), 1);
        EXPECT_EQ(app.launcher().opened[0], QUrl(QStringLiteral("https://example.org/download/")));
        // Checked without waiting: the click itself must take the bar down.
        EXPECT_FALSE(AppHarness::shown(app.find(QStringLiteral("snackBar"))));
    }
    {
        AppOptions options;
        options.updateCheck = UpdateCheckConfig{server.url(QStringLiteral("/ftp")), 3000};
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        // The check has to be over first, otherwise a missing bar would prove nothing. Its limit
        // of 3 s lies within the 5 s waited here.
        ASSERT_TRUE(waitFor([&] { return !app.container().read(availableUpdateProvider).isLoading(); }));
        // Gives a bar that should not come the time to show itself.
        QTest::qWait(50);
        EXPECT_FALSE(AppHarness::shown(app.find(QStringLiteral("snackBar"))));
        EXPECT_TRUE(app.launcher().opened.isEmpty());
    }
}

TEST(LegalLinks, OpenTheLegalPagesOnTheHost) {
    AppHarness app;
    ASSERT_TRUE(app.ok());
    QQmlComponent component(qmlEngine(app.window()));
    // The source is the string; the address serves as the base for relative names and in error
    // messages.
    component.setData("import Mirvo\nLegalLinks {}", QUrl(QStringLiteral("qrc:/Mirvo/LegalLinksHost.qml")));
    auto* links = qobject_cast<QQuickItem*>(component.create());
    ASSERT_NE(links, nullptr) << component.errorString().toStdString();
    // A created item has no visual parent, and without one it is neither drawn nor clickable.
    links->setParentItem(app.window()->contentItem());
    // Lifts the links above the app's pages, so the clicks land on them.
    links->setZ(2000);
    QTest::qWait(50);
    clickItem(app, QStringLiteral("imprintLink"));
    clickItem(app, QStringLiteral("privacyPolicyLink"));
    ASSERT_EQ(app.launcher().opened.size(), 2);
    EXPECT_EQ(app.launcher().opened[0], imprintPage());
    EXPECT_EQ(app.launcher().opened[1], privacyPolicyPage());
    EXPECT_EQ(imprintPage().scheme(), QStringLiteral("https"));
    // Setting a parent item does not pass on ownership, so the test deletes the links itself,
    // while component and window still exist.
    delete links;
}
