#include "platform/async/coroutine.h"

namespace async::detail {

bool resumeOnFinished(QFutureWatcherBase* watcher, std::coroutine_handle<> handle) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Its events (and so the resume) arrive in the application's event loop, whatever thread waits.
    if (watcher->thread() != app->thread()) watcher->moveToThread(app->thread());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
        QObject::disconnect(watcher, nullptr, nullptr, nullptr);
        watcher->deleteLater();
        handle.resume();
    });
    return true;
}

}  // namespace async::detail
