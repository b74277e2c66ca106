#include "temp_dir.h"
#include "ui/core/app_setup.h"

#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

TEST(MainWindow, LoadsWithGermanTextAndBundledFonts) {
    prepareApplication();
    const QStringList families = registerBundledFonts();
    for (const char* f : {"Noto Sans", "Caveat", "Patrick Hand", "Archivo Black", "Griffy", "Creepster"})
        EXPECT_TRUE(families.contains(QString::fromUtf8(f))) << f;

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/Mirvo/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("mainWindow"));
    auto* subtitle = window->findChild<QQuickItem*>(QStringLiteral("subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_TRUE(subtitle->property("text").toString().contains(QStringLiteral("Größe")));

    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(200);
    const QImage shot = window->grabWindow();
    EXPECT_FALSE(shot.isNull());
    shot.save(testArtifactsDir() + QStringLiteral("/main-window.png"));
}
