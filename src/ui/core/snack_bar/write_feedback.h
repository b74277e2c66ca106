#pragma once

// Writes started from the pages: a failed write is shown as "Nicht gespeichert: " + reason for 4 s
// instead of being lost in a future nobody reads.

#include "platform/sql/deliver.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QFuture>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace writeFeedback {

QString errorText(std::exception_ptr error);
// The root view's messenger of the engine that made `qmlObject`.
SnackBarController* messengerOf(const QObject* qmlObject);
void showFailure(SnackBarController* messenger, std::exception_ptr error);

// Runs `onDone` with the result on `receiver`'s thread when the write succeeded; a failure shows its
// reason in `messenger` and runs `onFailed`.
template <class T, class Done>
void watch(QFuture<T> write, QObject* receiver, QPointer<SnackBarController> messenger, Done onDone,
           std::function<void()> onFailed = {}) {
    sql::deliver(write, receiver, [messenger, onDone = std::move(onDone), onFailed](QFuture<T> f) {
        try {
            if constexpr (std::is_void_v<T>) {
                f.waitForFinished();
                onDone();
            } else {
                onDone(f.result());
            }
        } catch (...) {
            showFailure(messenger.data(), std::current_exception());
            if (onFailed) onFailed();
        }
    });
}

}  // namespace writeFeedback
