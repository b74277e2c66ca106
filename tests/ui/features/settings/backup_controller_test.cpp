#include "await.h"
#include "sync_fakes.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/sonderstunden_repository.h"
#include "data/services/database/database_provider.h"
#include "fake_file_dialogs.h"
#include "file_mode.h"
#include "platform/time/clock.h"
#include "temp_dir.h"
#include "ui/features/settings/view_models/backup_controller.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The controller over a temporary database on 7 March 2025, with file dialogs that answer what the test
// puts in.
class BackupControllerTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    state::ProviderContainer container{{databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                                        clockProvider.overrideWithValue([] { return DateTime::local(2025, 3, 7, 9, 30); }),
                                        fileDialogsProvider.overrideWithValue(dialogs)}};
    BackupController& controller() { return *container.read(backupControllerProvider); }

    // A class and two special periods: three rows besides the settings row.
    void seed() {
        await(container.read(contentRepositoryProvider)->add(ContentLevel::klasse, u"4a"_s, {.schuljahr = u"2024/2025"_s}));
        auto& periods = *container.read(specialPeriodRepositoryProvider);
        await(periods.add(0xFF77808A, u"Konferenz"_s));
        await(periods.add(std::nullopt, u"Chor"_s));
    }
    QStringList periodTitles() {
        QStringList out;
        for (const auto& p : await(container.read(specialPeriodRepositoryProvider)->loadAll())) out << p.title;
        return out;
    }
};

}  // namespace

TEST_F(BackupControllerTest, TheSuggestedNameCarriesTheDay) {
    EXPECT_EQ(controller().suggestedName(), u"kastrino-2025-03-07.json"_s);
}

// An export writes the backup where the teacher chose and counts its rows; a cancelled dialog writes
// nothing and clears the last result; without any dialog the file lands in the working directory and
// the state names its full path.
TEST_F(BackupControllerTest, ExportWritesWhereTheTeacherChose) {
    seed();
    const QString chosen = dir.file(u"meine-sicherung.json"_s);
    dialogs->savePath = chosen;
    await(controller().exportBackup());
    const auto* written = std::get_if<BackupWritten>(&controller().state());
    ASSERT_TRUE(written);
    const BackupSummary summary = BackupService::inspect(bytesOf(chosen));
    EXPECT_EQ(written->rows, summary.rows());
    EXPECT_EQ(written->rows, 3);  // the class and the two periods
    EXPECT_TRUE(written->fallbackPath.isEmpty());
    ASSERT_EQ(dialogs->calls.size(), 1);
    EXPECT_EQ(dialogs->calls[0].kind, u"save"_s);
    EXPECT_EQ(dialogs->calls[0].suggestedName, u"kastrino-2025-03-07.json"_s);
    EXPECT_EQ(dialogs->calls[0].group, FileGroups::backup());

    dialogs->savePath = std::nullopt;
    await(controller().exportBackup());
    EXPECT_TRUE(std::holds_alternative<BackupIdle>(controller().state()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({u"meine-sicherung.json"_s, u"test.sqlite"_s}));

    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    dialogs->noDialog = true;
    await(controller().exportBackup());
    QDir::setCurrent(working);
    const auto* fallback = std::get_if<BackupWritten>(&controller().state());
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->fallbackPath, dir.file(u"kastrino-2025-03-07.json"_s));
    EXPECT_EQ(BackupService::inspect(bytesOf(fallback->fallbackPath)).rows(), summary.rows());
}

// A location that cannot be written: a German sentence naming the file and the problem, and yesterday's
// backup is still there byte for byte, with nothing beside it.
TEST_F(BackupControllerTest, AFailedExportKeepsTheEarlierFile) {
    seed();
    const QString folder = dir.file(u"Sicherungen"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString earlier = folder + u"/kastrino-2025-03-06.json"_s;
    writeBytes(earlier, "{\"format\":\"gestern\"}");
    const ReadOnlyFolder readOnly(folder);
    ASSERT_TRUE(readOnly.ok()) << "this file system cannot make a folder read-only";
    dialogs->savePath = earlier;
    await(controller().exportBackup());
    const auto* failed = std::get_if<BackupFailed>(&controller().state());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->message,
              u"Die Sicherung „kastrino-2025-03-06.json“ ließ sich nicht speichern: keine Berechtigung, in diesem Ordner zu schreiben."_s);
    EXPECT_EQ(bytesOf(earlier), QByteArray("{\"format\":\"gestern\"}"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"kastrino-2025-03-06.json"_s});
}

