/*
 * Plays the settings cards as a user would: a test clicks items by name, runs the event loop until
 * a model or a text shows the expected state, and takes a picture of it. Passing states are held
 * open on purpose, either by a save dialog whose answer is outstanding or by a blocked database
 * worker. Test and app share one dialogs object through a provider override, so a test can change
 * the next answer while the app runs. The last test opens the system's save dialog instead.
 */
#include "settings_fixture.h"

#include "data/repositories/content_repository.h"
#include "data/services/sync/sync_controller.h"
#include "data/services/update/update_check.h"
#include "checkout_paths.h"
#include "fake_file_dialogs.h"
#include "ui/core/components/dialogs.h"
#include "ui/features/settings/view_models/backup_cards_model.h"
#include "ui/features/settings/view_models/backup_controller.h"
#include "ui/features/settings/view_models/erase_data_card_model.h"
#include "ui/features/settings/view_models/version_tile_model.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QFileDialog>
#include <QPromise>
#include <QSemaphore>

using namespace Qt::StringLiterals;

namespace {

QString importFixture(const QString& name) { return checkoutPath(QStringLiteral("tests/data/services/import/fixtures/") + name); }

// File dialogs whose save answer waits until the test gives it.
class HeldFileDialogs final : public FileDialogs {
public:
    // Answers whatever is not held back; tests set its paths or noDialog before the click that
    // opens a dialog.
    FakeFileDialogs answers;
    // Null means that saves are answered at once. When it is set, a save receives this promise's
    // future, and the test has to add the result, finish it and reset the pointer so that later
    // saves go to the fake again.
    std::shared_ptr<QPromise<std::optional<QString>>> heldSave;

    QFuture<std::optional<QString>> saveFile(QWindow* w, const QString& name, const FileTypeGroup& group) override {
        if (!heldSave) return answers.saveFile(w, name, group);
        // Started before the future is handed out, so the caller sees an operation already running
        // whose answer is still to come.
        heldSave->start();
        return heldSave->future();
    }
    QFuture<std::optional<QString>> openFile(QWindow* w, const FileTypeGroup& group) override { return answers.openFile(w, group); }
    QFuture<QStringList> openFiles(QWindow* w, const FileTypeGroup& group) override { return answers.openFiles(w, group); }
};

// Extends the page fixture with controllable file dialogs, access to the card models behind the
// items, and direct database reads that check what the cards claim.
class SettingsCardsTest : public SettingsPageTest {
protected:
    std::shared_ptr<HeldFileDialogs> dialogs = std::make_shared<HeldFileDialogs>();
    void startWithDialogs(QSize window = {1280, 800}, QString theme = u"light"_s, std::vector<state::Override> extra = {}) {
        // Converted to a pointer to the interface, the type the provider hands out, while the
        // member keeps pointing to the same object for the test to control. Tests that click a
        // file button begin here rather than with start().
        extra.push_back(fileDialogsProvider.overrideWithValue(std::shared_ptr<FileDialogs>(dialogs)));
        start(window, theme, std::move(extra));
    }
    BackupCardModel* backupCard() const {
        // Null if the item is not found. The tests use the result unchecked, so the page has to be
        // loaded before this is called; the same goes for the two lookups below.
        auto* it = app->find(u"backupCard"_s);
        return it ? it->property("model").value<BackupCardModel*>() : nullptr;
    }
    ImportCardModel* importCard() const {
        auto* it = app->find(u"importCard"_s);
        return it ? it->property("model").value<ImportCardModel*>() : nullptr;
    }
    EraseDataCardModel* eraseCard() const {
        auto* it = app->find(u"eraseDataCard"_s);
        return it ? it->property("model").value<EraseDataCardModel*>() : nullptr;
    }
    // An item that is not there reads as empty text, so a wait can poll for a message before its
    // item exists.
    QString textOf(const QString& name) { return item(name) ? item(name)->property("text").toString() : QString(); }
    // Holds the database worker until the returned semaphore is released: jobs sent meanwhile wait.
    std::shared_ptr<QSemaphore> holdDatabase() {
        // Starts without permits, so the job blocks in acquire() until the test releases one. The
        // lambda's copy of the pointer keeps the semaphore alive on the worker. Release it before
        // reading the database again, since such reads queue behind the held job.
        auto gate = std::make_shared<QSemaphore>(0);
        c().read(databaseProvider)->run([gate](sql::Session&) { gate->acquire(); });
        return gate;
    }
    qint64 count(const QString& table) {
        // Counts every row, those marked as deleted included, unlike classes().
        return job([table](sql::Session& s) { return s.selectFirst(u"SELECT count(*) AS n FROM "_s + table)->integer(u"n"); });
    }
    // A restore keeps the rows its file lacks as deleted rows, so that synced devices follow it.
    qint64 classes() {
        return job([](sql::Session& s) {
            return s.selectFirst(u"SELECT count(*) AS n FROM klassen WHERE deleted_at IS NULL"_s)->integer(u"n");
        });
    }
    void seed() {
        // One class is enough for an import to be refused and for an erasure to have something to
        // delete.
        await(c().read(contentRepositoryProvider)->add(ContentLevel::klasse, u"4a"_s, {.schuljahr = u"2024/2025"_s}));
    }
};

}  // namespace

