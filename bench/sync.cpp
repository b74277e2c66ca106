// The sync of "a teacher's five years" through the local emulators (run it through
// tools/emulators/with-emulators.sh build/bench/bench_sync), with a confirmed emulator account:
// the first full sync into the empty account (the push), a second empty database's first full sync
// (the pull), the median push-only run after one changed row, the median pulling run with nothing
// changed (once the marks have settled, 10 s after the last write), and the longest UI-thread stall
// during the full syncs, seen by a 5 ms timer.
// Targets: commits exactly sum(ceil(rows / 400)) and pages sum(floor(changed / 500) + 1) over the
// tables; push-only run <= 200 ms; unchanged pulling run <= 500 ms; UI stall <= 16 ms.
#include "bench_support.h"
#include "data/services/database/table_codecs.h"
#include "data/services/sync/sync_engine.h"
#include "platform/async/coroutine.h"
#include "emulator_account.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until f is finished, sleeping while there is nothing to do (as the program's
// own loop does), so that the UI thread leaves the cores to the worker, the pool and the emulators.
// A run still unfinished after ten minutes ends the program, naming the figure it was waiting for.
template <class T>
T wait(QFuture<T> f) {
    if (!f.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { bench::timedOut("after 600 s"); });
        limit.start(600'000);
        watcher.setFuture(f);
        if (!f.isFinished()) loop.exec();
    }
    f.waitForFinished();
    if constexpr (!std::is_void_v<T>) return f.result();
}

// The longest gap between two ticks of a 5 ms timer beyond its interval, while it runs.
class StallWatch {
public:
    StallWatch() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            if (last_ >= 0) worst_ = std::max(worst_, (now - last_) / 1e6 - 5.0);
            last_ = now;
        });
    }
    void start() {
        last_ = -1;
        clock_.start();
        timer_.start();
    }
    void stop() { timer_.stop(); }
    double worstMs() const { return worst_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
    double worst_ = 0;
};

// The UI thread's longest single task (one delivered event), in thread CPU time: what the UI thread
// itself spends, apart from the time a loaded machine leaves it waiting for a core.
class TimedApp final : public QCoreApplication {
public:
    using QCoreApplication::QCoreApplication;
    bool watching = false;
    double worstCpuMs = 0;
    QString worstWhat;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!watching || depth_ > 0) return QCoreApplication::notify(receiver, event);
        // Named before delivery: the event may delete its receiver (a deferred delete, a finished reply).
        const char* const className = receiver->metaObject()->className();
        const int type = int(event->type());
        ++depth_;
        const double t0 = cpuMs();
        const bool out = QCoreApplication::notify(receiver, event);
        const double spent = cpuMs() - t0;
        --depth_;
        if (spent > worstCpuMs) {
            worstCpuMs = spent;
            worstWhat = QString::fromLatin1(className) + u" event %1"_s.arg(type);
        }
        if (spent > 2.0 && std::getenv("BENCH_SYNC_TASKS"))
            std::fprintf(stderr, "UI task %.1f ms: %s event %d\n", spent, className, type);
        return out;
    }

private:
    static double cpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    int depth_ = 0;
};

std::map<QString, qint64> rowCounts(AppDatabase& db) {
    return wait(db.run([&db](sql::Session& s) {
        std::map<QString, qint64> out;
        for (const auto& codec : tableCodecs(db))
            out[codec->name()] = s.selectFirst(u"SELECT count(*) AS n FROM \"%1\""_s.arg(codec->name()))->integer(u"n");
        return out;
    }));
}

