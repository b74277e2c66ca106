/*
 * Tests what can be done with a whole year plan: exporting it to a file, copying it, clearing it
 * with undo, and printing it, along with the suggested names and the menu. The fixture starts the
 * app with a fake print service and, unless told otherwise, fake file dialogs, seeds the database
 * and opens the page on a class. Most tests then pick a menu entry, wait for the exchange model's
 * `settled` signal and compare the snack bar text with what was written, stored or printed.
 * Actions that stop for a dialog are driven step by step, since they settle only after the answer.
 */
#include "year_plan_fixture.h"

#include "fake_file_dialogs.h"
#include "fake_print_service.h"
#include "file_mode.h"
#include "ui/core/files/file_names.h"
#include "ui/features/year_plan/view_models/year_plan_exchange.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// A class row that never touches a database; the id is the same for each, as the names under test
// depend on title and school year.
KlasseRow namedClass(const QString& title, std::optional<QString> schuljahr) {
    KlasseRow k;
    k.id = u"k"_s;
    k.title = title;
    k.schuljahr = std::move(schuljahr);
    return k;
}

}  // namespace

TEST(YearPlanExchangeNames, SuggestedFileAndJobNames) {
    // For the title " a-/b " without a year, the file name gets "-a--b-": the space, the slash and
    // the last space each become a hyphen and the existing hyphen stays. Prefix and year add their
    // own hyphens, giving "jahresplan--a--b--.json". The job name keeps the title as typed and
    // loses just the blank at its end.
    struct Case {
        QString title;
        std::optional<QString> year;
        QString file;
        QString job;
    } cases[] = {
        {u"4b"_s, u"2025/2026"_s, u"jahresplan-4b-2025-2026.json"_s, u"Jahresplan 4b 2025/2026"_s},
        {u"5a/b"_s, u"2024/2025"_s, u"jahresplan-5a-b-2024-2025.json"_s, u"Jahresplan 5a/b 2024/2025"_s},
        {u"Förderkurs Ü"_s, u"2025/2026"_s, u"jahresplan-Förderkurs-Ü-2025-2026.json"_s,
         u"Jahresplan Förderkurs Ü 2025/2026"_s},
        // No trimming, one hyphen per run, a hyphen beside a run stays.
        {u"Klasse 3/4 (Mo)"_s, u"2025/2026"_s, u"jahresplan-Klasse-3-4-Mo--2025-2026.json"_s,
         u"Jahresplan Klasse 3/4 (Mo) 2025/2026"_s},
        {u" a-/b "_s, u""_s, u"jahresplan--a--b--.json"_s, u"Jahresplan  a-/b"_s},
        {u"4b"_s, std::nullopt, u"jahresplan-4b-.json"_s, u"Jahresplan 4b"_s},
    };
    for (const Case& c : cases) {
        const KlasseRow k = namedClass(c.title, c.year);
        EXPECT_EQ(yearPlanExchange::exportName(k), c.file) << c.title.toStdString();
        EXPECT_EQ(yearPlanExchange::jobName(k), c.job) << c.title.toStdString();
    }
    EXPECT_EQ(fileSafe(u"Klasse 3/4 (Mo)"_s), u"Klasse-3-4-Mo-"_s);
    EXPECT_EQ(fileSafe({}), QString());
}

TEST(YearPlanExchangeNames, MenuEntriesWideAndNarrow) {
    // Turns a divider into a trailing " |", so that a single list comparison covers labels, order
    // and dividers.
    const auto listed = [](bool narrow) {
        QStringList out;
        for (const auto& e : yearPlanExchange::entries(narrow)) out << e.label + (e.dividerAfter ? u" |"_s : u""_s);
        return out;
    };
    const QStringList wide{u"Importieren \u2026"_s, u"Aus einem früheren Jahr übernehmen \u2026"_s,
                           u"Als Datei exportieren"_s, u"In die Zwischenablage kopieren |"_s,
                           u"Mit einer KI importieren \u2026 |"_s, u"Jahresplan löschen \u2026"_s};
    EXPECT_EQ(listed(false), wide);
    // A narrow window puts printing, with its own divider, in front of the otherwise unchanged
    // list.
    EXPECT_EQ(listed(true), QStringList{u"Jahresplan drucken |"_s} + wide);
}

