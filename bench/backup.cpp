// The backup of a teacher's five years (bench_support.h) in a temporary file: the median of several
// exports and inspects, restores of that text over the same database and into an empty one, the size of
// the text, and the longest gap between the ticks of a 5 ms timer on the UI thread while an export and a
// restore run. Targets: export <= 1 s, restore <= 3 s, UI-thread gap <= 16 ms (one frame).
#include "bench_support.h"
#include "data/services/backup/backup_service.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using bench::msSince;
using bench::Steady;
using bench::verdict;

namespace {

constexpr int kRuns = 5;

// Waits for the future while the event loop runs, and measures the longest gap between two ticks of a 5 ms
// timer meanwhile: what a screen would stall.
template <class T>
T waitTicking(QFuture<T> future, double* longestGapMs = nullptr) {
    QTimer timer;
    timer.setInterval(5);
    auto last = Steady::now();
    double longest = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = Steady::now();
        longest = std::max(longest, msSince(last, now));
        last = now;
    });
    timer.start();
    QEventLoop loop;
    while (!future.isFinished()) loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    loop.processEvents();  // the change report of a restore
    longest = std::max(longest, msSince(last));
    if (longestGapMs) *longestGapMs = longest;
    return future.result();
}

qint64 rowCount(AppDatabase& db) {
    return db
        .run([&db](sql::Session& s) {
            qint64 n = 0;
            for (const auto& codec : tableCodecs(db))
                n += s.selectFirst(u"SELECT count(*) AS n FROM \""_s + codec->name() + u"\""_s)->integer(u"n");
            return n;
        })
        .result();
}

}  // namespace

int main(int argc, char** argv) {
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const Clock clock = [] { return DateTime::now(); };
    auto db = std::make_shared<AppDatabase>(dir.filePath(u"five-years.sqlite"_s));
    db->run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    const qint64 rows = rowCount(*db);
    BackupService service(db, clock);

    QByteArray text;
    const std::vector<double> exports = bench::timed(kRuns, [&](int) { text = waitTicking(service.exportText()); });
    const std::vector<double> inspects = bench::timed(kRuns, [&](int) {
        if (BackupService::inspect(text).rows() != rows) std::exit(2);
    });
    double exportGap = 0, restoreGap = 0;
    waitTicking(service.exportText(), &exportGap);

    const std::vector<double> over = bench::timed(kRuns, [&](int i) {
        if (waitTicking(service.restore(text), i == 0 ? &restoreGap : nullptr).rows() != rows) std::exit(2);
    });
    std::vector<double> into;
    for (int i = 0; i < kRuns; ++i) {
        auto empty = std::make_shared<AppDatabase>(dir.filePath(u"empty-%1.sqlite"_s.arg(i)));
        empty->run([](sql::Session&) {}).waitForFinished();  // the file is made before the clock runs
        const auto t0 = Steady::now();
        waitTicking(BackupService(empty, clock).restore(text));
        into.push_back(msSince(t0));
        if (rowCount(*empty) != rows) return 2;
        empty->close();
    }
    db->close();

    const double exportMs = bench::median(exports), overMs = bench::median(over), intoMs = bench::median(into);
    const bool exportOk = exportMs <= 1000, overOk = overMs <= 3000, intoOk = intoMs <= 3000;
    const bool gapOk = exportGap <= 16 && restoreGap <= 16;
    std::printf("backup of five years: %lld rows, %.1f MB of text\n", rows, double(text.size()) / 1e6);
    std::printf("exportText: median %.0f ms over %d runs (target <= 1000 ms) %s\n", exportMs, kRuns, verdict(exportOk));
    std::printf("inspect: median %.0f ms over %d runs\n", bench::median(inspects), kRuns);
    std::printf("restore over the same database: median %.0f ms over %d runs (target <= 3000 ms) %s\n", overMs, kRuns,
                verdict(overOk));
    std::printf("restore into an empty database: median %.0f ms over %d runs (target <= 3000 ms) %s\n", intoMs, kRuns,
                verdict(intoOk));
    std::printf("longest UI-thread gap (5 ms timer): export %.1f ms, restore %.1f ms (target <= 16 ms) %s\n", exportGap,
                restoreGap, verdict(gapOk));
    return exportOk && overOk && intoOk && gapOk ? 0 : 1;
}
