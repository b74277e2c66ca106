#include "await.h"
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
    EXPECT_GE(written->rows, 4);  // the class, two periods and the settings row at least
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
