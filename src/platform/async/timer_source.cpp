/*
 * Implements timers with QTimer and follow-up tasks with queued calls to the application object. A
 * QtTimerHandle owns its timer, and dropping the handle stops it. delay() builds on the virtual
 * start(), so a replaced source controls its waits too.
 */
#include "platform/async/timer_source.h"

#include <QCoreApplication>
#include <QPromise>
#include <QTimer>

namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(std::chrono::milliseconds interval, bool periodic, std::function<void()> fire) : timer_(new QTimer) {
        timer_->setSingleShot(!periodic);
        timer_->setInterval(interval);
        // The timer is also the context object, so the connection and the stored function go when
        // it is deleted.
        QObject::connect(timer_, &QTimer::timeout, timer_, std::move(fire));
        timer_->start();
    }
    // The handle may go inside its own timer's call: the timer is deleted afterwards.
    ~QtTimerHandle() override {
        // Stopped at once, because deleteLater() leaves the timer alive until the event loop gets
        // to it.
        timer_->stop();
        timer_->deleteLater();
    }
    bool isActive() const override { return timer_->isActive(); }

private:
    QTimer* timer_;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool periodic, std::function<void()> fire) override {
        return std::make_unique<QtTimerHandle>(interval, periodic, std::move(fire));
    }
    void microtask(std::function<void()> task) override {
        // Queued, so the task never runs inside this call; without an application object it is
        // dropped.
        if (auto* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    }
};

}  // namespace

QFuture<void> TimerSource::delay(std::chrono::milliseconds interval) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The callback holds this pointer and the handle's timer holds the callback: a deliberate
    // cycle that keeps the timer alive when the caller keeps only the future. Firing breaks it.
    auto handle = std::make_shared<std::unique_ptr<TimerHandle>>();
    // The handle lives until the timer fires; firing drops it (after the promise is done).
    *handle = start(interval, false, [promise, handle]() mutable {
        promise->finish();
        auto keep = std::move(*handle);
        handle.reset();
        Q_UNUSED(keep);
    });
    return promise->future();
}

std::shared_ptr<TimerSource> qtTimerSource() { return std::make_shared<QtTimerSource>(); }

const state::Provider<std::shared_ptr<TimerSource>> timerSourceProvider{
    QStringLiteral("timerSourceProvider"), [](state::Ref&) { return qtTimerSource(); }};