// A second tap while an export runs does nothing.
TEST_F(BackupControllerTest, ASecondExportWhileBusyDoesNothing) {
    dialogs->savePath = dir.file(u"a.json"_s);
    const QFuture<void> first = controller().exportBackup();
    EXPECT_TRUE(controller().busy());
    const QFuture<void> second = controller().exportBackup();
    EXPECT_TRUE(second.isFinished());
    await(first);
    EXPECT_EQ(dialogs->calls.size(), 1);
    EXPECT_TRUE(std::holds_alternative<BackupWritten>(controller().state()));
}

// A restore reads the chosen file, asks with its row count, and only on "Ersetzen" replaces the data;
// files that are no backup, not UTF-8 or too large are refused before anyone is asked, and nothing changes.
TEST_F(BackupControllerTest, RestoreAsksFirstAndRefusesWhatIsNoBackup) {
    seed();
    const QString backup = dir.file(u"sicherung.json"_s);
    dialogs->savePath = backup;
    await(controller().exportBackup());
    const qint64 rows = BackupService::inspect(bytesOf(backup)).rows();
    // After the backup: one more period, which a restore takes away again.
    await(container.read(specialPeriodRepositoryProvider)->add(std::nullopt, u"Nachher"_s));

    writeBytes(dir.file(u"notiz.json"_s), "{\"hallo\": 1}");
    writeBytes(dir.file(u"latin1.json"_s), "{\"format\":\"mirvo-backup\",\"title\":\"M\xfc" "ller\"}");
    {
        QFile big(dir.file(u"riesig.json"_s));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(BackupService::kMaxBytes + 1));  // sparse: large, but nothing to read
    }
    struct Case {
        const char* name;
        QString file;
        std::optional<bool> answer;  // none: never asked
        std::function<bool(const BackupState&)> state;
        QStringList periods;
    };
    const QStringList before{u"Konferenz"_s, u"Chor"_s, u"Nachher"_s};
    const QStringList restored{u"Konferenz"_s, u"Chor"_s};
    const std::vector<Case> cases = {
        {"no backup", dir.file(u"notiz.json"_s), std::nullopt,
         [](const BackupState& s) { return s == BackupState(BackupFailed{u"Die Datei ist keine Mirvo-Sicherung."_s}); }, before},
        {"not UTF-8", dir.file(u"latin1.json"_s), std::nullopt,
         [](const BackupState& s) {
             return s == BackupState(BackupFailed{u"„latin1.json“ ließ sich nicht lesen: der Text ist nicht in UTF-8 geschrieben."_s});
         },
         before},
        {"too large", dir.file(u"riesig.json"_s), std::nullopt,
         [](const BackupState& s) {
             return s == BackupState(BackupFailed{u"„riesig.json“ ließ sich nicht lesen: die Datei ist größer als 256 MB."_s});
         },
         before},
        {"declined", backup, false, [](const BackupState& s) { return s == BackupState(BackupIdle{}); }, before},
        {"confirmed", backup, true, [rows](const BackupState& s) { return s == BackupState(BackupRestored{rows}); }, restored},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs->openPath = k.file;
        std::optional<qint64> asked;
        await(controller().restore([&](const BackupSummary& summary) {
            asked = summary.rows();
            EXPECT_FALSE(controller().busy());  // busy only from the confirmation on
            return QtFuture::makeReadyFuture(k.answer.value_or(false));
        }));
        EXPECT_TRUE(k.state(controller().state()));
        EXPECT_EQ(asked.has_value(), k.answer.has_value());
        if (asked) {
            EXPECT_EQ(*asked, rows);
        }
        EXPECT_EQ(periodTitles(), k.periods);
    }
    EXPECT_EQ(dialogs->calls.last().kind, u"open"_s);
    EXPECT_EQ(dialogs->calls.last().group, FileGroups::backup());

    // No file chosen: back to nothing to report.
    dialogs->openPath = std::nullopt;
    await(controller().restore([](const BackupSummary&) { return QtFuture::makeReadyFuture(true); }));
    EXPECT_TRUE(std::holds_alternative<BackupIdle>(controller().state()));
}

