#include "platform/async/coroutine.h"

#include "await.h"

#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

QFuture<int> plusOne(QFuture<int> shared) {
    const int value = co_await shared;
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    co_return value + 1;
}

QFuture<int> failing(QFuture<int> shared) {
    co_await shared;
    co_return 0;
}

}  // namespace

// Several coroutines may wait for one future (a shared token refresh, one gate for many reads): each
// of them resumes, with its result or its error, whichever thread ends the future.
TEST(Coroutine, EveryWaiterOfOneFutureResumes) {
    {
        QPromise<int> promise;
        promise.start();
        const QFuture<int> shared = promise.future();
        QList<QFuture<int>> waiters;
        for (int i = 0; i < 6; ++i) waiters << plusOne(shared);
        drainEvents();
        for (const auto& w : waiters) EXPECT_FALSE(w.isFinished());
        async::onPool([&promise] {
            promise.addResult(41);
            promise.finish();
        });
        for (const auto& w : waiters) EXPECT_EQ(await(w), 42);
    }
    {
        auto promise = std::make_shared<QPromise<int>>();
        promise->start();
        const QFuture<int> shared = promise->future();
        const QFuture<int> a = failing(shared), b = failing(shared);
        promise->setException(std::make_exception_ptr(std::runtime_error("weg")));
        promise->finish();
        EXPECT_THROW(await(a), std::runtime_error);
        EXPECT_THROW(await(b), std::runtime_error);
    }
    {
        // Waiting takes no continuation away: a then() on the same future runs as well.
        QPromise<int> promise;
        promise.start();
        QFuture<int> shared = promise.future();
        const QFuture<int> waiter = plusOne(shared);
        const QFuture<int> doubled = shared.then(QtFuture::Launch::Sync, [](int v) { return 2 * v; });
        promise.addResult(5);
        promise.finish();
        EXPECT_EQ(await(waiter), 6);
        EXPECT_EQ(await(doubled), 10);
    }
}
