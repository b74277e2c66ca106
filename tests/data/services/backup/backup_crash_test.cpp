// A restore killed at any moment leaves the file with either all the old data or all the new data.
// The restore runs in a driver program of its own (backup_restore_driver), killed with SIGKILL at seeded
// random moments spread from before its start to after its commit.

#include "await.h"
#include "backup_fixture.h"
#include "../database/database_dump.h"
#include "checkout_paths.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace backup_fixture;
using sql::Session;

namespace {

QStringList dumpOf(const QString& path) {
    AppDatabase db(path);
    const QStringList rows = await(db.run([](Session& s) { return dumpRows(s); }), 60000);
    db.close();
    return rows;
}

}  // namespace

TEST(BackupCrashTest, AKilledRestoreLeavesTheOldOrTheNewDataInFull) {
    TempDir dir;
    const QString oldFile = dir.file(u"old.sqlite"_s), backupFile = dir.file(u"backup.json"_s);
    {
        AppDatabase old(oldFile);
        await(old.run([&old](Session& s) {
            fillEveryTable(s, old, u"alt"_s, 20);
            setSyncState(s, u"owner"_s, u"uid-1"_s);
            setSyncState(s, u"pushed"_s, u"2025-03-01T10:00:00.000Z"_s);
        }));
        old.close();
        auto source = std::make_shared<AppDatabase>(dir.file(u"source.sqlite"_s));
        await(source->run([&](Session& s) { fillEveryTable(s, *source, u"neu"_s, 160); }), 60000);  // 4,000 rows
        const QByteArray text = await(BackupService(source, [] { return DateTime::now(); }).exportText(), 60000);
        source->close();
        QFile out(backupFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    const QStringList oldRows = dumpOf(oldFile);

    const auto runDriver = [&](const QString& target, std::optional<qint64> killAfterMs) {
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(oldFile, target));
        QProcess driver;
        driver.start(restoreDriverPath(), {target, backupFile});
        if (killAfterMs) {
            QElapsedTimer since;
            since.start();
            while (since.elapsed() < *killAfterMs && driver.state() != QProcess::NotRunning) driver.waitForFinished(1);
            driver.kill();  // SIGKILL
        }
        driver.waitForFinished(60000);
        return driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
    };

    // One undisturbed run gives the new data and the time a whole run takes.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(runDriver(dir.file(u"whole.sqlite"_s), std::nullopt));
    const qint64 wholeMs = clock.elapsed();
    const QStringList newRows = dumpOf(dir.file(u"whole.sqlite"_s));
    ASSERT_NE(newRows, oldRows);

    QRandomGenerator random(20261214);
    int oldCount = 0, newCount = 0;
    constexpr int kRuns = 40;
    for (int i = 0; i < kRuns; ++i) {
        // Spread over the whole run and a little beyond; the first run is killed at once.
        const qint64 killAfter = i == 0 ? 0 : random.bounded(wholeMs * 5 / 4 + 1);
        const QString target = dir.file(u"run-%1.sqlite"_s.arg(i));
        runDriver(target, killAfter);
        const QStringList rows = dumpOf(target);
        if (rows == oldRows) ++oldCount;
        else if (rows == newRows) ++newCount;
        else ADD_FAILURE() << "run " << i << " killed after " << killAfter << " ms left a mixture";
    }
    std::printf("restore killed %d times over a run of %lld ms: %d old, %d new\n", kRuns, wholeMs, oldCount, newCount);
    RecordProperty("old", oldCount);
    RecordProperty("new", newCount);
    EXPECT_EQ(oldCount + newCount, kRuns);
}
