#include "platform/async/coroutine.h"

#include <QFutureWatcher>

namespace async::detail {

void resumeWhenFinished(QFuture<void> future, std::coroutine_handle<> handle) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    auto* watcher = new QFutureWatcher<void>();
    if (watcher->thread() != app->thread()) watcher->moveToThread(app->thread());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
        QObject::disconnect(watcher, nullptr, nullptr, nullptr);
        // The watcher lets go of the result first: the resumed code decides where it is freed.
        watcher->setFuture(QFuture<void>());
        watcher->deleteLater();
        handle.resume();
    });
    watcher->setFuture(future);
}

}  // namespace async::detail
