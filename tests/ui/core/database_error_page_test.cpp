/*
 * Runs the whole app on database files in a temporary folder and checks what the user sees when
 * the database cannot be opened, opens well, or refuses a write. Each test passes its file in
 * through databaseProviderOverride before AppHarness starts the app, then waits for the page,
 * theme or snack bar by processing events. The bad starts come from a table: a case prepares the
 * folder, the file is hashed, the app runs and goes, and the log and the hash are checked
 * afterwards.
 */
#include "app_harness.h"
#include "await.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "file_mode.h"
#include "temp_dir.h"
#include "ui/core/app/mirvo_app_model.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be read gives an empty result, not a hash. Where no database exists, before
// and after are therefore both empty and compare equal; `fileExists` covers whether one was
// created.
QByteArray sha256Of(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A good database of the current version whose settings say "dark".
void writeGoodDatabase(const QString& path) {
    AppDatabase db(path);
    SettingsRepository settings(db, [] { return DateTime::now(); });
    await(settings.ensureExists());
    await(settings.setThemeMode(u"dark"_s));
    db.close();
}

// A Qt message handler is a plain function pointer and cannot capture anything, so the messages
// are gathered in a variable outside the test.
QStringList logged;
void remember(QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; }

// One row of the table. The theme and window size have defaults, so a row names them only where it
// differs, such as the narrow 390 x 800 window.
struct BadStart {
    const char* name;
    // Prepares the folder; returns what keeps it read-only, if anything.
    std::function<std::unique_ptr<ReadOnlyFolder>(const QString& folder, const QString& file)> prepare;
    const char* expected;  // a part of the explanation
    // Whether the file is there once the app has gone; false means that the failed start must not
    // leave a new one behind.
    bool fileExists;
    QString themeMode = u"light"_s;
    QSize window{1200, 800};
};

}  // namespace

// A database that cannot be opened shows a German error page in place of the shell: what happened, the
// file's full path and a way to its folder; the file stays untouched and the cause goes to the log.
TEST(DatabaseErrorPage, EveryBadStartShowsWhatHappenedAndLeavesTheFileAlone) {
    const std::vector<BadStart> starts = {
        {"random-bytes",
         [](const QString&, const QString& file) {
             QFile f(file);
             f.open(QIODevice::WriteOnly);
             // A fixed seed, so every run writes the same 8192 bytes.
             QRandomGenerator random(15);
             QByteArray bytes(8192, 0);
             for (char& b : bytes) b = char(random.bounded(256));
             f.write(bytes);
             return nullptr;
         },
         "keine Kastrino-Datenbank", true},
        {"read-only-empty-folder",
         [](const QString& folder, const QString&) { return std::make_unique<ReadOnlyFolder>(folder); },
         "keine Berechtigung, in diesem Ordner zu schreiben", false},
        {"read-only-folder-with-database",
         [](const QString& folder, const QString& file) {
             // The order matters: the database has to be written while the folder still accepts
             // files.
             writeGoodDatabase(file);
             return std::make_unique<ReadOnlyFolder>(folder);
         },
         "keine Berechtigung, in diesem Ordner zu schreiben", true, u"dark"_s, {390, 800}},
        {"newer-version",
         [](const QString&, const QString& file) {
             // Starts from a good file and changes only its stored version, so the version alone
             // is the reason for the refusal. The database is closed again before the file is
             // hashed and the app opens it.
             writeGoodDatabase(file);
             auto db = std::make_shared<AppDatabase>(file);
             await(db->run([](sql::Session& s) { s.exec(u"PRAGMA user_version = 99"_s); }));
             db->close();
             return nullptr;
         },
         "neueren Version von Kastrino", true, u"dark"_s},
    };
    for (const BadStart& start : starts) {
        SCOPED_TRACE(start.name);
        TempDir dir;
        const QString folder = dir.file(u"Daten mit langem Ordnernamen für den Zeilenumbruch"_s);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + u"/mirvo.sqlite"_s;
        // Held until the end of this round, so the folder stays read-only while the app runs.
        // Being declared after `dir`, it is released before the temporary folder goes.
        const auto readOnly = start.prepare(folder, file);
        if (readOnly && !readOnly->ok()) GTEST_SKIP() << "this file system cannot make a folder read-only";
        const QByteArray before = sha256Of(file);

        // Emptied for each case, or a message from an earlier start could satisfy the log check.
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(remember);
        {
            AppOptions options;
            options.themeMode = start.themeMode;
            options.window = start.window;
            options.extra = {databaseProviderOverride(file)};
            AppHarness app(options);
            ASSERT_TRUE(app.ok());
            ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app.find(u"databaseErrorPage"_s)); }));
            QTest::qWait(100);
            app.shot(u"database-error-"_s + QString::fromLatin1(start.name));

            EXPECT_EQ(app.find(u"navigationShell"_s), nullptr);  // in place of the shell
            EXPECT_EQ(app.find(u"databaseErrorTitle"_s)->property("text").toString(),
                      u"Deine Daten können nicht geöffnet werden"_s);
            // Only a fragment is compared, so the rest of the wording may change; on a mismatch
            // the full text is printed.
            EXPECT_TRUE(app.find(u"databaseErrorText"_s)->property("text").toString().contains(QString::fromUtf8(start.expected)))
                << app.find(u"databaseErrorText"_s)->property("text").toString().toStdString();
            EXPECT_EQ(app.find(u"databasePath"_s)->property("text").toString(), file);

            // The button shows the folder in the file manager, by mouse and by keyboard.
            auto* button = app.find(u"showDatabaseFolder"_s);
            ASSERT_NE(button, nullptr);
            // The click goes to the window, not the item, so the button's centre is mapped to
            // scene coordinates first.
            QTest::mouseClick(app.window(), Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
            ASSERT_EQ(app.launcher().opened.size(), 1);
            EXPECT_EQ(app.launcher().opened.first(), QUrl::fromLocalFile(folder));
            // The click must leave the focus on the button, because the Space key goes to whatever
            // has it. The key then makes the second recorded opening.
            EXPECT_TRUE(button->hasActiveFocus());
            QTest::keyClick(app.window(), Qt::Key_Space);
            EXPECT_EQ(app.launcher().opened.size(), 2);
        }
        qInstallMessageHandler(previous);
        // One message has to hold both the sentence and the full path; finding them in two
        // separate messages does not count.
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const QString& m) {
            return m.contains(u"Datenbank kann nicht geöffnet werden"_s) && m.contains(file);
        })) << logged.join(u'\n').toStdString();

        // Runs after the block above has destroyed the app, so a change made while shutting down
        // would be noticed too.
        EXPECT_EQ(QFile::exists(file), start.fileExists);
        EXPECT_EQ(sha256Of(file), before);  // untouched
    }
}