// Order matters in the helpers: `launch` creates the app and its container, `open` then seeds
// through that container and goes to the page, and `choose` needs the page with its menu button.
class YearPlanExchangeTest : public YearPlanPageTest {
protected:
    // Shared with the running app through the provider overrides, so a test can set the answer
    // beforehand and read the recorded calls afterwards.
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakePrintService> printer = std::make_shared<FakePrintService>();

    // Read once by `launch`, so it has to be set before `open`.
    bool systemDialogs = false;  // Qt's own file dialogs instead of the fake

    // The text of a printed document as pdftotext reads it.
    QString printedText(const QByteArray& pdf) {
        if (!pdf.startsWith("%PDF-")) {
            ADD_FAILURE() << "not a PDF";
            return {};
        }
        const QString path = dir.file(u"druck.pdf"_s);
        QFile f(path);
        // A short write counts as a failure too; a cut-off document would otherwise show up as
        // missing text.
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) {
            ADD_FAILURE() << "cannot write " << path.toStdString();
            return {};
        }
        // Closing flushes the buffer, so the process started next reads the complete file.
        f.close();
        QProcess p;
        p.start(u"pdftotext"_s, {path, u"-"_s});
        // Also false when the program could not be started, so a machine without pdftotext gets a
        // failure here and an empty text back.
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void launch(QSize window = {1280, 800}, const QString& theme = u"light"_s) {
        AppOptions options;
        options.window = window;
        options.themeMode = theme;
        options.extra = {printServiceProvider.overrideWithValue(std::shared_ptr<PrintService>(printer))};
        if (!systemDialogs)
            options.extra.push_back(fileDialogsProvider.overrideWithValue(std::shared_ptr<FileDialogs>(dialogs)));
        startApp(options, tickingClock(DateTime::local(2025, 10, 8, 9)));
    }
    void open(const QString& klasseId, QSize window = {1280, 800}, const QString& theme = u"light"_s) {
        launch(window, theme);
        seed();
        // Selected before the page is opened, so that the page comes up on this class.
        YearPlanSelection::showClass(c(), klasseId);
        goToPage();
        showGrid(klasseId);
    }
    // Null while the menu button is not on the page. The model belongs to the menu; the separate
    // print button carries its own `model` property.
    YearPlanExchangeModel* exchange() {
        auto* menu = item(u"yearPlanExchangeMenu"_s);
        return menu ? menu->property("model").value<YearPlanExchangeModel*>() : nullptr;
    }
    void openMenu() {
        click(u"yearPlanExchangeMenu"_s);
        // A failed ASSERT leaves just this helper; the calling test goes on and fails at its next
        // step.
        ASSERT_TRUE(processEventsUntil([&] { return menuOpen(); }, 5000)) << "no menu";
        QTest::qWait(200);
    }
    bool menuOpen() {
        // Expects the menu button to exist; the result is not tested for null before the search
        // below it.
        QObject* menu = item(u"yearPlanExchangeMenu"_s)->findChild<QObject*>(u"yearPlanExchangeList"_s);
        return menu && menu->property("opened").toBool();
    }
    // Chooses the entry from the menu and waits until its action has ended.
    void choose(const QString& key) {
        // Removes the message of an earlier action, so that `snack()` afterwards speaks for this
        // one.
        messenger()->hideCurrent();
        openMenu();
        // Connected before the click, because an action that ends quickly could emit the signal
        // before a later spy listens.
        QSignalSpy settled(exchange(), &YearPlanExchangeModel::settled);
        click(u"yearPlanExchange_"_s + key);
        // Settled means ended, not succeeded: cancelled and failed actions arrive here as well,
        // and the caller tells them apart by the snack bar or the data.
        ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }, 5000)) << key.toStdString();
    }
    QString snack() { return messenger()->text(); }
    // A file that cannot be opened reads as empty, the same as one without content.
    static QByteArray contentsOf(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(YearPlanExchangeTest, ExportToAFileWritesOnlyWhereChosen) {
    open(u"k34"_s);
    // The menu on a wide window: the exports and clearing, with the tooltip's text on the button.
    openMenu();
    EXPECT_TRUE(item(u"yearPlanExchange_exportFile"_s));
    // At 1280 wide, printing has its own button on the page and is left out of the menu.
    EXPECT_FALSE(item(u"yearPlanExchange_print"_s));
    app->shot(u"yearplan-exchange-menu-wide"_s);
    QMetaObject::invokeMethod(item(u"yearPlanExchangeMenu"_s)->findChild<QObject*>(u"yearPlanExchangeList"_s), "close");
    ASSERT_TRUE(processEventsUntil([&] { return !menuOpen(); }));
    QTest::qWait(700);  // a close over the button keeps the next click from reopening it at once

    // Cancelled: nothing is written, nothing is said.
    dialogs->savePath.reset();
    choose(u"exportFile"_s);
    ASSERT_EQ(dialogs->calls.size(), 1);
    EXPECT_EQ(dialogs->calls[0].suggestedName, u"jahresplan-3-4-2025-2026.json"_s);
    EXPECT_EQ(dialogs->calls[0].group, FileGroups::yearPlanSave());
    // Looks at the whole temporary folder, so a file under another name would be noticed too.
    EXPECT_TRUE(QDir(dir.path()).entryList({u"*.json"_s}).isEmpty());
    EXPECT_NE(snack(), u"Jahresplan gespeichert"_s);

    // Chosen, over a file that is there: replaced by the plan, which reads back.
    const QString path = dir.file(u"plan.json"_s);
    {
        // Filled with 100000 characters to be longer than the plan: if the export wrote over the
        // beginning without shortening the file, the leftover x's would spoil the JSON read back
        // below.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    dialogs->savePath = path;
    choose(u"exportFile"_s);
    EXPECT_EQ(snack(), u"Jahresplan gespeichert"_s);
    const YearPlanFile file = readYearPlanFile(QString::fromUtf8(contentsOf(path)));
    EXPECT_EQ(file.klasse, u"3/4"_s);
    EXPECT_EQ(file.schuljahr, u"2025/2026"_s);
    // Sorted, since the order in the file is not the point here. "Längen" is stored with an empty
    // title and linked to the sequence of that name, so the export must have filled in the linked
    // title. "Brüche" belongs to 4a and may not appear.
    QStringList titles;
    for (const auto& t : file.topics) titles << t.titel;
    titles.sort();
    EXPECT_EQ(titles, (QStringList{u"Der Wald im Herbst"_s, u"Gewichte"_s, u"Kopfrechnen"_s, u"Längen"_s, u"Märchen"_s,
                                   u"Schriftliche Addition"_s, u"Zahlen bis 1000"_s}));

    // A folder it may not write in: the reason is said and the old file stays whole.
    const QByteArray before = contentsOf(path);
    messenger()->hideCurrent();
    {
        // The lock object lives just for this block, around the one export that has to fail.
        ReadOnlyFolder locked(dir.path());
        // Without a folder that is really locked the export could succeed, and the checks below
        // would say nothing.
        ASSERT_TRUE(locked.ok());
        choose(u"exportFile"_s);
    }
    EXPECT_TRUE(snack().startsWith(u"Der Jahresplan konnte nicht gespeichert werden: In den Ordner"_s))
        << snack().toStdString();
    EXPECT_EQ(contentsOf(path), before);

    // No dialog at all: the failure is said, nothing lands in the working directory.
    messenger()->hideCurrent();
    dialogs->noDialog = true;
    const QString stray = QDir::current().filePath(u"jahresplan-3-4-2025-2026.json"_s);
    // A file left by an earlier run would make the check below fail without cause.
    QFile::remove(stray);
    choose(u"exportFile"_s);
    EXPECT_EQ(snack(), u"Der Jahresplan konnte nicht gespeichert werden: Es lässt sich kein Dateidialog öffnen."_s);
    EXPECT_FALSE(QFile::exists(stray));
}

// Qt's own save dialog: the type group and the suggested name; the path chosen in it is written.
TEST_F(YearPlanExchangeTest, ExportThroughTheRealSaveDialog) {
    // Has to come before `open`, which builds the provider overrides.
    systemDialogs = true;
    open(u"k34"_s);
    messenger()->hideCurrent();
    openMenu();
    // `choose` cannot be used here: it waits for the action to end, and the action waits for the
    // dialog that this test still has to answer.
    QSignalSpy settled(exchange(), &YearPlanExchangeModel::settled);
    click(u"yearPlanExchange_exportFile"_s);
    QFileDialog* dialog = nullptr;
    // Qt's dialog is a top-level widget outside the QML scene, so it is searched among the
    // application's widgets. The predicate keeps the visible one in `dialog` as a side effect.
    ASSERT_TRUE(processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    }, 10000));
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"Jahresplan (*.json)"_s});
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), u"jahresplan-3-4-2025-2026.json"_s);
    QTest::qWait(300);
    dialog->grab().save(testArtifactsDir() + u"/yearplan-save-dialog.png"_s);
    const QString path = dir.file(u"echt.json"_s);
    // Typed into its name field, as a teacher would.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    // "fileNameEdit" is the object name inside Qt's widget dialog; a native dialog of the platform
    // would have no such child.
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), u"jahresplan-3-4-2025-2026.json"_s);
    name->setText(path);
    // `accept` is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual and still runs the file dialog's version, which takes up the typed path.
    static_cast<QDialog*>(dialog)->accept();  // as its save button does
    ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }, 10000));
    EXPECT_EQ(snack(), u"Jahresplan gespeichert"_s);
    EXPECT_EQ(readYearPlanFile(QString::fromUtf8(contentsOf(path))).klasse, u"3/4"_s);
}

