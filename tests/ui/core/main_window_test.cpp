#include "app_harness.h"
#include "ui/core/app_setup.h"

#include <QQuickItem>
#include <QQuickWindow>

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
