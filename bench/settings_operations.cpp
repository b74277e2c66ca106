// The settings page's backup operations on a teacher's five years (bench_support.h), through the real
// backup controller with file dialogs that answer at once: saving the backup to a file, and restoring that
// file, confirmed, over the same database. Prints the file's size, the times (median and p95) and the
// longest gap between the ticks of a 5 ms timer on the UI thread meanwhile: what the page would stall.
// Target: UI-thread gap <= 16 ms (one frame).
#include "bench_support.h"
#include "data/services/database/database_provider.h"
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

constexpr int kRuns = 5;

// Runs the operation while the event loop turns; the longest gap between two ticks of a 5 ms timer.
double ticking(const QFuture<void>& future) {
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
    return std::max(longest, msSince(last));
}

}  // namespace

int main(int argc, char** argv) {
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
    BackupController& controller = *container.read(backupControllerProvider);

    std::vector<double> exports, restores, exportGaps, restoreGaps;
    qint64 rows = 0;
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

    const double gap = std::max(*std::max_element(exportGaps.begin(), exportGaps.end()),
                                *std::max_element(restoreGaps.begin(), restoreGaps.end()));
    const bool gapOk = gap <= 16;
    std::printf("backup file of five years: %lld rows, %.1f MB\n", rows, double(QFileInfo(file).size()) / 1e6);
    std::printf("export to a file: median %.0f ms, p95 %.0f ms over %d runs\n", bench::median(exports),
                bench::percentile(exports, 0.95), kRuns);
    std::printf("restore, confirmed, over the same database: median %.0f ms, p95 %.0f ms over %d runs\n",
                bench::median(restores), bench::percentile(restores, 0.95), kRuns);
    std::printf("longest UI-thread stall (5 ms timer): export %.1f ms, restore %.1f ms (target <= 16 ms) %s\n",
                *std::max_element(exportGaps.begin(), exportGaps.end()),
                *std::max_element(restoreGaps.begin(), restoreGaps.end()), verdict(gapOk));
    return gapOk ? 0 : 1;
}
