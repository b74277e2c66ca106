/*
 * Exercises the import controller through a provider container alone, without a window: the
 * container is given a temporary SQLite database, a fixed clock and scripted file dialogs. A test
 * sets the paths the fake dialog will answer, calls pickAndImport(), awaits its future and then
 * reads the state the controller is left in. Row counts taken straight from the database confirm
 * what was written or left out. The picked files are the checkout's fixtures, apart from one
 * cut-off copy made in the temporary directory.
 */
#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/services/database/database_provider.h"
#include "checkout_paths.h"
#include "fake_file_dialogs.h"
#include "platform/time/clock.h"
#include "temp_dir.h"
#include "ui/features/settings/view_models/import_controller.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString& name) { return checkoutPath(QStringLiteral("tests/data/services/import/fixtures/") + name); }

class ImportControllerTest : public ::testing::Test {
protected:
    TempDir dir;
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    // Must stay below dir and dialogs: members are initialized in the order of their declaration,
    // and these overrides use both.
    state::ProviderContainer container{{databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                                        clockProvider.overrideWithValue([] { return DateTime::local(2025, 10, 1, 14); }),
                                        fileDialogsProvider.overrideWithValue(dialogs)}};
    ImportController& controller() { return *container.read(importControllerProvider); }

    const QStringList exportFiles{fixture(u"collection.json"_s), fixture(u"stundenplan.json"_s), fixture(u"wochenplaene.json"_s),
                                  fixture(u"Kl. 3a.rtf"_s), fixture(u"leer.rtf"_s)};

    qint64 rows() {
        return await(container.read(databaseProvider)->run([](sql::Session& s) {
            qint64 n = 0;
            // Summed over several tables, so a partly written import shows as well as a whole one.
            // The names are pasted into the statement because SQL cannot bind a table name as a
            // parameter.
            for (const QString& t : {u"klassen"_s, u"faecher"_s, u"stunden"_s, u"wochenplaene"_s, u"stundenplan_slots"_s})
                n += s.selectFirst(u"SELECT count(*) AS n FROM "_s + t)->integer(u"n");
            return n;
        }));
    }
    std::optional<ImportFailure> failure() {
        // Any state but ImportFailed gives nullopt, which compares unequal to every expected
        // failure.
        const auto* failed = std::get_if<ImportFailed>(&controller().state());
        return failed ? std::optional(failed->failure) : std::nullopt;
    }
};

}  // namespace

TEST(ImportFailureText, IsChosenByIndexWithTheLastForTheRest) {
    // Indices 3 and 4 expect the same text, since an index without a text of its own falls back to
    // the last one.
    const QStringList texts{u"Es wurden keine Dateien ausgewählt."_s, u"In der Auswahl fehlt collection.json."_s,
                            u"Es sind bereits Daten vorhanden. Der Import ist einmalig."_s,
                            u"Die Dateien konnten nicht gelesen werden."_s, u"Die Dateien konnten nicht gelesen werden."_s};
    for (int i = 0; i < texts.size(); ++i) EXPECT_EQ(importFailureText(i), texts[i]) << i;
}

// The export files of the old app come in once: the report, then a second import is refused; the
// dialog's order and group are the ones asked for.
TEST_F(ImportControllerTest, ImportsOnceAndReportsWhatCameIn) {
    dialogs->openPaths = exportFiles;
    // The database worker held: the import stays running.
    auto gate = std::make_shared<QSemaphore>(0);
    // The job blocks on a semaphore without permits, so the import's database work queues behind
    // it. The lambda holds its own shared pointer, which keeps the semaphore alive until the job
    // has ended.
    container.read(databaseProvider)->run([gate](sql::Session&) { gate->acquire(); });
    const QFuture<void> running = controller().pickAndImport();
    ASSERT_TRUE(processEventsUntil([&] { return std::holds_alternative<ImportRunning>(controller().state()); }));
    // A second tap while it runs starts nothing.
    EXPECT_TRUE(controller().pickAndImport().isFinished());
    // Has to come before the await, because the import cannot finish while the worker is held.
    gate->release();
    await(running);
    const auto* done = std::get_if<ImportSucceeded>(&controller().state());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->report.rowsWritten(), 30);
    EXPECT_EQ(done->report.counts.first(), (std::pair<QString, int>{u"Klassen"_s, 3}));
    EXPECT_FALSE(done->report.warnings.isEmpty());
    // One dialog for two calls: the tap during the running import returned before it asked for
    // files.
    ASSERT_EQ(dialogs->calls.size(), 1);
    EXPECT_EQ(dialogs->calls[0].kind, u"openMany"_s);
    EXPECT_EQ(dialogs->calls[0].group, FileGroups::oldAppExport());

    const qint64 imported = rows();
    await(controller().pickAndImport());
    EXPECT_EQ(failure(), ImportFailure::alreadyImported);
    EXPECT_EQ(rows(), imported);
    controller().dismiss();
    EXPECT_TRUE(std::holds_alternative<ImportIdle>(controller().state()));
}

// Every way an import does not happen ends in its failure and writes nothing.
TEST_F(ImportControllerTest, WhatIsNotImportedEndsInItsFailure) {
    const QString broken = dir.file(u"collection.json"_s);
    {
        QFile in(fixture(u"collection.json"_s));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        text.chop(3);
        // Both files close at the end of this block, which flushes the shortened copy to disk
        // before an import reads it.
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    struct Case {
        const char* name;
        QStringList picked;
        ImportFailure failure;
        // Cases that give {} leave the detail unchecked, as every text starts with a null QString.
        QString detailStart;
    };
    const std::vector<Case> cases = {
        {"cancelled", {}, ImportFailure::cancelled, {}},
        {"only RTF", {fixture(u"Kl. 3a.rtf"_s), fixture(u"leer.rtf"_s)}, ImportFailure::missingCollection, {}},
        {"no collection", {fixture(u"stundenplan.json"_s), fixture(u"wochenplaene.json"_s)}, ImportFailure::missingCollection, {}},
        {"syntax error", {broken, fixture(u"stundenplan.json"_s)}, ImportFailure::unreadable, u"Die Datei „collection.json“"_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs->openPaths = k.picked;
        await(controller().pickAndImport());
        EXPECT_EQ(failure(), k.failure);
        EXPECT_TRUE(std::get<ImportFailed>(controller().state()).detail.startsWith(k.detailStart));
        EXPECT_EQ(rows(), 0);
    }

    // A database with a class refuses even broken files: it is asked first.
    await(container.read(contentRepositoryProvider)->add(ContentLevel::klasse, u"4a"_s, {}));
    // On an empty database this file ends in unreadable, as in the syntax error case, so
    // alreadyImported shows that the database was asked before the file was parsed.
    dialogs->openPaths = {broken};
    await(controller().pickAndImport());
    EXPECT_EQ(failure(), ImportFailure::alreadyImported);

    // A dialog that cannot open leaves the state and fails the call.
    dialogs->noDialog = true;
    const QFuture<void> noDialog = controller().pickAndImport();
    // The call itself returns normally; the exception travels in the future and is thrown when
    // that is awaited.
    EXPECT_THROW(await(noDialog), NoFileDialog);
    EXPECT_EQ(failure(), ImportFailure::alreadyImported);
}
