/*
 * Gives the settings tests their start, their input and their lookups. start() opens the app,
 * routes to the page and returns once its model has loaded; the other helpers count on that. Items
 * are found by object name, brought into view by setting the scroll position and then clicked,
 * while popups need a search of their own. Checks read the stored row from the database,
 * independently of what the page shows.
 */
#pragma once

// The settings page in the real app window over a temporary database.

#include "../../core/app_page_test.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/settings/view_models/settings_page_model.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

class SettingsPageTest : public AppPageTest<> {
protected:
    // Opens "/einstellungen" on 7 March 2025, every read of the clock a millisecond later.
    void start(QSize window = {1280, 800}, QString themeMode = QStringLiteral("light"), std::vector<state::Override> extra = {}) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        options.extra = std::move(extra);
        // A clock that moves on with each read gives every write a new updatedAt, so changed() can
        // tell a row that was written from one left alone.
        startApp(options, tickingClock(DateTime::local(2025, 3, 7, 9)));
        c().read(routerProvider)->go(QStringLiteral("/einstellungen"));
        // Throws because a failed ASSERT would only leave this helper, and the test would go on
        // without a page.
        if (!processEventsUntil([&] { return model() && !model()->loading(); })) throw std::runtime_error("no settings page");
    }
    SettingsPageModel* model() const {
        auto* p = app->find(QStringLiteral("settingsPage"));
        return p ? p->property("model").value<SettingsPageModel*>() : nullptr;
    }
    EinstellungenRow row() {
        return job([this](sql::Session& s) { return s.selectRows(c().read(databaseProvider)->einstellungen(), QString()); }).at(0);
    }
    // The JSON keys whose values differ between two rows.
    static QStringList changed(const EinstellungenRow& a, const EinstellungenRow& b) {
        QStringList out;
        const auto ja = a.toJson(), jb = b.toJson();
        // Keys come out in the order of a's JSON, and callers compare the result as a list, so
        // that order counts. Looking them up in the constant jb requires each key to exist there,
        // which holds because both rows have the same type.
        for (const auto& [key, value] : ja.items())
            if (jb[key] != value) out << QString::fromStdString(key);
        return out;
    }
    // Scrolls the page so the item stands in view, then clicks it.
    void clickShown(const QString& name) {
        reveal(name);
        click(name);
    }
    void reveal(const QString& name) {
        QQuickItem* target = item(name);
        auto* scroll = item(QStringLiteral("settingsScroll"));
        if (!target || !scroll) return;
        const QPointF inContent = target->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        const double viewH = scroll->height();
        const double maxY = std::max(0.0, scroll->property("contentHeight").toDouble() - viewH);
        // Puts the item a third of the way down the view, within the scroll range. With a view of
        // 600 and content of 2000, an item at 900 gives 700, one at 100 gives 0 and one at 1900
        // gives 1400.
        const double want = std::clamp(inContent.y() - viewH / 3, 0.0, maxY);
        scroll->setProperty("contentY", want);
        QTest::qWait(50);
    }
    void typeText(const QString& text) {
        for (const QChar ch : text) {
            // The character travels as the event's text, so letters without a key code of their
            // own can be typed too.
            QTest::sendKeyEvent(QTest::Press, app->window(), Qt::Key_unknown, QString(ch), {});
            QTest::sendKeyEvent(QTest::Release, app->window(), Qt::Key_unknown, QString(ch), {});
        }
        drainEvents();
    }
    void key(Qt::Key k) { QTest::keyClick(app->window(), k); }
    QObject* popup(const QString& name) {
        QList<QQuickItem*> items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeLast();
            // A Qt Quick popup is not an item itself, so it never turns up among the children. It
            // is recognized as the parent object of a visible item, hence the walk over all items.
            if (QObject* owner = i->parent(); owner && !qobject_cast<QQuickItem*>(owner) && owner->objectName() == name &&
                                              i->isVisible())
                return owner;
            items << i->childItems();
        }
        return nullptr;
    }
    // Until the popup has finished opening (it takes input from then on).
    QObject* opened(const QString& name) {
        QObject* p = nullptr;
        processEventsUntil([&] {
            p = popup(name);
            return p && p->property("opened").toBool();
        });
        // Tested again because the wait may have run out, in which case p can be a popup still
        // opening.
        return p && p->property("opened").toBool() ? p : nullptr;
    }
    bool closed(const QString& name) { return processEventsUntil([&] { return !popup(name); }); }
    QQuickItem* focusItem() const { return app->window()->activeFocusItem(); }
};