// A good database opens into the shell as before.
TEST(DatabaseErrorPage, AGoodDatabaseOpensTheShell) {
    TempDir dir;
    const QString file = dir.file(u"mirvo.sqlite"_s);
    writeGoodDatabase(file);
    AppOptions options;
    // No theme mode is forced here, so the "dark" stored in the file can take effect.
    options.themeMode = std::nullopt;
    options.extra = {databaseProviderOverride(file)};
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    auto* model = app.window()->findChild<MirvoAppModel*>();
    // Turning dark shows that the settings were read from this file. Only then do the checks for a
    // missing error page mean anything, as they would also pass before the database was opened.
    ASSERT_TRUE(processEventsUntil([&] { return model->dark(); }));  // the file's own theme mode
    drainEvents();
    EXPECT_FALSE(model->databaseFailed());
    EXPECT_TRUE(AppHarness::shown(app.find(u"navigationShell"_s)));
    EXPECT_EQ(app.find(u"databaseErrorPage"_s), nullptr);
}

// A write that fails later shows a German snack bar; what was saved before stays.
TEST(DatabaseErrorPage, AFailedWriteShowsASnackBarAndKeepsWhatWasSaved) {
    TempDir dir;
    const QString file = dir.file(u"mirvo.sqlite"_s);
    AppOptions options;
    options.themeMode = std::nullopt;
    options.extra = {databaseProviderOverride(file)};
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    // The app's own database object, not a second one on the same file: SQLite keeps the page
    // limit set below per connection and does not store it in the file.
    auto db = app.container().read(databaseProvider);
    auto settings = app.container().read(settingsRepositoryProvider);
    await(settings->setThemeMode(u"dark"_s));

    // The disk is full: the file may not grow any further.
    await(db->run([](sql::Session& s) {
        // Sets the limit to the present number of pages, so a write that needs a new page fails as
        // on a full disk.
        s.exec(u"PRAGMA max_page_count = %1"_s.arg(s.selectFirst(u"PRAGMA page_count"_s)->integer(u"page_count")));
    }));
    // 300,000 characters take about 74 pages of 4096 bytes, far more than a small file has to
    // spare. The caller still gets the exception; the snack bar comes in addition. The statement
    // bypasses the settings repository, so the message does not depend on it.
    EXPECT_ANY_THROW(await(db->run([](sql::Session& s) {
        s.exec(u"UPDATE einstellungen SET bundesland = ?"_s, {QString(300'000, u'x')});
    })));
    auto* text = app.find(u"snackBarText"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(text); }));
    EXPECT_EQ(text->property("text").toString(),
              u"Auf dem Datenträger ist kein Platz mehr: Die letzte Änderung wurde nicht gespeichert. Bereits "
              "Gespeichertes bleibt erhalten."_s);
    QTest::qWait(300);  // the change to the dark theme
    app.shot(u"database-write-failed"_s);
    // The failed statement was aimed at the same table, so reading the theme mode back shows that
    // the earlier save outlived it.
    EXPECT_EQ(await(db->run([](sql::Session& s) {
                  return s.selectFirst(u"SELECT theme_mode FROM einstellungen"_s)->text(u"theme_mode");
              })),
              u"dark"_s);
}