TEST_F(YearPlanExchangeTest, AnEmptyPlanStillExportsAndCopies) {
    open(u"k4"_s);
    // The seeded class 4a has this one topic and no dates, so removing the row leaves its plan
    // empty.
    job([](sql::Session& s) { s.exec(u"DELETE FROM jahresplan_themen WHERE id = 'kl4'"_s); });
    dialogs->savePath = dir.file(u"leer.json"_s);
    choose(u"exportFile"_s);
    EXPECT_EQ(snack(), u"Jahresplan gespeichert"_s);
    const YearPlanFile file = readYearPlanFile(QString::fromUtf8(contentsOf(*dialogs->savePath)));
    EXPECT_EQ(file.klasse, u"4a"_s);
    EXPECT_TRUE(file.topics.isEmpty());

    // Known text beforehand, so that a copy that never happens cannot pass on what the clipboard
    // held already.
    QGuiApplication::clipboard()->setText(u"vorher"_s);
    choose(u"exportCopy"_s);
    EXPECT_TRUE(processEventsUntil([&] { return snack() == u"Jahresplan in die Zwischenablage kopiert"_s; }));
    // The file and the clipboard must carry the same text, character for character.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(contentsOf(*dialogs->savePath)));
}

TEST_F(YearPlanExchangeTest, ClearingAsksAndUndoRestoresExactlyTheClearedRows) {
    // Nothing to clear: said so, no question.
    open(u"k4"_s);
    job([](sql::Session& s) { s.exec(u"DELETE FROM jahresplan_themen WHERE id = 'kl4'"_s); });
    // This works with `choose` because an empty plan ends the action without a question; with
    // entries it would stop at the dialog.
    choose(u"clear"_s);
    EXPECT_EQ(snack(), u"Der Jahresplan ist schon leer."_s);
    EXPECT_FALSE(item(u"confirmationDialog"_s));
    // Takes the app down along with the database, so the following `open` starts from nothing.
    freshDatabase();

    // 4a has one topic; a date removed earlier stays removed after the undo.
    open(u"k4"_s);
    const DateTime t = DateTime::local(2025, 9, 1, 12);
    // The date is inserted and then marked as removed in September, before the app's clock of 8
    // October. An undo that revived everything in the class, rather than the rows just cleared,
    // would bring it back.
    job([t](sql::Session& s) {
        s.insert(JahresplanTermineCompanion::insert(u"alt"_s, t, u"k4"_s, mondayOfIsoWeek(2025, 40),
                                                    {.fachId = u"ma4"_s, .titel = u"Alte Probe"_s, .art = u"probe"_s}));
        s.exec(u"UPDATE jahresplan_termine SET deleted_at = '2025-09-02T10:00:00.000Z' WHERE id = 'alt'"_s);
    });
    openMenu();
    // The clearing stops at the question, so the steps are done by hand instead of through
    // `choose`.
    QSignalSpy settled(exchange(), &YearPlanExchangeModel::settled);
    click(u"yearPlanExchange_clear"_s);
    ASSERT_TRUE(popup(u"confirmationDialog"_s));
    // Counts living rows: 4a has the topic "kl4" and the removed date "alt", which makes one entry
    // and not two.
    EXPECT_EQ(item(u"confirmationText"_s)->property("text").toString(),
              u"1 Eintrag wird entfernt. Die Klasse und ihre Fächer bleiben."_s);
    QTest::qWait(300);
    app->shot(u"yearplan-clear-question"_s);
    // Cancelled: nothing changes.
    click(u"confirmationCancel"_s);
    // Cancelling ends the action as well, so the signal must come without any change to the data.
    ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }));
    EXPECT_FALSE(topicRow(u"kl4"_s)->deletedAt);

    openMenu();
    click(u"yearPlanExchange_clear"_s);
    ASSERT_TRUE(popup(u"confirmationDialog"_s));
    QTest::qWait(300);
    click(u"confirmationConfirm"_s);
    // Waits for the message because the spy already holds the signal of the cancelled attempt and
    // a count above zero would be true at once.
    ASSERT_TRUE(processEventsUntil([&] { return snack() == u"Jahresplan gelöscht"_s; }));
    // Clearing marks the row with a deletion time and keeps it in the table, which is what lets
    // the undo restore it.
    EXPECT_TRUE(topicRow(u"kl4"_s)->deletedAt);
    EXPECT_FALSE(topicRow(u"zahlen"_s)->deletedAt) << "another class's plan is untouched";
    undo(u"Jahresplan gelöscht"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !topicRow(u"kl4"_s)->deletedAt; }));
    // Leaves time for further writes of the undo, so that a wrongly revived date would be visible
    // in the check that follows.
    QTest::qWait(200);
    const auto removedBefore = dateRow(u"alt"_s);
    ASSERT_TRUE(removedBefore);
    EXPECT_TRUE(removedBefore->deletedAt) << "removed before the clearing";
}

