#pragma once
// What the benchmarks that drive a real window share: finding its items by object name and waiting.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// The first item of that name under `item` (itself included), depth first.
inline QQuickItem* findIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name)) return found;
    return nullptr;
}

// The same, among visible items only (a hidden page keeps items of the same names).
inline QQuickItem* findShownIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name && item->isVisible()) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findShownIn(child, name)) return found;
    return nullptr;
}

// Every item under `item` whose object name starts with `prefix`.
inline void collect(QQuickItem* item, const QString& prefix, QList<QQuickItem*>& out) {
    if (!item) return;
    if (item->objectName().startsWith(prefix)) out << item;
    for (QQuickItem* child : item->childItems()) collect(child, prefix, out);
}

// Calls `onStart` when a frame of the window starts (its update request is handled).
class FrameStarts : public QObject {
public:
    FrameStarts(QWindow* window, std::function<void()> onStart) : onStart_(std::move(onStart)) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) onStart_();
        return false;
    }

private:
    std::function<void()> onStart_;
};

inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) { return QTest::qWaitFor(done, ms); }

// Waits for what is timed without QTest::qWaitFor's 10 ms naps between event batches: a nap holds back the
// very events being timed (a load's delivery, the frame after it), so the figures would hold the harness's
// sleep. The loop sleeps only until the next event; a timer wakes it for the deadline.
inline bool waitAwake(const std::function<bool()>& done, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The floor of this display under the present load: the milliseconds from an update request to its
// frame, nothing changed, `n` times (a request that brings no frame within 2 s is left out); `wait` waits
// for each frame as the bench waits for what it times.
inline std::vector<double> frameFloor(QQuickWindow* window, int n = 30,
                                      const std::function<bool(const std::function<bool()>&, int)>& wait = waitUntil) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> out;
    Clock::time_point requested;
    std::atomic<bool> waiting = false;  // the frame may be swapped on the render thread
    const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!waiting) return;
        waiting = false;
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - requested).count());
    }, Qt::DirectConnection);
    for (int i = 0; i < n; ++i) {
        waiting = true;
        requested = Clock::now();
        window->update();
        wait([&] { return !waiting; }, 2000);
        waiting = false;
        QTest::qWait(20);
    }
    QObject::disconnect(c);
    return out;
}

}  // namespace bench
