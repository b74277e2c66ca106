#pragma once

// Coroutines that return QFuture<T>, for asynchronous work on the UI thread that waits on database
// jobs and network requests one after another (the sync):
//
//   QFuture<int> countRows(Database& db) {
//       const auto select = [](Session& s) { return ...; };
//       const auto rows = co_await db.run(select);  // resumes on the UI thread
//       co_return int(rows.size());
//   }
//
// A co_await expression holds no temporary but the awaited future: name lambdas, strings and every
// argument that would be converted or copied into a by-value parameter before the wait. GCC 12
// miscompiles such temporaries: arrays fail to build ("array used as initializer"), and the others are
// destroyed twice, or destroyed without ever being made, when this wait or an earlier one throws.
//
// The body starts at once, on the calling thread; every co_await of a QFuture resumes on the thread
// that owns the application object, in a later pass of its event loop, whatever thread finished the
// future. An exception leaving the body fails the returned future; co_await of a failed future rethrows
// its exception. A coroutine that outlives what it uses must hold it (a shared_ptr local); nothing is
// resumed once the application object is gone.

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace async {

// What co_await of a future throws that ended without result or error (its promise was dropped).
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("Abgebrochen") {}
};

namespace detail {

// Moves the watcher to the application's thread and resumes `handle` there once it reports the end of
// its future (the watcher then goes); false, with nothing done, when there is no application any more.
bool resumeOnFinished(QFutureWatcherBase* watcher, std::coroutine_handle<> handle);

template <class T>
struct FutureAwaiter {
    QFuture<T> future;

    bool await_ready() const noexcept { return false; }
    // A watcher of its own for every waiter, never then(): Qt 6.4 keeps only the last continuation of a
    // future, so a second waiter (or any other then() on it) would silence the first for ever. The
    // watcher has the future's own type: one converted to QFuture<void> counts its results wrongly.
    void await_suspend(std::coroutine_handle<> handle) {
        auto* watcher = new QFutureWatcher<T>();
        if (resumeOnFinished(watcher, handle))
            watcher->setFuture(future);
        else
            delete watcher;
    }
    T await_resume() {
        future.waitForFinished();  // rethrows the failure
        if (future.isCanceled()) throw Cancelled();
        if constexpr (!std::is_void_v<T>) {
            if (future.resultCount() == 0) throw Cancelled();
            // Never takeResult(): in Qt 6.4 it resets the shared state to "not finished", and a promise
            // that goes afterwards on another thread runs its continuations a second time.
            return future.result();
        }
    }
};

template <class T>
struct PromiseBase {
    QPromise<T> promise;

    QFuture<T> get_return_object() {
        promise.start();
        return promise.future();
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        promise.setException(std::current_exception());
        promise.finish();
    }
    template <class U>
    FutureAwaiter<U> await_transform(QFuture<U> future) {
        return {std::move(future)};
    }
    template <class A>
        requires requires(A a) { a.await_ready(); }
    A&& await_transform(A&& awaiter) {
        return std::forward<A>(awaiter);
    }
};

template <class T>
struct Promise : PromiseBase<T> {
    void return_value(T value) {
        this->promise.addResult(std::move(value));
        this->promise.finish();
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    void return_void() { this->promise.finish(); }
};

}  // namespace detail

// An already finished future, for early returns of plain functions.
inline QFuture<void> done() {
    QPromise<void> p;
    p.start();
    p.finish();
    return p.future();
}

// Runs `work` on the global thread pool: the way to keep heavy pure work (JSON of hundreds of rows)
// off the UI thread. Its exception fails the future. `work` must own everything it touches.
template <class F>
auto onPool(F work) -> QFuture<std::invoke_result_t<F&>> {
    using T = std::invoke_result_t<F&>;
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<T>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

template <class T>
QFuture<T> failed(std::exception_ptr error) {
    QPromise<T> p;
    p.start();
    p.setException(error);
    p.finish();
    return p.future();
}

}  // namespace async

template <class T, class... Args>
struct std::coroutine_traits<QFuture<T>, Args...> {
    using promise_type = async::detail::Promise<T>;
};