TEST_F(YearPlanExchangeTest, TheMenuShowsEveryLabelWholeInsideTheWindow) {
    const struct {
        QSize window;
        const char* theme;
        const char* shot;
    } looks[] = {
        {{480, 800}, "dark", "yearplan-exchange-menu-narrow-dark"},
        {{480, 800}, "light", "yearplan-exchange-menu-narrow-light"},
        {{1280, 800}, "dark", "yearplan-exchange-menu-wide-dark"},
    };
    for (const auto& look : looks) {
        SCOPED_TRACE(look.shot);
        // The first round has no app yet; later rounds must drop the app and its database before
        // seeding the same ids again.
        if (app) freshDatabase();
        open(u"k34"_s, look.window, QString::fromLatin1(look.theme));
        openMenu();
        QTest::qWait(300);
        app->shot(QString::fromLatin1(look.shot));
        // Both sizes lie well away from the limit of 600: 480 must show the print entry, 1280 must
        // not.
        const bool narrow = look.window.width() < 600;
        EXPECT_EQ(item(u"yearPlanExchange_print"_s) != nullptr, narrow);
        for (const QString& key : {u"print"_s, u"exportFile"_s, u"exportCopy"_s, u"clear"_s}) {
            auto* row = item(u"yearPlanExchange_"_s + key);
            if (key == u"print"_s && !narrow) continue;
            ASSERT_TRUE(row) << key.toStdString();
            // Mapped to scene coordinates, which can be compared with the window's width; a menu
            // reaching past either edge is caught here.
            const QRectF r = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            EXPECT_LE(r.right(), look.window.width());
            EXPECT_GE(r.left(), 0);
            EXPECT_EQ(row->height(), 48);
            auto* label = row->findChild<QQuickItem*>(u"menuRowLabel"_s);
            ASSERT_TRUE(label);
            // `truncated` is true when a QML text had to be cut or elided to fit its width.
            EXPECT_FALSE(label->property("truncated").toBool()) << key.toStdString();
        }
        // The question itself is photographed in a single look, and cancelled so that the action
        // does not stay open.
        if (QString::fromLatin1(look.theme) == u"dark"_s && narrow) {
            click(u"yearPlanExchange_clear"_s);
            ASSERT_TRUE(popup(u"confirmationDialog"_s));
            QTest::qWait(300);
            app->shot(u"yearplan-clear-question-narrow-dark"_s);
            click(u"confirmationCancel"_s);
        }
    }
}

