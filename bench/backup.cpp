// The backup of a teacher's five years (bench_support.h) in a temporary file: the median of several
// exports and inspects, restores of that text over the same database and into an empty one, the size of
// the text, and the longest gap between the ticks of a 5 ms timer on the UI thread while an export and a
// restore run. Targets: export <= 1 s, restore <= 3 s, UI-thread gap <= 16 ms (one frame). Hostile texts:
// an object of a million members is refused within 1 s, and a text made of objects at the member limit
// is read within the restore's 3 s.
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
    const QDeadlineTimer deadline(120'000);
    while (!future.isFinished()) {
        if (deadline.hasExpired()) bench::timedOut("after 120 s");
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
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

// The median time of inspecting a text that must be refused as no backup.
double refusalMs(const QByteArray& text) {
    return bench::median(bench::timed(bench::rounds(3, 1), [&](int) {
        try {
            BackupService::inspect(text);
            std::exit(2);
        } catch (const BackupFormatException&) {
        }
    }));
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kRuns = bench::rounds(5, 1);
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const Clock clock = [] { return DateTime::now(); };
    auto db = std::make_shared<AppDatabase>(dir.filePath(u"five-years.sqlite"_s));
    db->run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    const qint64 rows = rowCount(*db);
    BackupService service(db, clock);

    QByteArray text;
    bench::figure("exportText and inspect");
    const std::vector<double> exports = bench::timed(kRuns, [&](int) { text = waitTicking(service.exportText()); });
    const std::vector<double> inspects = bench::timed(kRuns, [&](int) {
        if (BackupService::inspect(text).rows() != rows) std::exit(2);
    });
    double exportGap = 0, restoreGap = 0;
    waitTicking(service.exportText(), &exportGap);

    bench::figure("restore over the same database");
    const std::vector<double> over = bench::timed(kRuns, [&](int i) {
        if (waitTicking(service.restore(text), i == 0 ? &restoreGap : nullptr).rows() != rows) std::exit(2);
    });
    std::vector<double> into;
    bench::figure("restore into an empty database");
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

    // A million empty tables (13 MB); and 8 MB of rows of as many columns as one object may have.
    QByteArray million = R"({"format":"mirvo-backup","version":1,"tables":{)";
    for (int i = 0; i < 1000000; ++i) million += (i ? ",\"t" : "\"t") + QByteArray::number(i) + "\":[]";
    million += "}}";
    QByteArray row = "{";
    for (int i = 0; i < json::ParseLimits::kMaxMembers; ++i) row += (i ? ",\"c" : "\"c") + QByteArray::number(i % 10000 + 10000) + "\":0";
    row += "}";
    // Of another format, so that it is refused once it is read.
    QByteArray widest = R"({"format":"kein-backup","version":1,"tables":{"klassen":[)";
    while (widest.size() < 8 * 1000 * 1000) widest += row + ',';
    widest.chop(1);
    widest += "]}}";
    bench::figure("the refusal of hostile texts");
    const double millionMs = refusalMs(million), widestMs = refusalMs(widest);
    const bool millionOk = millionMs <= 1000, widestOk = widestMs <= 3000;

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
    std::printf("a text of one object with 1,000,000 members (%.1f MB): refused in %.0f ms (target <= 1000 ms) %s\n",
                double(million.size()) / 1e6, millionMs, verdict(millionOk));
    std::printf("a text of %.1f MB of objects with %d members each: read and refused in %.0f ms (target <= 3000 ms) %s\n",
                double(widest.size()) / 1e6, json::ParseLimits::kMaxMembers, widestMs, verdict(widestOk));
    return bench::judged(exportOk && overOk && intoOk && gapOk && millionOk && widestOk);
}
