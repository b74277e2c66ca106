/*
 * Builds the running app in the constructor, each step resting on the one before: overrides,
 * provider container, QML engine, window. A failed step is reported to GoogleTest and leaves the
 * window null, so tests check ok() before calling shot() or resize(), which use the window
 * unchecked. The destructor takes the chain down in reverse.
 */
#include "app_harness.h"

#include "data/services/database/database_provider.h"
#include "temp_dir.h"
#include "ui/core/app/mirvo_app_model.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"

#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

AppHarness::AppHarness(AppOptions options) : launcher_(std::make_shared<FakeLauncher>()) {
    prepareApplication();
    std::vector<state::Override> overrides = {
        displaySizeProvider.overrideWithValue([d = options.display] { return d; }),
        reducedMotionProvider.overrideWithValue(options.reducedMotion),
        systemLauncherProvider.overrideWithValue(launcher_),
    };
    if (options.themeMode) overrides.push_back(themeModeProvider.overrideWithValue(*options.themeMode));
    if (options.updateCheck)
        overrides.push_back(updateCheckConfigProvider.overrideWithValue(*options.updateCheck));
    else
        overrides.push_back(availableUpdateProvider.overrideWithValue(UpdateCheckState::data(std::nullopt)));
    overrides.insert(overrides.end(), options.extra.begin(), options.extra.end());
    // Compares provider addresses: an override of databaseProvider in `extra` means the caller
    // owns the database, and dataDir_ stays null.
    const bool ownDatabase = std::none_of(options.extra.begin(), options.extra.end(),
                                          [](const state::Override& o) { return o.target == &databaseProvider; });
    if (ownDatabase) {  // never the user's own data folder
        dataDir_ = std::make_unique<TempDir>();
        overrides.push_back(databaseProviderOverride(dataDir_->file(QStringLiteral("mirvo.sqlite"))));
    }
    container_ = std::make_unique<state::ProviderContainer>(std::move(overrides));

    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Has to precede load(), since the views read the container as soon as they are created.
    AppScope::install(*engine_, *container_);
    engine_->load(QUrl(QStringLiteral("qrc:/Mirvo/MirvoApp.qml")));
    if (engine_->rootObjects().isEmpty()) {
        ADD_FAILURE() << "The root view did not load";
        return;
    }
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (!window_) {
        ADD_FAILURE() << "The root view is no window";
        return;
    }
    if (options.window.isValid()) window_->resize(options.window);
    if (!options.keepSplash) {
        if (auto* splash = window_->findChild<QObject*>(QStringLiteral("splashLoader"))) splash->setProperty("active", false);
    }
    if (!QTest::qWaitForWindowExposed(window_)) {
        ADD_FAILURE() << "The app window was not shown within 5 s";
        // The engine still owns the window; clearing the pointer is what makes ok() false.
        window_ = nullptr;
    }
}

AppHarness::~AppHarness() {
    engine_.reset();  // views go before the providers they read
    // Objects given to deleteLater() would otherwise wait for an event loop and could outlive the
    // container reset next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // also those deleted later
    container_.reset();
    dataDir_.reset();  // after the database has closed
}

namespace {
// Depth first, parents before children: with duplicate names the first match in child order wins,
// even if it is hidden.
QQuickItem* findIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name)) return found;
    return nullptr;
}
}  // namespace

QQuickItem* AppHarness::find(const QString& objectName) const { return window_ ? findIn(window_->contentItem(), objectName) : nullptr; }

bool AppHarness::shown(const QQuickItem* item) {
    for (const QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible()) return false;
    // A null item skips the loop and must not count as shown.
    return item != nullptr;
}

QImage AppHarness::shot(const QString& name) {
    // Runs the event loop for 100 ms so pending bindings, layout and short changes reach the
    // picture.
    QTest::qWait(100);
    const QImage image = window_->grabWindow();
    image.save(testArtifactsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

void AppHarness::resize(QSize size) {
    window_->resize(size);
    // The new size reaches the layout through events, which need a moment to be handled.
    QTest::qWait(50);
}