// A plan that cannot be read: each action says why instead of nothing.
TEST_F(YearPlanExchangeTest, ReadFailuresAreSaid) {
    open(u"k34"_s);
    // With a path ready, the missing file at the end is due to the failed read and not to a
    // cancelled dialog.
    dialogs->savePath = dir.file(u"nie.json"_s);
    // Renamed after the page has loaded, so the plan is already on screen and the queries made
    // from now on fail for want of the table.
    job([](sql::Session& s) { s.exec(u"ALTER TABLE jahresplan_themen RENAME TO weg"_s); });
    const struct {
        QString key;
        QString said;
    } cases[] = {
        {u"exportFile"_s, u"Der Jahresplan konnte nicht gespeichert werden: "_s},
        {u"exportCopy"_s, u"Der Jahresplan konnte nicht kopiert werden: "_s},
        {u"clear"_s, u"Der Jahresplan ließ sich nicht lesen: "_s},
    };
    for (const auto& c : cases) {
        choose(c.key);
        // Comparing the lengths makes sure that a reason follows the colon.
        EXPECT_TRUE(snack().startsWith(c.said) && snack().size() > c.said.size()) << snack().toStdString();
    }
    EXPECT_FALSE(QFile::exists(*dialogs->savePath));
    EXPECT_FALSE(item(u"confirmationDialog"_s));
}

