#pragma once

// A window with one themed page to open a dialog from: the harness over the test's providers, sized and
// in the light or dark theme, and the dialog's items reached, pressed and typed into by object name.

#include "../../core/components/qml_harness.h"
#include "../../core/components/themed_page.h"
#include "temp_dir.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct DialogStage {
    TempDir dir;  // for a database file; goes after the container that opened it
    std::unique_ptr<state::ProviderContainer> container;
    std::unique_ptr<QmlHarness> h;

    // Called once from the fixture's constructor, after the fakes the overrides hand out exist.
    void build(std::vector<state::Override> overrides, QSize window, bool dark) {
        container = std::make_unique<state::ProviderContainer>(std::move(overrides));
        h = std::make_unique<QmlHarness>(themedPageQml(800, 700), container.get());
        h->window()->resize(window);
        h->window()->setProperty("dark", dark);
    }
    QQuickItem* page() const { return h->find(QStringLiteral("page")); }
    QQuickItem* item(const QString& name) const { return h->find(name); }
    // On screen: the item and every parent visible.
    bool shown(const QString& name) const {
        QQuickItem* it = item(name);
        if (!it) return false;
        for (; it; it = it->parentItem())
            if (!it->isVisible()) return false;
        return true;
    }
    void click(const QString& name) {
        QQuickItem* it = item(name);
        ASSERT_NE(it, nullptr) << name.toStdString();
        QTest::mouseClick(h->window(), Qt::LeftButton, {}, it->mapToScene({it->width() / 2, it->height() / 2}).toPoint());
        QTest::qWait(50);
    }
    void type(const QString& field, const QString& text) {
        QQuickItem* it = item(field);
        ASSERT_NE(it, nullptr) << field.toStdString();
        it->forceActiveFocus();
        typeText(h->window(), text);
    }
};
