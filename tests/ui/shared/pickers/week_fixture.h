#pragma once

// A temporary database with two classes, their subjects, a small library and week 7 of 2025, and a
// window over it with the messenger, for the picker and command tests.

#include "../../core/components/qml_harness.h"
#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "temp_dir.h"

#include <QTest>

#include <memory>

class WeekFixture {
public:
    static inline const QString kWeek = QStringLiteral("wochenplan-2025-07");

    explicit WeekFixture(QSize window = {1000, 760}, bool dark = false);

    state::ProviderContainer& c() { return *container; }
    WeekPlanRepository& weeks() { return *c().read(weekPlanRepositoryProvider); }
    QmlHarness& h() { return *harness; }
    QQuickItem* page() { return harness->find(QStringLiteral("page")); }

    template <class F>
    auto job(F&& f) {
        return await(c().read(databaseProvider)->run(std::forward<F>(f)));
    }
    WochenplanItemRow entry(const QString& id);
    QList<WochenplanItemRow> liveEntries();
    // Adds an entry of week 7; weekday 1 = Monday, position 0-based.
    QString add(int weekday, int position, std::optional<QString> fach, std::optional<QString> klasse,
                std::optional<QString> lesson = {}, std::optional<int> stufe = {});
    // Clicks an item found by name; false when it is not there.
    bool click(const QString& objectName);
    // Waits until the messenger shows a bar.
    bool snackShown(const QString& text);

    TempDir dir;
    std::unique_ptr<state::ProviderContainer> container;
    std::unique_ptr<QmlHarness> harness;
};
