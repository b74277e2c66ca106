/*
 * Decides when a synthetic click will hit its target, and sends a drag in steps. Waiting
 * alternates between two checks, laid out and uncovered, then unmoved across a drawn frame, and
 * starts over when the second fails. Both draw on one time budget.
 */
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

// A popup still fading out (a modal dialog's dimmer, for one) takes presses over the whole window until it has
// gone: the item is clickable only when the top-most overlay child under its centre is its own popup, or none.
bool covered(QQuickItem* item) {
    QQuickItem* overlay = nullptr;
    for (QQuickItem* candidate : item->window()->findChildren<QQuickItem*>())
        if (candidate->inherits("QQuickOverlay")) {
            overlay = candidate;
            break;
        }
    if (!overlay) return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QList<QQuickItem*> layers = overlay->childItems();
    // Later siblings lie above earlier ones at equal z, so the walk starts at the back and the
    // first layer hit decides.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        QQuickItem* layer = *it;
        if (!layer->isVisible() || !layer->contains(layer->mapFromScene(centre))) continue;
        return layer != item && !layer->isAncestorOf(item);
    }
    return false;
}

bool laidOut(QQuickItem* item) {
    // The null and window checks come first because the later ones dereference both.
    return item && item->window() && AppHarness::shown(item) && item->width() > 0 && item->height() > 0 &&
           !QQuickTest::qIsPolishScheduled(item->window()) && !covered(item);
}

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

}  // namespace

QQuickItem* waitUntilClickable(const std::function<QQuickItem*()>& find, int ms) {
    QElapsedTimer timer;
    timer.start();
    // With ms = 5000 and 1200 ms spent on layout, the frame wait gets at most 3800.
    const auto left = [&] { return int(qMax<qint64>(0, ms - timer.elapsed())); };
    while (true) {
        // Waiting runs the event loop, which may delete the item; the guarded pointer then turns
        // null.
        QPointer<QQuickItem> item;
        if (!QTest::qWaitFor([&] { return laidOut(item = find()); }, left())) return nullptr;
        QQuickWindow* window = item->window();
        const QRectF before = sceneRect(item);
        // The render thread (if any) reports the swap, maybe even after the disconnect.
        const auto frames = std::make_shared<std::atomic<int>>(0);
        const auto swapped =
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames] { ++*frames; }, Qt::DirectConnection);
        // An idle window draws nothing by itself, so without this request the wait could run out.
        window->update();
        const bool drawn = QTest::qWaitFor([&] { return *frames > 0; }, left());
        QObject::disconnect(swapped);
        if (!drawn) return nullptr;
        // A replaced, hidden or moved item goes round again with the time left.
        if (item == find() && laidOut(item) && sceneRect(item) == before) return item;
    }
}

bool waitUntilClickable(QQuickItem* item, int ms) {
    QPointer<QQuickItem> it = item;
    return item && waitUntilClickable([&]() -> QQuickItem* { return it; }, ms) == item;
}

void pullDown(QQuickItem* item, int dy) {
    QQuickWindow* window = item->window();
    const QPoint from = item->mapToScene(QPointF(item->width() / 2, 60)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 12; ++i) {
        // Multiplying before dividing keeps the steps even: dy = 100 gives 8, 16, 25 and ends on
        // exactly 100.
        QTest::mouseMove(window, from + QPoint(0, dy * i / 12));
        QTest::qWait(16);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, dy));
    QTest::qWait(50);
}
