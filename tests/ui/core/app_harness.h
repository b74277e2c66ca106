#pragma once

// Loads the real root view in a window over a provider container of the test's choosing.

#include "data/services/update/update_check.h"
#include "platform/desktop/system_launcher.h"
#include "platform/state/provider.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

class TempDir;

struct FakeLauncher : SystemLauncher {
    QList<QUrl> opened;
    QList<QStringList> started;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments);
        return true;
    }
};

struct AppOptions {
    QSize window{1200, 800};  // an invalid size: the size the window opens with
    std::optional<QSizeF> display = QSizeF(1920, 1080);
    // None: the theme mode comes from the settings row (give the database in `extra`).
    std::optional<QString> themeMode = QStringLiteral("light");
    bool reducedMotion = false;
    bool keepSplash = false;  // otherwise the splash is removed at once
    // Without a manifest address the check finds nothing, without touching the network.
    std::optional<UpdateCheckConfig> updateCheck;
    // Without a databaseProvider override here, a fresh database in a temporary folder.
    std::vector<state::Override> extra;
};

class AppHarness {
public:
    explicit AppHarness(AppOptions options = {});
    ~AppHarness();

    state::ProviderContainer& container() { return *container_; }
    QQuickWindow* window() const { return window_; }
    FakeLauncher& launcher() { return *launcher_; }

    // Searches the visual item tree (repeater delegates and popups have no object parent).
    QQuickItem* find(const QString& objectName) const;
    // True when the item and all its ancestors are visible.
    static bool shown(const QQuickItem* item);
    bool ok() const { return window_ != nullptr; }

    // Renders the window and saves it under the test artifacts; returns the picture.
    QImage shot(const QString& name);
    void resize(QSize size);

private:
    std::unique_ptr<TempDir> dataDir_;
    std::shared_ptr<FakeLauncher> launcher_;
    std::unique_ptr<state::ProviderContainer> container_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};
