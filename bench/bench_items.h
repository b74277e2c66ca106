#pragma once
// What the benchmarks that drive a real window share: finding its items by object name and waiting.

#include "bench_support.h"
#include "data/services/database/database_provider.h"
#include "data/services/update/update_check.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QByteArrayList>
#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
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

// The floor of this display under the present load: the milliseconds from an update request to its
// frame, nothing changed, `n` times (a request that brings no frame within 2 s is left out); `wait` waits
// for each frame as the bench waits for what it times.
inline std::vector<double> frameFloor(QQuickWindow* window, int n = 30,
                                      const std::function<bool(const std::function<bool()>&, int)>& wait = waitUntil) {
    using Clock = std::chrono::steady_clock;
    if (quick()) n = std::min(n, 3);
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

// Asks for a frame and waits for the next one the window shows; its time (none: no frame came).
inline std::chrono::steady_clock::time_point awaitNextFrame(QQuickWindow* window) {
    std::chrono::steady_clock::time_point at{};
    std::atomic<bool> done = false;  // may be swapped on a render thread
    const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!done) at = std::chrono::steady_clock::now();
        done = true;
    }, Qt::DirectConnection);
    window->update();
    waitAwake([&] { return done.load(); }, 2000);
    QObject::disconnect(c);
    return at;
}

// With the argument "costs" (or "costs=<object name>" for one part): what an unchanged frame draws, as the
// process's CPU time per frame (all threads, the rasteriser's too: unlike the time on the clock it hardly
// depends on what else the machine runs), with each shown part hidden and shown again in turn; parts costing
// more than 0.3 ms are looked into.
inline void printFrameCosts(QQuickWindow* window, const QByteArrayList& args) {
    if (std::none_of(args.begin(), args.end(), [](const QByteArray& a) { return a.startsWith("costs"); })) return;
    const auto cpuPerFrame = [&](int n) {
        const double start = processCpuMs();
        for (int i = 0; i < n; ++i) awaitNextFrame(window);
        return (processCpuMs() - start) / n;
    };
    const auto costOf = [&](QQuickItem* item) {
        std::vector<double> diffs;
        for (int r = 0; r < 5; ++r) {
            // Opacity 0 drops the part from the frame without making its nodes again when it shows.
            const double opacity = item->opacity();
            item->setOpacity(0);
            const double without = cpuPerFrame(8);
            item->setOpacity(opacity);
            const double with = cpuPerFrame(8);
            diffs.push_back(with - without);
        }
        std::sort(diffs.begin(), diffs.end());
        return diffs[diffs.size() / 2];
    };
    std::printf("costs: CPU time per unchanged frame %.2f ms with everything shown\n", cpuPerFrame(20));
    std::function<void(QQuickItem*, int)> visit = [&](QQuickItem* item, int depth) {
        for (QQuickItem* child : item->childItems()) {
            if (!child->isVisible() || child->opacity() == 0 || child->width() * child->height() == 0) continue;
            const QRectF onScreen = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()))
                                        .intersected(QRectF(0, 0, window->width(), window->height()));
            if (onScreen.isEmpty() && child->childItems().isEmpty()) continue;
            const double cost = costOf(child);
            const QString name = child->objectName().isEmpty() ? QString() : QStringLiteral(" ") + child->objectName();
            std::printf("costs: %*s%s%s %.0fx%.0f at %.0f,%.0f: %.2f ms\n", depth * 2, "", child->metaObject()->className(),
                        qPrintable(name), child->width(), child->height(), onScreen.x(), onScreen.y(), cost);
            std::fflush(stdout);
            if (cost > 0.3 && depth < 40) visit(child, depth + 1);
        }
    };
    QQuickItem* root = window->contentItem();
    for (const QByteArray& arg : args)
        if (arg.startsWith("costs=")) root = findIn(root, QString::fromLocal8Bit(arg.mid(6)));
    if (root) visit(root, 0);
}

// What the app window needs in a benchmark: the database file, the clock standing at `now`, a 1920x1080
// display, the light theme and no update on offer.
inline std::vector<state::Override> appOverrides(const QString& file, DateTime now) {
    return {
        databaseProviderOverride(file),
        clockProvider.overrideWithValue([now] { return now; }),
        displaySizeProvider.overrideWithValue(DisplaySize([] { return std::optional(QSizeF(1920, 1080)); })),
        themeModeProvider.overrideWithValue(QStringLiteral("light")),
        availableUpdateProvider.overrideWithValue(UpdateCheckState::data(std::nullopt)),
    };
}