// The backup card: nothing, the ring with both buttons off, the written line, the restored line, a
// refusal; Escape on the restore question changes nothing and leaves nothing to report.
TEST_F(SettingsCardsTest, TheBackupCardShowsEveryState) {
    startWithDialogs();
    seed();
    reveal(u"backupCard"_s);
    EXPECT_FALSE(AppHarness::shown(item(u"backupMessage"_s)));
    app->shot(u"backup-idle"_s);

    const QString file = dir.file(u"sicherung.json"_s);
    // Has to be set before the click, because saveFile() looks at it when it is called. Otherwise
    // the fake would answer at once and the busy state could pass unseen.
    dialogs->heldSave = std::make_shared<QPromise<std::optional<QString>>>();
    click(u"backupSave"_s);
    ASSERT_TRUE(processEventsUntil([&] { return backupCard()->busy(); }));
    ASSERT_TRUE(processEventsUntil([&] { return !item(u"backupSave"_s)->isEnabled() && !item(u"backupRestore"_s)->isEnabled(); }));
    EXPECT_TRUE(AppHarness::shown(item(u"backupBusy"_s)));
    QTest::qWait(200);
    app->shot(u"backup-busy"_s);
    dialogs->heldSave->addResult(file);
    dialogs->heldSave->finish();
    // Dropped only after finish(): destroying a promise that has not finished cancels its future,
    // and the card would get no path.
    dialogs->heldSave.reset();
    ASSERT_TRUE(processEventsUntil([&] { return textOf(u"backupMessageText"_s).startsWith(u"Sicherung gespeichert: "_s); }));
    EXPECT_TRUE(item(u"backupSave"_s)->isEnabled());
    EXPECT_TRUE(item(u"backupRestore"_s)->isEnabled());
    app->shot(u"backup-written"_s);

    // The restore's question: Escape leaves everything as it was.
    await(c().read(contentRepositoryProvider)->add(ContentLevel::klasse, u"5b"_s, {.schuljahr = u"2024/2025"_s}));
    dialogs->answers.openPath = file;
    click(u"backupRestore"_s);
    QObject* question = opened(u"confirmationDialog"_s);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->property("title").toString(), u"Sicherung einlesen?"_s);
    EXPECT_TRUE(textOf(u"confirmationText"_s).startsWith(u"Alle vorhandenen Daten werden durch die Sicherung ersetzt ("_s));
    app->shot(u"backup-restore-question"_s);
    key(Qt::Key_Escape);
    ASSERT_TRUE(closed(u"confirmationDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"backupMessage"_s)); }));
    EXPECT_EQ(classes(), 2);

    // The fake still answers with the same file, so the question comes up again without further
    // setup.
    click(u"backupRestore"_s);
    ASSERT_TRUE(opened(u"confirmationDialog"_s));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return textOf(u"backupMessageText"_s).startsWith(u"Sicherung eingelesen: "_s); }));
    // Only 4a is in the file; 5b no longer counts, because classes() skips rows marked as deleted.
    EXPECT_EQ(classes(), 1);
    app->shot(u"backup-restored"_s);

    QFile other(dir.file(u"notiz.json"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Well-formed JSON that is not a backup, so the refusal is about the content and not the
    // syntax.
    other.write("[1, 2, 3]");
    other.close();
    dialogs->answers.openPath = other.fileName();
    click(u"backupRestore"_s);
    ASSERT_TRUE(processEventsUntil([&] { return textOf(u"backupMessageText"_s) == u"Die Datei ist keine Mirvo-Sicherung."_s; }));
    // The file is judged before the question is asked, so nobody confirms replacing their data
    // with a file that cannot be restored.
    EXPECT_FALSE(popup(u"confirmationDialog"_s));
    app->shot(u"backup-failed"_s);
}

// The import card: running, the report with its warnings, "Schließen", a cancelled choice (a note, the
// button stays), a second import (an error) and a dialog that cannot open (told); the state outlives the card.
TEST_F(SettingsCardsTest, TheImportCardShowsEveryState) {
    startWithDialogs();
    reveal(u"importCard"_s);
    dialogs->answers.openPaths = {importFixture(u"collection.json"_s), importFixture(u"stundenplan.json"_s), importFixture(u"wochenplaene.json"_s),
                                  importFixture(u"Kl. 3a.rtf"_s)};
    // Held before the click, so the import cannot get past its database work and the running state
    // lasts long enough to check and picture.
    const auto gate = holdDatabase();
    click(u"importPick"_s);
    ASSERT_TRUE(processEventsUntil([&] { return importCard()->phase() == u"running"_s; }));
    EXPECT_FALSE(AppHarness::shown(item(u"importPick"_s)));
    QTest::qWait(200);
    app->shot(u"import-running"_s);
    gate->release();
    ASSERT_TRUE(processEventsUntil([&] { return importCard()->phase() == u"succeeded"_s; }));
    // The same 30 rows as in the controller's test, which also picks leer.rtf: that file adds
    // none.
    EXPECT_EQ(textOf(u"importRows"_s), u"30 Zeilen übernommen"_s);
    EXPECT_TRUE(AppHarness::shown(item(u"importWarnings"_s)));
    EXPECT_FALSE(AppHarness::shown(item(u"importPick"_s)));
    QTest::qWait(200);
    reveal(u"importRows"_s);
    app->shot(u"import-succeeded"_s);

    // A fresh model attached to the same container reports the finished import at once, because
    // the state lives in the container and not in the card's model. A card that is built anew
    // therefore still shows the report.
    ImportCardModel another;
    another.attach(c());
    EXPECT_EQ(another.phase(), u"succeeded"_s);

    click(u"importClose"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"importPick"_s)); }));
    EXPECT_EQ(importCard()->phase(), u"idle"_s);

    dialogs->answers.openPaths = {};
    click(u"importPick"_s);
    ASSERT_TRUE(processEventsUntil([&] { return textOf(u"importMessageText"_s) == u"Es wurden keine Dateien ausgewählt."_s; }));
    // The controller ends a cancelled choice in a failure like any other; it is the card's model
    // that treats it as a note rather than an error.
    EXPECT_FALSE(importCard()->error());
    EXPECT_TRUE(AppHarness::shown(item(u"importPick"_s)));
    app->shot(u"import-cancelled"_s);

    // Closing the report reset the state only. The imported rows are still there, so this import
    // is refused.
    dialogs->answers.openPaths = {importFixture(u"collection.json"_s)};
    click(u"importPick"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        return textOf(u"importMessageText"_s) == u"Es sind bereits Daten vorhanden. Der Import ist einmalig."_s;
    }));
    EXPECT_TRUE(importCard()->error());
    app->shot(u"import-already-imported"_s);

    // A file dialog that cannot open is told; the card keeps its line.
    dialogs->answers.noDialog = true;
    click(u"importPick"_s);
    // The bar begins like the one for a setting that could not be written, so the next check looks
    // for the word that names the dialog as the cause.
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text().startsWith(u"Nicht gespeichert: "_s); }));
    EXPECT_TRUE(messenger()->text().contains(u"Dateidialog"_s)) << messenger()->text().toStdString();
    EXPECT_EQ(textOf(u"importMessageText"_s), u"Es sind bereits Daten vorhanden. Der Import ist einmalig."_s);
}

