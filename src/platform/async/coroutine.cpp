#include "platform/async/coroutine.h"

#include <QMetaObject>

namespace async::detail {

void resumeLater(std::coroutine_handle<> handle) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
}

}  // namespace async::detail
