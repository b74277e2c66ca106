/*
 * Tests how a finished future is handed to a handler on the thread of a receiving QObject. Jobs
 * finish on the database worker, and the handler then runs from the receiver's event loop, so
 * tests with a receiver on their own thread must pump events before checking. Handlers take the
 * future itself, which lets them see a failure as well as a result.
 */
#include "platform/sql/deliver.h"
#include "sql_test_support.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <future>

using namespace Qt::StringLiterals;

namespace {

// Counts the critical messages logged while it lives.
class CriticalLog {
public:
    CriticalLog() {
        // The counter is static and would otherwise carry over from an earlier instance.
        count_ = 0;
        // A message handler is a plain function pointer, so the lambda cannot capture and writes
        // to static members. Only one instance should therefore live at a time.
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg) {
                ++count_;
                last_ = message;
            }
        });
    }
    ~CriticalLog() { qInstallMessageHandler(previous_); }
    int count() const { return count_; }
    QString last() const { return last_; }

private:
    static inline std::atomic<int> count_{0};
    static inline QString last_;
    QtMessageHandler previous_;
};

}  // namespace

class DeliverTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so the database is destroyed before its folder.
    std::unique_ptr<sql::Database> db = makeTestDatabase(dir);
};

TEST_F(DeliverTest, HandsTheFinishedJobToTheReceiversThread) {
    QObject receiver;
    QThread* seenOn = nullptr;
    std::optional<qint64> seen;
    sql::deliver(db->run([](sql::Session& s) { return s.selectFirst(u"SELECT 41 + 1 AS n"_s)->integer(u"n"); }), &receiver,
                 [&](QFuture<qint64> done) {
                     seenOn = QThread::currentThread();
                     seen = done.result();
                 });
    ASSERT_TRUE(processEventsUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(*seen, 42);
    EXPECT_EQ(seenOn, receiver.thread());

    // A failed job reaches the handler as the future's exception.
    QString failure;
    sql::deliver(db->run([](sql::Session&) { throw std::runtime_error("kaputt"); }), &receiver, [&](QFuture<void> done) {
        try {
            // waitForFinished rethrows the job's exception here; a void future has no result to
            // fetch.
            done.waitForFinished();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    ASSERT_TRUE(processEventsUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, u"kaputt"_s);

    // A future that has already finished is still handed over through the event loop, not at once.
    bool ready = false;
    sql::deliver(QtFuture::makeReadyFuture(7), &receiver, [&](QFuture<int>) { ready = true; });
    // A direct call from within deliver would already have set the flag at this point.
    EXPECT_FALSE(ready);
    ASSERT_TRUE(processEventsUntil([&] { return ready; }));
}

TEST_F(DeliverTest, NothingArrivesWhenTheReceiverIsDestroyedWhileTheJobRuns) {
    std::promise<void> release;
    bool called = false;
    auto receiver = std::make_unique<QObject>();
    // The gate holds the job on the worker until the receiver is gone. share() makes it copyable,
    // and with it the lambda.
    auto job = db->run([gate = release.get_future().share()](sql::Session&) {
        gate.wait();
        return 1;
    });
    sql::deliver(job, receiver.get(), [&](QFuture<int>) { called = true; });
    // The order matters: the receiver dies first, and only then may the job finish.
    receiver.reset();
    release.set_value();
    await(job);
    // Gives a wrongly queued call the chance to run; without it the flag would stay false either
    // way.
    drainEvents();
    EXPECT_FALSE(called);
}

TEST_F(DeliverTest, DeliversOnAReceiverLivingInAnotherThread) {
    QThread thread;
    thread.start();
    QObject receiver;
    receiver.moveToThread(&thread);
    std::promise<QThread*> seenOn;
    // The test thread only blocks on a std::future and pumps no events, so the call has to come
    // from the other thread's loop.
    sql::deliver(db->run([](sql::Session&) { return 1; }), &receiver,
                 [&](QFuture<int>) { seenOn.set_value(QThread::currentThread()); });
    auto seen = seenOn.get_future();
    ASSERT_EQ(seen.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(seen.get(), &thread);
    // The thread must have ended before its QThread object is destroyed. The receiver, declared
    // later, is destroyed first.
    thread.quit();
    thread.wait();
}

TEST_F(DeliverTest, AFaultOfTheHandlerIsLoggedAndGoesNoFurther) {
    CriticalLog log;
    QObject receiver;
    bool after = false;
    sql::deliver(QtFuture::makeReadyFuture(1), &receiver, [](QFuture<int>) { throw std::runtime_error("Anzeige kaputt"); });
    // Queued behind the throwing handler for the same receiver: once it has run, the fault has
    // been dealt with and the event loop has survived it.
    sql::deliver(QtFuture::makeReadyFuture(2), &receiver, [&](QFuture<int>) { after = true; });
    ASSERT_TRUE(processEventsUntil([&] { return after; }));
    EXPECT_EQ(log.count(), 1);
    EXPECT_TRUE(log.last().contains(u"Anzeige kaputt"_s)) << log.last().toStdString();
}