TEST_F(YearPlanExchangeTest, PrintingBuildsTheShownSubjectsInLandscape) {
    open(u"k34"_s);
    // Hides Musik for this class in the class row; the short wait lets the page take up the change
    // before printing.
    job([](sql::Session& s) { s.exec(u"UPDATE klassen SET jahresplan_ohne_faecher = 'mu3' WHERE id = 'k34'"_s); });
    QTest::qWait(200);
    // Listens to the model of the print button, since this is the one that is clicked, not the
    // menu's.
    QSignalSpy settled(item(u"yearPlanPrintButton"_s)->property("model").value<YearPlanExchangeModel*>(),
                       &YearPlanExchangeModel::settled);
    click(u"yearPlanPrintButton"_s);
    ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }, 10000));
    EXPECT_EQ(printer->printedJob, u"Jahresplan 3/4 2025/2026"_s);
    EXPECT_EQ(printer->askedFormat, PdfPageFormat::a4().landscape());
    // In points: the long side of A4 is 297 mm, and 297 / 25.4 * 72 gives 841.89. The margin of
    // 56.69 is 20 mm by the same sum.
    EXPECT_DOUBLE_EQ(printer->askedFormat.width, 841.89);
    EXPECT_DOUBLE_EQ(printer->askedFormat.marginLeft, 56.69);
    // The pages are laid out in a future of their own, which may still be running when the action
    // has settled.
    ASSERT_TRUE(processEventsUntil([&] { return printer->laidOut.isFinished(); }, 20000));
    const QByteArray pdf = printer->laidOut.result();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    const QString text = printedText(pdf);
    EXPECT_TRUE(text.contains(u"Mathematik"_s)) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(u"Klasse 3/4"_s));
    EXPECT_FALSE(text.contains(u"Musik"_s)) << "hidden in the class row";

    // The print fails later, or the dialog cannot open at all: said so, both times.
    for (bool* failure : {&printer->printFails, &printer->printThrows}) {
        printer->printFails = printer->printThrows = false;
        *failure = true;
        messenger()->hideCurrent();
        // Without this the signal of the previous print would end the wait before the new attempt
        // has finished.
        settled.clear();
        click(u"yearPlanPrintButton"_s);
        ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }, 10000));
        EXPECT_EQ(snack(), u"Der Jahresplan konnte nicht gedruckt werden."_s);
    }
}