TEST(EraseConfirmation, AnnouncesTheReloadOnlyForASyncingAccount) {
    // The phases fall into two groups by what the question promises: here the data comes back from
    // the account, below it is gone for good. A failed sync counts with the first group, an
    // account still waiting for confirmation with the second. A new phase belongs in one of these
    // lists.
    for (SyncPhase phase : {SyncPhase::idle, SyncPhase::syncing, SyncPhase::failed})
        EXPECT_TRUE(eraseCard::confirmationText(phase).contains(u"aus deinem Konto neu geladen"_s)) << int(phase);
    for (SyncPhase phase : {SyncPhase::unavailable, SyncPhase::signedOut, SyncPhase::waitingForConfirmation, SyncPhase::otherAccount})
        EXPECT_TRUE(eraseCard::confirmationText(phase).contains(u"Das lässt sich nicht rückgängig machen."_s)) << int(phase);
}

// Erasing: declining changes nothing; confirmed, every table is empty, the settings are back to their
// defaults, the card is busy meanwhile and the message stays after the page was left; a failed erasing
// deletes nothing and says so on the card.
TEST_F(SettingsCardsTest, TheEraseCardErasesAllOrNothing) {
    startWithDialogs();
    seed();
    EinstellungenCompanion hours;
    // Differs from the default of 6, so the row shows whether the settings were kept or reset.
    hours.stundenProTag = qint64(8);
    await(c().read(settingsRepositoryProvider)->update(hours));
    reveal(u"eraseDataCard"_s);

    click(u"eraseData"_s);
    QObject* question = opened(u"confirmationDialog"_s);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->property("title").toString(), u"Alle Daten auf diesem Gerät löschen?"_s);
    EXPECT_EQ(textOf(u"confirmationText"_s), eraseCard::confirmationText(SyncPhase::unavailable));
    EXPECT_EQ(textOf(u"confirmationConfirm"_s), u"Endgültig löschen"_s);
    app->shot(u"erase-question-local"_s);
    click(u"confirmationCancel"_s);
    ASSERT_TRUE(closed(u"confirmationDialog"_s));
    EXPECT_EQ(classes(), 1);

    // A transaction that fails: nothing deleted, the card says so and offers the button again.
    job([](sql::Session& s) {
        // Makes the erasing transaction fail partway. SQLite runs the trigger for each row about
        // to be deleted, so it fires only because seed() left a class. The class and the 8 hours
        // checked below must both survive, whichever table was to be emptied first.
        s.exec(u"CREATE TRIGGER refuse BEFORE DELETE ON klassen BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"_s);
    });
    click(u"eraseData"_s);
    ASSERT_TRUE(opened(u"confirmationDialog"_s));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !eraseCard()->failure().isEmpty(); }));
    EXPECT_EQ(textOf(u"eraseFailureText"_s), u"Die Daten konnten nicht gelöscht werden. Es wurde nichts gelöscht."_s);
    EXPECT_TRUE(item(u"eraseData"_s)->isEnabled());
    EXPECT_EQ(classes(), 1);
    EXPECT_EQ(row().stundenProTag, 8);
    app->shot(u"erase-failed"_s);
    // Without this the erasure that follows would be refused as well.
    job([](sql::Session& s) { s.exec(u"DROP TRIGGER refuse"_s); });

    click(u"eraseData"_s);
    ASSERT_TRUE(opened(u"confirmationDialog"_s));
    // Held after the question is open and before it is confirmed, so the erasure itself is what
    // waits. The gate opens only once the route has changed, which makes the work finish with the
    // page already left.
    const auto gate = holdDatabase();
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return eraseCard()->busy(); }));
    EXPECT_FALSE(item(u"eraseData"_s)->isEnabled());
    QTest::qWait(200);
    app->shot(u"erase-busy"_s);
    c().read(routerProvider)->go(u"/wochenplan"_s);
    gate->release();
    // The messenger belongs to the app and not to the card, so it can report the result on another
    // page.
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Die Daten auf diesem Gerät sind gelöscht."_s; }));
    EXPECT_EQ(messenger()->durationMs(), 4000);
    ASSERT_TRUE(processEventsUntil([&] { return !eraseCard()->busy(); }));
    EXPECT_EQ(classes(), 0);
    EXPECT_EQ(count(u"sync_state"_s), 0);
    // Both outcomes count as reset: no settings row, or one holding the default of 6. The count is
    // tested first because row() takes the first row and needs one to exist.
    ASSERT_TRUE(processEventsUntil([&] { return count(u"einstellungen"_s) == 0 || row().stundenProTag == 6; }));

    // The text for an account that syncs, as the dialog shows it.
    c().read(routerProvider)->go(u"/einstellungen"_s);
    // This test runs without an account, so the card would show the local text. The dialog is
    // opened directly with the text for a syncing phase instead, and its future gives false on
    // Escape.
    QFuture<bool> shown = showDestructiveConfirmation(item(u"eraseDataCard"_s), u"Alle Daten auf diesem Gerät löschen?"_s,
                                                      eraseCard::confirmationText(SyncPhase::idle), u"Endgültig löschen"_s);
    ASSERT_TRUE(opened(u"confirmationDialog"_s));
    app->shot(u"erase-question-account"_s);
    key(Qt::Key_Escape);
    EXPECT_FALSE(await(shown));
}

