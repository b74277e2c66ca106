#include "app_harness.h"
#include "await.h"
#include "ui/core/app/window_fit.h"
#include "ui/core/app_setup.h"

#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(MainWindow, LoadsTheRootViewWithBundledFonts) {
    prepareApplication();
    const QStringList families = registerBundledFonts();
    for (const char* f : {"Noto Sans", "Caveat", "Patrick Hand", "Archivo Black", "Griffy", "Creepster", "Material Icons"})
        EXPECT_TRUE(families.contains(QString::fromUtf8(f))) << f;

    AppHarness app;
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(app.window()->objectName(), QStringLiteral("mainWindow"));
    EXPECT_EQ(app.window()->title(), QStringLiteral("Kastrino"));
    auto* shell = app.find(QStringLiteral("navigationShell"));
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(app.shot(QStringLiteral("main-window")).isNull());
}

TEST(MainWindow, FittedGeometryLeavesRoomForTheFrame) {
    struct Case {
        const char* what;
        QRect available;
        QMargins frame;
        QRect inside;
    };
    const QSize wanted(1200, 800), minimum(360, 400);
    const Case cases[] = {
        {"a large screen: the wanted size, centred", {0, 0, 1920, 1040}, {1, 30, 1, 1}, {360, 134, 1200, 800}},
        {"800 high with a title bar", {0, 0, 1280, 800}, {0, 30, 0, 0}, {40, 30, 1200, 770}},
        {"a panel at the top", {0, 40, 1280, 700}, {2, 28, 2, 2}, {40, 68, 1200, 670}},
        {"smaller than the minimum", {0, 0, 320, 300}, {0, 30, 0, 0}, {0, 30, 360, 400}},
    };
    for (const Case& c : cases) EXPECT_EQ(fittedGeometry(wanted, minimum, c.available, c.frame), c.inside) << c.what;
}

namespace {

// The work area the window system announces on the root window (_NET_WORKAREA), as a desktop with panels
// does; removed again when the block ends.
class WorkArea {
public:
    explicit WorkArea(const QRect& area) {
        set({u"-f"_s, u"_NET_WORKAREA"_s, u"32c"_s, u"-set"_s, u"_NET_WORKAREA"_s,
             u"%1, %2, %3, %4"_s.arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())});
    }
    ~WorkArea() { set({u"-remove"_s, u"_NET_WORKAREA"_s}); }

private:
    static void set(QStringList arguments) {
        QProcess xprop;
        xprop.start(u"xprop"_s, QStringList{u"-root"_s} + arguments);
        if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0) ADD_FAILURE() << "xprop failed";
    }
};

}  // namespace

// The window opens inside the screen's available area: on an 800 high screen with a panel, 1200 x 800 would
// reach below it (and with a title bar, below the screen), cutting off what the pages show at their bottom.
TEST(MainWindow, TheFirstWindowFitsTheScreensAvailableArea) {
    using namespace Qt::StringLiterals;
    prepareApplication();
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
    ASSERT_FALSE(QStandardPaths::findExecutable(u"xprop"_s).isEmpty()) << "xprop fehlt (scripts/install-deps.sh)";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    ASSERT_GE(whole.height(), 640);
    const QRect area(whole.x(), whole.y() + 40, whole.width(), whole.height() - 140);
    {
        const WorkArea panels(area);
        ASSERT_TRUE(processEventsUntil([&] { return screen->availableGeometry() == area; }, 5000))
            << "the screen does not follow the work area";
        AppOptions options;
        options.window = QSize();  // the window's own first size
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        QQuickWindow* window = app.window();
        app.shot(u"main-window-fitted"_s);
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
            << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        EXPECT_EQ(window->width(), std::min(1200, area.width()));
        EXPECT_EQ(window->height(), area.height() - window->frameMargins().top() - window->frameMargins().bottom());
        // The shell takes the window's height: its bottom is on the screen.
        auto* shell = app.find(u"navigationShell"_s);
        ASSERT_NE(shell, nullptr);
        EXPECT_LE(window->mapToGlobal(shell->mapToScene(QPointF(0, shell->height())).toPoint()).y(), area.bottom() + 1);
    }
    // The whole screen again for the tests after this one on the same display.
    EXPECT_TRUE(processEventsUntil([&] { return screen->availableGeometry() == whole; }, 5000));
}