// Adds up the time during which at least one of the engine's reads is under way.
class TimedStore final : public RemoteStore {
public:
    explicit TimedStore(std::shared_ptr<RemoteStore> inner) : inner_(std::move(inner)) {}
    double readMs = 0;
    int inFlight = 0;
    QElapsedTimer busy;
    QFuture<PutResult> put(const QString& uid, const QString& table, const QList<Json>& rows, PutMode mode) override {
        return inner_->put(uid, table, rows, mode);
    }
    QFuture<RemoteChanges> changedSince(const QString& uid, const QString& table, std::optional<qint64> since) override {
        if (inFlight++ == 0) busy.start();
        const QFuture<RemoteChanges> reading = inner_->changedSince(uid, table, since);
        RemoteChanges changes;
        try {
            changes = co_await reading;
        } catch (...) {
            if (--inFlight == 0) readMs += double(busy.nsecsElapsed()) / 1e6;
            throw;
        }
        if (--inFlight == 0) readMs += double(busy.nsecsElapsed()) / 1e6;
        co_return changes;
    }
    QFuture<void> deleteAll(const QString& uid, const QStringList& tables) override { return inner_->deleteAll(uid, tables); }

private:
    std::shared_ptr<RemoteStore> inner_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    bench::useBerlinTime();
    TimedApp app(argc, argv);
    if (const auto why = backendTestsSkipped()) {
        std::printf("sync benchmark skipped: %s\n", qPrintable(*why));
        return 0;
    }
    FirebaseEndpoints endpoints;
    std::shared_ptr<EmulatorAccount> account;
    try {
        endpoints = emulatorEndpoints();
        account = EmulatorAccount::create(endpoints);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    const auto makeStore = [&] {
        return std::make_shared<FirestoreRemoteStore>(
            std::make_shared<FirestoreClient>(endpoints, std::make_shared<FirebaseHttp>(account)));
    };

    QTemporaryDir dir;
    auto first = std::make_shared<AppDatabase>(dir.filePath(u"first.sqlite"_s));
    // A quick run syncs less: still several commits and pages of a table, in a few seconds.
    const bench::FiveYearsOptions data =
        bench::quick() ? bench::FiveYearsOptions{.years = 1, .weeksPerYear = 12, .lessons = 250} : bench::FiveYearsOptions{};
    wait(first->run([data](sql::Session& s) { bench::buildFiveYears(s, data); }));
    const auto counts = rowCounts(*first);
    qint64 rows = 0, expectedCommits = 0, expectedPages = 0;
    for (const auto& [table, n] : counts) {
        rows += n;
        expectedCommits += (n + 399) / 400;
        expectedPages += n / 500 + 1;
    }

    DateTime now = DateTime::local(2025, 3, 10, 8);
    const Clock clock = [&now] { return now; };
    StallWatch stalls;

    // The push of the five years into the empty account.
    bench::figure("the first full sync into the empty account");
    auto storeA = makeStore();
    auto engineA = SyncEngine::create(first, storeA, clock);
    stalls.start();
    app.watching = true;
    QElapsedTimer t;
    t.start();
    wait(engineA->sync(account->uid(), true));
    const double pushSeconds = t.elapsed() / 1000.0;
    const int commits = storeA->counts().commits;
    const int pullPagesOfA = storeA->counts().pages;

    // A second, empty database pulls it all.
    bench::figure("the first full sync of a second empty database");
    auto second = std::make_shared<AppDatabase>(dir.filePath(u"second.sqlite"_s));
    auto storeB = makeStore();
    auto timedB = std::make_shared<TimedStore>(storeB);
    auto engineB = SyncEngine::create(second, timedB, clock);
    t.restart();
    wait(engineB->sync(account->uid(), true));
    const double pullSeconds = t.elapsed() / 1000.0;
    stalls.stop();
    app.watching = false;
    const int pages = storeB->counts().pages;
    qint64 pulledRows = 0;
    for (const auto& [table, n] : rowCounts(*second)) pulledRows += n;

    // Push-only runs after one changed row.
    bench::figure("a push-only run after one changed row");
    std::vector<double> pushes;
    for (int i = 0; i < bench::rounds(30, 1); ++i) {
        now = now.addSeconds(1);
        const QString stamp = *now.toSqlText();
        wait(first->run([stamp, i](sql::Session& s) {
            s.exec(u"UPDATE stunden SET title = ?, updated_at = ? WHERE id = ?"_s,
                   {u"Geändert %1"_s.arg(i), stamp, bench::lessonId(i)});
        }));
        t.restart();
        wait(engineA->sync(account->uid(), false));
        pushes.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // Pulling runs with nothing changed, once the marks have settled (10 s after the last write; a quick run
    // takes what the marks are then).
    bench::figure("a pulling run with nothing changed");
    {
        QEventLoop loop;
        QTimer::singleShot(bench::quick() ? 0 : 11'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    wait(engineB->sync(account->uid(), true));
    std::vector<double> pulls;
    timedB->readMs = 0;
    for (int i = 0; i < bench::rounds(20, 1); ++i) {
        t.restart();
        wait(engineB->sync(account->uid(), true));
        pulls.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    first->close();
    second->close();

    const bool commitsOk = commits == expectedCommits;
    const bool pagesOk = pages == expectedPages && pulledRows == rows;
    const double pushMedian = bench::median(pushes), pullMedian = bench::median(pulls);
    const bool pushOk = pushMedian <= 200.0, pullOk = pullMedian <= 500.0, stallOk = stalls.worstMs() <= 16.0;
    std::printf("first full sync of five years into the empty account: %lld rows in %.1f s, %d commits "
                "(target exactly %lld = sum(ceil(rows/400))), %d empty pages before %s\n",
                rows, pushSeconds, commits, expectedCommits, pullPagesOfA, bench::verdict(commitsOk));
    std::printf("first full sync of a second empty database: %lld rows in %.1f s, %d pages "
                "(target exactly %lld = sum(floor(changed/500) + 1)) %s\n",
                pulledRows, pullSeconds, pages, expectedPages, bench::verdict(pagesOk));
    std::printf("push-only run after one changed row: median %.1f ms, p95 %.1f ms over %zu runs (target <= 200 ms) %s\n",
                pushMedian, bench::percentile(pushes, 0.95), pushes.size(), bench::verdict(pushOk));
    std::printf("pulling run with nothing changed: median %.1f ms, p95 %.1f ms over %zu runs (target <= 500 ms) %s\n",
                pullMedian, bench::percentile(pulls, 0.95), pulls.size(), bench::verdict(pullOk));
    std::printf("  of which the store's 25 empty reads were under way: %.1f ms a run on average (the emulator scans a "
                "collection per query; the hosted store answers from its indexes)\n",
                timedB->readMs / double(pulls.size()));
    std::printf("longest UI-thread stall during the full syncs (5 ms timer): %.1f ms (target <= 16 ms) %s\n",
                stalls.worstMs(), bench::verdict(stallOk));
    std::printf("  longest single UI-thread task during the full syncs, in thread CPU time: %.1f ms (%s)\n",
                app.worstCpuMs, qPrintable(app.worstWhat));
    return bench::judged(commitsOk && pagesOk && pushOk && pullOk && stallOk);
}