// The version tile: the installed version alone, then an update with one entry of notes (no heading),
// then two (each under its version); "Herunterladen" opens the page.
TEST_F(SettingsCardsTest, TheVersionTileShowsAnUpdateAndItsNotes) {
    startWithDialogs({1280, 800}, u"light"_s,
                     {appVersionProvider.overrideWithValue(AppVersion{u"1.4.0"_s, u"12"_s})});
    reveal(u"versionTile"_s);
    EXPECT_EQ(textOf(u"versionTitle"_s), u"Version 1.4.0 (12)"_s);
    EXPECT_FALSE(AppHarness::shown(item(u"updateLine"_s)));
    EXPECT_FALSE(AppHarness::shown(item(u"downloadUpdate"_s)));
    app->shot(u"version-plain"_s);

    const AvailableUpdate one{u"1.5.0"_s, {{u"1.5.0"_s, {u"Sonderstunden mit Farben"_s, u"Schnellere Wochen"_s}}},
                              QUrl(u"https://example.org/download/"_s)};
    // The result is put straight into the provider, so the tile reacts as it would to a finished
    // check, without a request being made.
    c().setState(availableUpdateProvider, UpdateCheckState::data(one));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"updateLine"_s)); }));
    EXPECT_EQ(textOf(u"updateLine"_s), u"Neue Version 1.5.0 verfügbar"_s);
    // A single entry needs no heading, as the update line already names version 1.5.0.
    EXPECT_FALSE(AppHarness::shown(item(u"notesHeading_0"_s)));
    QTest::qWait(200);
    // Scrolled again because the notes have made the tile taller since it was last brought into
    // view.
    reveal(u"versionTile"_s);
    app->shot(u"version-one-note"_s);

    AvailableUpdate two = one;
    two.version = u"1.6.0"_s;
    // Prepended because the tile keeps the order of the list: heading 0 becomes 1.6.0 and heading
    // 1 becomes 1.5.0.
    two.notes.prepend(ReleaseNotes{u"1.6.0"_s, {u"Jahresplan drucken"_s}});
    c().setState(availableUpdateProvider, UpdateCheckState::data(two));
    // Waits for the second heading, which a single entry never shows, so the tile has surely taken
    // up the new list.
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"notesHeading_1"_s)); }));
    EXPECT_EQ(textOf(u"notesHeading_0"_s), u"1.6.0"_s);
    EXPECT_EQ(textOf(u"notesHeading_1"_s), u"1.5.0"_s);
    QTest::qWait(200);
    reveal(u"versionTile"_s);
    app->shot(u"version-two-notes"_s);
    click(u"downloadUpdate"_s);
    // Stops the test here if nothing was opened, as last() must not be called on an empty list.
    ASSERT_FALSE(app->launcher().opened.isEmpty());
    EXPECT_EQ(app->launcher().opened.last(), QUrl(u"https://example.org/download/"_s));
}

