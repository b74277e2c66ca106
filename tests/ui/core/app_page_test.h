#pragma once

// The page tests' common ground: the real app window over a temporary database at a clock of the test's choosing.

#include "app_harness.h"
#include "await.h"
#include "clickable.h"
#include "data/services/database/database_provider.h"
#include "platform/time/clock.h"
#include "temp_dir.h"
#include "ui/core/app/mirvo_app_model.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// Always the same local time.
inline Clock fixedClock(DateTime at) {
    return [at] { return at; };
}

// A millisecond later at every read, so rows written one after another get distinct stamps.
inline Clock tickingClock(DateTime from) {
    return [from, n = std::make_shared<qint64>(0)] {
        return DateTime::fromMicrosecondsSinceEpoch(from.microsecondsSinceEpoch() + 1000 * ++*n);
    };
}

template <class Base = ::testing::Test>
class AppPageTest : public Base {
protected:
    TempDir dir;
    std::unique_ptr<AppHarness> app;

    // Loads the app over "test.sqlite" in `dir`; `options.extra` may add further overrides. Throws when it does not load.
    void startApp(AppOptions options, Clock clock) {
        options.extra.insert(options.extra.begin(), {databaseProviderOverride(dir.file(QStringLiteral("test.sqlite"))),
                                                     clockProvider.overrideWithValue(std::move(clock))});
        app = std::make_unique<AppHarness>(std::move(options));
        if (!app->ok()) throw std::runtime_error("the app did not load");
    }

    state::ProviderContainer& c() { return app->container(); }
    template <class F>
    auto job(F&& f) {
        return await(c().read(databaseProvider)->run(std::forward<F>(f)));
    }
    QQuickItem* item(const QString& name) const { return app->find(name); }
    static QPoint centreOf(const QQuickItem* it, QPointF offset = {}) {
        return it->mapToScene(QPointF(it->width() / 2, it->height() / 2) + offset).toPoint();
    }
    // Clicks the item's centre (plus `offset`) once it is laid out, shown and drawn where it stays.
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton, QPointF offset = {}) {
        QQuickItem* it = waitUntilClickable([&] { return item(name); });
        ASSERT_TRUE(it) << name.toStdString() << " is not shown";
        QTest::mouseClick(app->window(), button, {}, centreOf(it, offset));
    }
    void click(QQuickItem* it, Qt::MouseButton button = Qt::LeftButton, QPointF offset = {}) {
        ASSERT_TRUE(waitUntilClickable(it)) << (it ? it->objectName().toStdString() : "no item") << " is not shown";
        QTest::mouseClick(app->window(), button, {}, centreOf(it, offset));
    }
    SnackBarController* messenger() const {
        auto* m = app->window()->findChild<MirvoAppModel*>();
        return m ? m->messenger() : nullptr;
    }
};
