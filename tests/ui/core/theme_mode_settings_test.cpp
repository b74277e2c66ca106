#include "app_harness.h"
#include "await.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "platform/desktop/system_preferences.h"
#include "temp_dir.h"
#include "ui/core/app/mirvo_app_model.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The root view follows the theme mode of the settings row, as soon as the row changes.
TEST(ThemeModeFromSettings, RootViewFollowsTheSettingsRow) {
    TempDir dir;
    AppOptions options;
    options.themeMode = std::nullopt;
    options.extra = {databaseProviderOverride(dir.file(u"test.sqlite"_s))};
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    auto* model = app.window()->findChild<MirvoAppModel*>();
    ASSERT_NE(model, nullptr);
    auto settings = app.container().read(settingsRepositoryProvider);

    // A new database: the default row says "system".
    ASSERT_TRUE(processEventsUntil([&] { return app.container().read(settingsProvider).hasValue(); }));
    EXPECT_EQ(app.container().read(settingsProvider).value().themeMode, u"system"_s);
    EXPECT_EQ(model->dark(), systemPrefersDark());

    const auto pageColour = [&](const QString& name) {
        QTest::qWait(200);  // the background's colour animation
        const QImage shot = app.shot(name);
        return shot.pixel(20, shot.height() - 20) & 0xFFFFFFu;  // the rail: the week page draws its own paper
    };
    await(settings->setThemeMode(u"dark"_s));
    ASSERT_TRUE(processEventsUntil([&] { return model->dark(); }));
    EXPECT_EQ(pageColour(u"root-settings-dark"_s), 0x15161Au);

    await(settings->setThemeMode(u"light"_s));
    ASSERT_TRUE(processEventsUntil([&] { return !model->dark(); }));
    EXPECT_EQ(pageColour(u"root-settings-light"_s), 0xFAF6F0u);
}