// On a machine without a browser every web page the settings open is told in the snack bar, with its address
// and an action that copies it: the legal pages, the download page from the tile and from the update's bar.
TEST_F(SettingsCardsTest, AnAddressNoBrowserOpensIsShownToCopy) {
    startWithDialogs();
    // Opening then fails, yet the launcher still records each address, which the counts below rely
    // on.
    app->launcher().noHandler = true;
    const auto toldAndCopied = [&](const QString& address) {
        SCOPED_TRACE(address.toStdString());
        // A failed ASSERT leaves this lambda only, and the test carries on after the call.
        // SCOPED_TRACE names the address the failure belongs to.
        ASSERT_TRUE(processEventsUntil([&] {
            return messenger()->text() == u"Kein Browser hat die Seite geöffnet. Die Adresse: "_s + address;
        })) << messenger()->text().toStdString();
        EXPECT_EQ(messenger()->actionLabel(), u"Adresse kopieren"_s);
        EXPECT_TRUE(messenger()->persistent());
        // Cleared first, because the download address is checked twice in a row and the earlier
        // copy would otherwise pass for the new one.
        QGuiApplication::clipboard()->clear();
        messenger()->triggerAction();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
        // The action also closes the bar. That matters for the next round: with the same address,
        // its wait would otherwise be met by the old bar.
        EXPECT_FALSE(messenger()->showing());
    };
    clickShown(u"privacyRow"_s);
    ASSERT_EQ(app->launcher().opened.size(), 1);
    EXPECT_TRUE(app->launcher().opened.last().path().endsWith(u"/datenschutz/"_s));
    toldAndCopied(app->launcher().opened.last().toString());
    clickShown(u"imprintRow"_s);
    ASSERT_EQ(app->launcher().opened.size(), 2);
    toldAndCopied(app->launcher().opened.last().toString());

    const AvailableUpdate update{u"1.5.0"_s, {{u"1.5.0"_s, {u"Schnellere Wochen"_s}}}, QUrl(u"https://example.org/download/"_s)};
    c().setState(availableUpdateProvider, UpdateCheckState::data(update));
    // A new update announces itself in a bar of its own. Its action tries to open the download
    // page, and the failure replaces it with the bar that shows the address.
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->actionLabel() == u"Herunterladen"_s; }));
    messenger()->triggerAction();
    toldAndCopied(u"https://example.org/download/"_s);
    clickShown(u"downloadUpdate"_s);
    toldAndCopied(u"https://example.org/download/"_s);
    // The privacy page, the imprint, the download from the bar and the download from the tile.
    EXPECT_EQ(app->launcher().opened.size(), 4);
}