TEST_F(YearPlanExchangeTest, PrintingWaitsForItsDataAndSkipsClassesWithoutAYear) {
    // Pressed before anything has loaded: it waits and prints the plan the database has.
    launch();
    // The app is running but the plan page was never opened, so no view has asked for the plan
    // yet.
    seed();
    auto* root = app->window()->contentItem();
    // Made by hand with id, title and school year; subjects and topics have to be loaded from the
    // database by the print itself.
    KlasseRow k34;
    k34.id = u"k34"_s;
    k34.title = u"3/4"_s;
    k34.schuljahr = u"2025/2026"_s;
    // Called directly, without a button or its model, so the returned future tells when it has
    // finished.
    QFuture<void> printing = yearPlanExchange::printYearPlan(root, c(), k34);
    ASSERT_TRUE(processEventsUntil([&] { return printing.isFinished(); }, 10000));
    EXPECT_EQ(printer->printedJob, u"Jahresplan 3/4 2025/2026"_s);
    ASSERT_TRUE(processEventsUntil([&] { return printer->laidOut.isFinished(); }, 20000));
    // The class's subjects and topics as the database has them, not an empty plan.
    const QString text = printedText(printer->laidOut.result());
    for (const QString& shown : {u"Klasse 3/4"_s, u"Mathematik"_s, u"Deutsch"_s, u"Zahlen bis 1000"_s, u"Märchen"_s,
                                 u"Der Wald im Herbst"_s})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " in:\n" << text.left(600).toStdString();
    EXPECT_FALSE(text.contains(u"Brüche"_s)) << "another class's topic";

    // "25/26" has no four-digit start year: no dialog, no message.
    printer->printedJob.clear();
    // The same class with a different year text, so the year alone can be the reason that nothing
    // is printed.
    KlasseRow kny = k34;
    kny.schuljahr = u"25/26"_s;
    QFuture<void> skipped = yearPlanExchange::printYearPlan(root, c(), kny);
    ASSERT_TRUE(processEventsUntil([&] { return skipped.isFinished(); }));
    // Cleared just before, so a name in here could come only from the second call.
    EXPECT_TRUE(printer->printedJob.isEmpty());
}
