#pragma once

// Continuing a job on the thread of the object that waits for it:
//
//   sql::deliver(db.run(job), this, [this](QFuture<Row> done) { show(done.result()); });
//
// Use this, never QFuture::then(context, ...): in Qt 6.4 that continuation runs on the worker that
// finished the future and asserts there (or races) when the context is already gone.

#include <QDebug>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <exception>
#include <utility>

namespace sql {

// Calls handler(future) on `receiver`'s thread once the future has finished (at once through the event
// loop when it already has), unless `receiver` is gone by then: then nothing is called. The handler reads
// the outcome with result() or waitForFinished(), which rethrow the job's failure. A failure the handler
// lets escape cannot travel through the event loop: it is logged and goes no further.
//
// Call it while `receiver` is sure to live (on its own thread, or holding it otherwise). The watcher that
// waits belongs to no one but itself: it goes once the future has finished or `receiver` is destroyed.
template <class T, class Handler>
void deliver(QFuture<T> future, QObject* receiver, Handler handler) {
    auto* watcher = new QFutureWatcher<T>();
    const QPointer<QObject> alive(receiver);
    QObject::connect(receiver, &QObject::destroyed, watcher, &QObject::deleteLater);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, alive, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         if (!alive) return;
                         try {
                             handler(watcher->future());
                         } catch (const std::exception& e) {
                             qCritical().noquote() << "Fehler beim Zustellen eines Ergebnisses:" << e.what();
                         } catch (...) {
                             qCritical() << "Unbekannter Fehler beim Zustellen eines Ergebnisses";
                         }
                     });
    watcher->setFuture(std::move(future));
    // Its events, the finishing one too if already posted, move along with it.
    if (watcher->thread() != receiver->thread()) watcher->moveToThread(receiver->thread());
}

}  // namespace sql
