#include "clickable.h"

#include "app_harness.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <atomic>
#include <memory>

namespace {

bool laidOut(QQuickItem* item) {
    return item && item->window() && AppHarness::shown(item) && item->width() > 0 && item->height() > 0 &&
           !QQuickTest::qIsPolishScheduled(item->window());
}

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

QQuickItem* waitUntilClickable(const std::function<QQuickItem*()>& find, int ms) {
    QElapsedTimer timer;
    timer.start();
    const auto left = [&] { return int(qMax<qint64>(0, ms - timer.elapsed())); };
    while (true) {
        QPointer<QQuickItem> item;
        if (!QTest::qWaitFor([&] { return laidOut(item = find()); }, left())) return nullptr;
        QQuickWindow* window = item->window();
        const QRectF before = sceneRect(item);
        // The render thread (if any) reports the swap, maybe even after the disconnect.
        const auto frames = std::make_shared<std::atomic<int>>(0);
        const auto swapped =
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; }, Qt::DirectConnection);
        window->update();
        const bool drawn = QTest::qWaitFor([&] { return *frames > 0; }, left());
        QObject::disconnect(swapped);
        if (!drawn) return nullptr;
        if (item == find() && laidOut(item) && sceneRect(item) == before) return item;
    }
}

bool waitUntilClickable(QQuickItem* item, int ms) {
    QPointer<QQuickItem> it = item;
    return item && waitUntilClickable([&]() -> QQuickItem* { return it; }, ms) == item;
}