// After "Daten löschen" the import card no longer says that data is there, and the import runs again.
TEST_F(SettingsCardsTest, AfterErasingTheImportCanRunAgain) {
    startWithDialogs();
    // A single class is enough to have the import refused, so no first import is needed.
    seed();
    reveal(u"importCard"_s);
    dialogs->answers.openPaths = {importFixture(u"collection.json"_s)};
    click(u"importPick"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        return textOf(u"importMessageText"_s) == u"Es sind bereits Daten vorhanden. Der Import ist einmalig."_s;
    }));

    reveal(u"eraseDataCard"_s);
    click(u"eraseData"_s);
    ASSERT_TRUE(opened(u"confirmationDialog"_s));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Die Daten auf diesem Gerät sind gelöscht."_s; }));
    // Checked without waiting: the import state has to be idle again by the time the erasure is
    // announced.
    EXPECT_EQ(importCard()->phase(), u"idle"_s);
    EXPECT_FALSE(AppHarness::shown(item(u"importMessage"_s)));
    reveal(u"importCard"_s);
    ASSERT_TRUE(AppHarness::shown(item(u"importPick"_s)));
    app->shot(u"import-after-erase"_s);

    // The fake still answers with the collection.json that was refused above; only the emptied
    // database makes the difference.
    click(u"importPick"_s);
    ASSERT_TRUE(processEventsUntil([&] { return importCard()->phase() == u"succeeded"_s; }));
    EXPECT_GT(classes(), 0);
}

// The system's save dialog for a backup: modal over the window, the backup group, the suggested name and
// the "json" suffix; closing it answers none.
TEST_F(SettingsCardsTest, TheRealSaveDialogOffersTheBackupName) {
    start();
    // Called directly, past the provider the cards use. The future finishes only when the dialog
    // closes, so it must not be awaited before reject().
    QFuture<std::optional<QString>> chosen =
        systemFileDialogs()->saveFile(app->window(), u"kastrino-2025-03-07.json"_s, FileGroups::backup());
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        // saveFile() returns nothing but a future, so the dialog has to be found among the
        // application's top-level widgets. One that is not visible yet is passed over until a
        // later try.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"Mirvo-Sicherung (*.json)"_s});
    EXPECT_EQ(dialog->defaultSuffix(), u"json"_s);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->isModal());
    QTest::qWait(300);
    dialog->grab().save(testArtifactsDir() + u"/backup-save-dialog.png"_s);
    // Acts like the cancel button: the answer is no path at all, not an empty one.
    dialog->reject();
    EXPECT_EQ(await(chosen), std::nullopt);
}