namespace {

// The controller beside a sync controller whose account lives in memory.
class RestoreDuringSyncTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
    std::shared_ptr<FakeFeedback> feedback = std::make_shared<FakeFeedback>();
    std::unique_ptr<state::ProviderContainer> container;
    std::shared_ptr<SyncController> sync;

    void SetUp() override {
        auth->user = AppUser{u"u1"_s, u"a@example.org"_s, std::nullopt, true};
        container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            firebaseAvailableProvider.overrideWithValue(true),
            databaseProviderOverride(dir.file(u"c.sqlite"_s)),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(lifecycle)),
            feedbackRepositoryProvider.overrideWithValue(std::static_pointer_cast<FeedbackRepository>(feedback)),
            clockProvider.overrideWithValue([] { return DateTime::local(2025, 3, 10, 14, 5); }),
            fileDialogsProvider.overrideWithValue(std::shared_ptr<FileDialogs>(dialogs)),
        });
        sync = container->read(syncControllerProvider);
    }
    void TearDown() override {
        sync.reset();
        container.reset();
    }
    void settle() {
        timers->runMicrotasks();
        processEventsUntil([&] { return sync->status().phase != SyncPhase::syncing && timers->microtasks.empty(); }, 20'000);
        drainEvents();
    }
    std::optional<QString> pushedStamp() {
        return await(container->read(databaseProvider)->run([](sql::Session& s) -> std::optional<QString> {
            const auto row = s.selectFirst(u"SELECT value FROM sync_state WHERE key = 'pushed'"_s);
            if (!row) return std::nullopt;
            return row->text(u"value"_s);
        }));
    }
};

}  // namespace

// A restore confirmed while a sync run is in progress waits for the run and then writes: the run's end
// stamp cannot cover the restored rows, so the next run pushes every one of them.
TEST_F(RestoreDuringSyncTest, TheNextRunPushesEveryRestoredRow) {
    settle();
    auto& content = *container->read(contentRepositoryProvider);
    await(content.add(ContentLevel::klasse, u"4a"_s, {.schuljahr = u"2024/2025"_s}));
    await(content.add(ContentLevel::klasse, u"4b"_s, {.schuljahr = u"2024/2025"_s}));
    await(sync->syncNow(false));
    settle();
    ASSERT_TRUE(pushedStamp());
    const QString file = dir.file(u"sicherung.json"_s);
    dialogs->savePath = file;
    BackupController& backup = *container->read(backupControllerProvider);
    await(backup.exportBackup());
    ASSERT_TRUE(std::holds_alternative<BackupWritten>(backup.state()));

    // A run waits at the account's first read; the restore is confirmed meanwhile.
    store->gate = std::make_shared<QPromise<void>>();
    store->gate->start();
    sync->syncNow(true);
    ASSERT_TRUE(processEventsUntil([&] { return store->calls.contains(u"read klassen"_s); }));
    dialogs->openPath = file;
    const QFuture<void> restoring = backup.restore([](const BackupSummary&) { return QtFuture::makeReadyFuture(true); });
    ASSERT_TRUE(processEventsUntil([&] { return backup.busy(); }));
    timers->advance(300);
    drainEvents();
    EXPECT_TRUE(backup.busy());  // it waits for the run
    std::exchange(store->gate, nullptr)->finish();
    for (int i = 0; i < 50 && !restoring.isFinished(); ++i) {
        timers->advance(100);
        processEventsUntil([&] { return restoring.isFinished(); }, 100);
    }
    await(restoring);
    ASSERT_TRUE(std::holds_alternative<BackupRestored>(backup.state()));
    EXPECT_FALSE(pushedStamp());

    // The next run pushes every row of the restored tables.
    store->tables.clear();
    store->calls.clear();
    timers->advance(6000);
    settle();
    EXPECT_TRUE(store->calls.contains(u"put klassen"_s));
    EXPECT_EQ(store->tables.value(u"klassen"_s).size(), 2);
}