// Loads the app's window into `engine` (its scope already installed) at 1280x800, without the splash; null
// when it does not show.
inline QQuickWindow* openAppWindow(QQmlApplicationEngine& engine) {
    engine.load(QUrl(QStringLiteral("qrc:/Mirvo/MirvoApp.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return nullptr;
    window->resize(1280, 800);
    if (auto* splash = window->findChild<QObject*>(QStringLiteral("splashLoader"))) splash->setProperty("active", false);
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// Prints the display's frame floor under the present load, waited for both as QTest waits and as the
// timed figures are (without QTest's 10 ms naps, which would hold back the events being timed).
inline void printFrameFloor(QQuickWindow* window) {
    std::vector<double> floorMs = frameFloor(window);
    if (floorMs.empty()) floorMs.push_back(-1);  // no frame came: printed as -1
    std::printf("frame floor (update request to frame, nothing changed): median %.2f ms, p95 %.2f ms\n",
                median(floorMs), percentile(floorMs, 0.95));
    std::vector<double> awake = frameFloor(window, 30, waitAwake);
    if (awake.empty()) awake.push_back(-1);
    std::printf("frame floor, waited for as the figures are (no 10 ms naps): median %.2f ms, p95 %.2f ms\n",
                median(awake), percentile(awake, 0.95));
}

// The stages of one update, from the delivery on: the view models (measure, models, delegates created in
// the same turn) up to the start of the next frame, polish up to the scene-graph sync, and rendering up to
// the swap of the first frame that shows the change.
struct Stages {
    std::vector<double> total, model, polish, render;
    std::vector<double> cpu;  // the process's CPU time over the same span, all threads (the rasteriser's too)
};

inline void printStages(const char* what, const Stages& s, double target) {
    const double middle = median(s.total);
    std::printf("%s: median %.2f ms, p95 %.2f ms (target median <= %.1f ms) %s\n", what, middle,
                percentile(s.total, 0.95), target, verdict(middle <= target));
    std::printf("  breakdown (medians): view models incl. QML creation %.2f ms, polish %.2f ms, rendering %.2f ms\n",
                median(s.model), median(s.polish), median(s.render));
    std::printf("  CPU time of the process from the delivery to the frame (median, all threads): %.2f ms\n",
                median(s.cpu));
}

// The clock of one update: `start` (at the delivery, while `armed`) starts it; it takes the time when the
// next frame starts, when the scene graph syncs, and when the first frame that `shows` the change is swapped.
class UpdateClock {
public:
    explicit UpdateClock(QQuickWindow* window)
        : window_(window), starts_(window, [this] {
              if (armed && !modelSeen && !swapped && delivered != Steady::time_point{}) {
                  modelDone = Steady::now();
                  modelSeen = true;
              }
          }) {
        sync_ = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [this] {
            if (armed && modelSeen && !syncSeen) {
                synced = Steady::now();
                syncSeen = true;
            }
        }, Qt::DirectConnection);
        swap_ = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (!armed || !syncSeen || swapped) return;
            if (!shows()) {  // this frame does not show it yet: measure up to a later one
                syncSeen = false;
                return;
            }
            swapped = true;
            lastTotal = msSince(delivered);
            lastCpu = processCpuMs() - deliveredCpu;
        }, Qt::DirectConnection);
    }
    ~UpdateClock() {
        QObject::disconnect(sync_);
        QObject::disconnect(swap_);
    }
    UpdateClock(const UpdateClock&) = delete;
    UpdateClock& operator=(const UpdateClock&) = delete;

    // Waits for a delivery that starts the clock.
    void arm() {
        delivered = {};
        modelSeen = syncSeen = swapped = false;
        armed = true;
    }
    void start() {
        delivered = Steady::now();
        deliveredCpu = processCpuMs();
        modelSeen = syncSeen = swapped = false;
    }
    // Waits for the frame that shows the change; one is asked for when the change came without a frame of its own.
    bool waitShown() {
        return waitAwake([this] {
            if (!swapped && modelSeen && shows()) window_->update();
            return swapped;
        });
    }
    void record(Stages& s) const {
        s.total.push_back(lastTotal);
        s.cpu.push_back(lastCpu);
        s.model.push_back(std::chrono::duration<double, std::milli>(modelDone - delivered).count());
        s.polish.push_back(std::chrono::duration<double, std::milli>(synced - modelDone).count());
        s.render.push_back(std::max(0.0, lastTotal - std::chrono::duration<double, std::milli>(synced - delivered).count()));
    }

    std::function<bool()> shows = [] { return true; };
    Steady::time_point delivered, modelDone, synced;
    bool armed = false, modelSeen = false, syncSeen = false, swapped = false;
    double lastTotal = 0, deliveredCpu = 0, lastCpu = 0;

private:
    QQuickWindow* window_;
    FrameStarts starts_;
    QMetaObject::Connection sync_, swap_;
};

}  // namespace bench
