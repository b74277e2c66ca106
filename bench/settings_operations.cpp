// The settings page's backup operations on a teacher's five years (bench_support.h), through the real
// backup controller with file dialogs that answer at once: saving the backup to a file, and restoring that
// file, confirmed, over the same database. Prints the file's size, the times (median and p95) and the
// longest gap between the ticks of a 5 ms timer on the UI thread meanwhile: what the page would stall.
// Target: UI-thread gap <= 16 ms (one frame).
#include "bench_support.h"
#include "data/services/database/database_provider.h"
#include "data/services/sync/sync_controller.h"
#include "fake_file_dialogs.h"
#include "platform/time/clock.h"
#include "ui/features/settings/view_models/backup_controller.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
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

struct Stall {
    double gap = 0;  // the longest gap between two ticks, on the clock
    double work = 0;  // the UI thread's own CPU time within that gap: a gap without it was the machine's load
};

// Runs the operation while the event loop turns; the longest gap between two ticks of a 5 ms timer.
Stall ticking(const QFuture<void>& future) {
    QTimer timer;
    timer.setInterval(5);
    auto last = Steady::now();
    double lastCpu = bench::threadCpuMs();
    Stall longest;
    const auto tick = [&] {
        const auto now = Steady::now();
        const double cpu = bench::threadCpuMs();
        if (msSince(last, now) > longest.gap) longest = {msSince(last, now), cpu - lastCpu};
        last = now;
        lastCpu = cpu;
    };
    QObject::connect(&timer, &QTimer::timeout, tick);
    timer.start();
    QEventLoop loop;
    const QDeadlineTimer deadline(120'000);
    while (!future.isFinished()) {
        if (deadline.hasExpired()) bench::timedOut("after 120 s");
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    loop.processEvents();  // the change report of a restore
    tick();
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kRuns = bench::rounds(5, 1);
    bench::useBerlinTime();
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        AppDatabase db(dir.filePath(u"five-years.sqlite"_s));
        db.run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
        db.close();
    }
    auto dialogs = std::make_shared<FakeFileDialogs>();
    const QString file = dir.filePath(u"kastrino-2025-03-07.json"_s);
    dialogs->savePath = file;
    dialogs->openPath = file;
    state::ProviderContainer container({databaseProviderOverride(dir.filePath(u"five-years.sqlite"_s)),
                                        clockProvider.overrideWithValue([] { return DateTime::now(); }),
                                        fileDialogsProvider.overrideWithValue(std::shared_ptr<FileDialogs>(dialogs))});
    // As in the program, the sync controller exists from the start (the restore runs through it).
    container.read(syncControllerProvider);
    BackupController& controller = *container.read(backupControllerProvider);

    std::vector<double> exports, restores;
    std::vector<Stall> exportGaps, restoreGaps;
    qint64 rows = 0;
    bench::figure("the export of a backup file");
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Steady::now();
        exportGaps.push_back(ticking(controller.exportBackup()));
        exports.push_back(msSince(t0));
        const auto* written = std::get_if<BackupWritten>(&controller.state());
        if (!written) {
            std::fprintf(stderr, "export failed\n");
            return 2;
        }
        rows = written->rows;
    }
    bench::figure("the restore of a backup file");
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = Steady::now();
        restoreGaps.push_back(ticking(controller.restore([](const BackupSummary&) { return QtFuture::makeReadyFuture(true); })));
        restores.push_back(msSince(t0));
        const auto* restored = std::get_if<BackupRestored>(&controller.state());
        if (!restored || restored->rows != rows) {
            std::fprintf(stderr, "restore failed\n");
            return 2;
        }
    }

    const auto longest = [](const std::vector<Stall>& v) {
        return *std::max_element(v.begin(), v.end(), [](const Stall& a, const Stall& b) { return a.gap < b.gap; });
    };
    const Stall exportStall = longest(exportGaps), restoreStall = longest(restoreGaps);
    const bool gapOk = std::max(exportStall.gap, restoreStall.gap) <= 16;
    std::printf("backup file of five years: %lld rows, %.1f MB\n", rows, double(QFileInfo(file).size()) / 1e6);
    std::printf("export to a file: median %.0f ms, p95 %.0f ms over %d runs\n", bench::median(exports),
                bench::percentile(exports, 0.95), kRuns);
    std::printf("restore, confirmed, over the same database: median %.0f ms, p95 %.0f ms over %d runs\n",
                bench::median(restores), bench::percentile(restores, 0.95), kRuns);
    std::printf("UI thread's own work within those stalls: export %.1f ms, restore %.1f ms\n", exportStall.work,
                restoreStall.work);
    std::printf("longest UI-thread stall (5 ms timer): export %.1f ms, restore %.1f ms (target <= 16 ms) %s\n",
                exportStall.gap, restoreStall.gap, verdict(gapOk));
    if (qEnvironmentVariableIsSet("MIRVO_BENCH_VERBOSE")) {
        for (std::size_t i = 0; i < exportGaps.size(); ++i)
            std::printf("  run %zu: export gap %.1f ms (work %.1f ms), restore gap %.1f ms (work %.1f ms)\n", i,
                        exportGaps[i].gap, exportGaps[i].work, restoreGaps[i].gap, restoreGaps[i].work);
    }
    return bench::judged(gapOk);
}
