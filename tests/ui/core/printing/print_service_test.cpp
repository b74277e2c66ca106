// The system printing: which way a document leaves the program, the job's options for the print server,
// the print server's library loaded only when a job needs it, and the real print dialog in German printing
// the built PDF into a file unchanged.

#include "ui/core/app_setup.h"
#include "ui/core/printing/cups_library.h"
#include "ui/core/printing/print_route.h"
#include "ui/core/printing/print_service.h"

#include "../../../data/services/report/week_report_fixture.h"
#include "await.h"
#include "data/services/report/week_pdf.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString withoutMnemonic(QString text) { return text.remove(u'&'); }

// The parts of Qt's print dialog a test fills in; none when one is missing (the failure is added and the
// dialog rejected).
struct PrintDialogParts {
    QDialogButtonBox* buttons = nullptr;
    QComboBox* printers = nullptr;
    QLineEdit* fileName = nullptr;
};
std::optional<PrintDialogParts> partsOf(QPrintDialog* dialog) {
    PrintDialogParts p{dialog->findChild<QDialogButtonBox*>(), dialog->findChild<QComboBox*>(u"printers"_s),
                       dialog->findChild<QLineEdit*>(u"filename"_s)};
    if (p.buttons && p.printers && p.fileName) return p;
    ADD_FAILURE() << "the print dialog's parts were not found";
    dialog->reject();
    return std::nullopt;
}

// The reason a call failed with; empty when it did not fail.
template <typename F>
QString failureOf(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

TEST(SystemPrinting, TheRouteFollowsThePrintersState) {
    struct Case {
        const char* what;
        PrinterState state;
        PrintRoute route;
    };
    const Case cases[] = {
        {"print to file (PDF)", {true, u"/tmp/w.pdf"_s, QString(), false}, PrintRoute::pdfFile},
        {"a file named for a native printer", {false, u"/tmp/w.pdf"_s, u"buero"_s, true}, PrintRoute::pdfFile},
        {"a queue of the print server", {false, QString(), u"buero"_s, true}, PrintRoute::cupsQueue},
        {"a printer the server does not know", {false, QString(), u"buero"_s, false}, PrintRoute::raster},
        {"no printer at all", {false, QString(), QString(), false}, PrintRoute::raster},
        {"PDF without a file", {true, QString(), u"buero"_s, true}, PrintRoute::raster},
    };
    for (const Case& c : cases) EXPECT_EQ(printRouteOf(c.state), c.route) << c.what;

    // A real printer object: the file it was given, and a queue no print server here knows.
    QPrinter toFile;
    toFile.setOutputFileName(u"/tmp/wochenplan.pdf"_s);
    EXPECT_EQ(printRouteOf(printerStateOf(toFile)), PrintRoute::pdfFile);
    QPrinter unknown;
    unknown.setOutputFormat(QPrinter::NativeFormat);
    unknown.setPrinterName(u"gibt-es-nicht-4711"_s);
    const PrinterState state = printerStateOf(unknown);
    EXPECT_FALSE(state.queueKnown);
    EXPECT_EQ(printRouteOf(state), PrintRoute::raster);
}

TEST(SystemPrinting, TheJobCarriesCopiesPagesAndSides) {
    using Sides = PrintJobSettings::Sides;
    struct Case {
        const char* what;
        PrintJobSettings settings;
        CupsOptions options;
    };
    const Case cases[] = {
        {"defaults", {}, {{"copies", "1"}}},
        {"three collated copies, one-sided", {3, true, {}, Sides::oneSided},
         {{"copies", "3"}, {"collate", "true"}, {"sides", "one-sided"}}},
        {"uncollated", {2, false, {}, Sides::printerDefault}, {{"copies", "2"}, {"collate", "false"}}},
        {"page ranges", {1, true, {{1, 2}, {4, 4}}, Sides::longEdge},
         {{"copies", "1"}, {"page-ranges", "1-2,4"}, {"sides", "two-sided-long-edge"}}},
        {"short edge", {1, true, {}, Sides::shortEdge}, {{"copies", "1"}, {"sides", "two-sided-short-edge"}}},
        {"nonsense from outside", {0, true, {{0, 3}, {5, 2}}, Sides::printerDefault}, {{"copies", "1"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(cupsOptionsOf(c.settings), c.options) << c.what;

    // What the dialog leaves in a printer (one without duplex here).
    QPrinter printer;
    printer.setCopyCount(2);
    printer.setCollateCopies(false);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    EXPECT_EQ(cupsOptionsOf(jobSettingsOf(printer)),
              (CupsOptions{{"copies", "2"}, {"collate", "false"}, {"page-ranges", "2-3"}, {"sides", "one-sided"}}));
}

TEST(SystemPrinting, ThePrintServersLibraryIsLoadedWhenAJobNeedsItAndItsLackFailsInGerman) {
    // The machine's library, called for a queue no print server here knows.
    EXPECT_EQ(failureOf([] { CupsLibrary::system().functions(); }), QString());
    bool known = true;
    EXPECT_EQ(failureOf([&] { known = serverKnowsQueue(u"gibt-es-nicht-4711"_s, CupsLibrary::system()); }), QString());
    EXPECT_FALSE(known);
    const QString refused = failureOf([] {
        submitPdfJob(u"gibt-es-nicht-4711"_s, u"Wochenplan"_s, "%PDF-1.4", {{"copies", "1"}}, CupsLibrary::system());
    });
    EXPECT_TRUE(refused.startsWith(u"Der Drucker „gibt-es-nicht-4711“ hat den Auftrag nicht angenommen: "_s))
        << refused.toStdString();

    struct Case {
        const char* what;
        QByteArray library;
        QString reason;  // a part of the message
    };
    const Case cases[] = {
        {"no such library", "libmirvo-gibt-es-nicht.so.2", u"„libmirvo-gibt-es-nicht.so.2“"_s},
        {"a library without the functions", "libz.so.1", u"ihr fehlt die Funktion cupsGetNamedDest"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CupsLibrary cups(c.library);
        const QString failure = failureOf([&] { cups.functions(); });
        EXPECT_TRUE(failure.startsWith(u"Drucken ist nicht möglich: Die Druckbibliothek"_s)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.reason)) << failure.toStdString();
        EXPECT_EQ(failureOf([&] { serverKnowsQueue(u"buero"_s, cups); }), failure);
        EXPECT_EQ(failureOf([&] { submitPdfJob(u"buero"_s, u"Wochenplan"_s, "%PDF-1.4", {{"copies", "1"}}, cups); }),
                  failure);
    }
}

// Look at: system-print-dialog.png, the dialog in German.
TEST(SystemPrinting, TheDialogSpeaksGermanAndPrintToFileKeepsThePdf) {
    prepareApplication();  // loads Qt's own German texts, as the program does at start
    TempDir dir;
    const QString target = dir.file(u"wochenplan.pdf"_s);

    QString printText, cancelText;
    bool filled = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || filled) return;
        filled = true;
        const auto parts = partsOf(dialog);
        if (!parts) return;
        auto [buttons, printers, fileName] = *parts;
        printText = withoutMnemonic(buttons->button(QDialogButtonBox::Ok)->text());
        cancelText = withoutMnemonic(buttons->button(QDialogButtonBox::Cancel)->text());
        dialog->grab().save(testArtifactsDir() + u"/system-print-dialog.png"_s);
        printers->setCurrentIndex(printers->count() - 1);  // "In PDF-Datei drucken", after any queues
        fileName->setText(target);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();

    QByteArray built;
    PdfPageFormat asked;
    const PdfPageFormat a4 = PdfPageFormat::a4().landscape();
    const auto done = systemPrintService()->printPdf(u"Wochenplan-KW44-2024"_s, a4, [&](const PdfPageFormat& format) {
        asked = format;
        built = buildWeekPdfNow(week_fixture::sampleWeek(), format);
        return QtFuture::makeReadyFuture(built);
    });
    await(done, 30000);
    poll.stop();

    EXPECT_EQ(printText, u"Drucken"_s);
    EXPECT_EQ(cancelText, u"Abbrechen"_s);
    // The PDF printer gives its paper in whole points: A4 as 842 × 595.
    EXPECT_NEAR(asked.width, a4.width, 0.5);
    EXPECT_NEAR(asked.height, a4.height, 0.5);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_FALSE(built.isEmpty());
    EXPECT_TRUE(file.readAll() == built) << "the file holds other bytes than the built PDF";
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) return;  // the bytes are checked already
    const QString info = run(u"pdfinfo"_s, {target});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page size: +842 x 595 pts \\(A4\\)"_s))) << info.toStdString();
    const QString text = run(u"pdftotext"_s, {u"-layout"_s, target, u"-"_s});
    EXPECT_TRUE(text.contains(u"KW 44 · 28. Oktober – 3. November 2024"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Wortarten wiederholen und"_s)) << text.toStdString();
}

// The dialog's print-to-file name comes from the job name. The year plan's and the week's job names, as the
// print actions give them, each name a file in the home folder that the print then writes, whatever a
// job name holds that no file name can ("/").
TEST(SystemPrinting, EveryJobNameGivesAWritableDefaultFile) {
    prepareApplication();
    struct Case {
        QString job;
        QString file;
    };
    const Case cases[] = {
        {u"Jahresplan 4a 2026/2027"_s, u"Jahresplan-4a-2026-2027.pdf"_s},
        {u"Jahresplan 5a/b"_s, u"Jahresplan-5a-b.pdf"_s},
        {u"Wochenplan-KW44-2024"_s, u"Wochenplan-KW44-2024.pdf"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.toStdString());
        TempDir home;  // the working folder (the build folder) lies outside it
        const ScopedEnv homeVariable("HOME", home.path().toUtf8());
        QString offered, refused;
        bool answered = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The dialog refuses a file it cannot write with a message of its own: noted, and the print given up.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                refused = box->text();
                box->accept();
                return;
            }
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog || !dialog->isVisible()) return;
            if (!refused.isEmpty()) {
                dialog->reject();
                return;
            }
            if (answered) return;
            answered = true;
            const auto parts = partsOf(dialog);
            if (!parts) return;
            auto [buttons, printers, fileName] = *parts;
            printers->setCurrentIndex(printers->count() - 1);  // "In PDF-Datei drucken", the name left as offered
            offered = fileName->text();
            // Clicked after this turn: a message the click brings up runs its own loop, in which this timer
            // would not fire again.
            QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), &QAbstractButton::click, Qt::QueuedConnection);
        });
        poll.start();
        QByteArray built;
        const auto done = systemPrintService()->printPdf(c.job, PdfPageFormat::a4().landscape(), [&](const PdfPageFormat& f) {
            built = buildWeekPdfNow(week_fixture::sampleWeek(), f);
            return QtFuture::makeReadyFuture(built);
        });
        try {
            await(done, 30000);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "printing failed: " << e.what();
        }
        poll.stop();
        EXPECT_TRUE(answered);
        EXPECT_EQ(refused, QString());
        EXPECT_EQ(offered, home.file(c.file));
        QFile file(home.file(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(!built.isEmpty() && file.readAll() == built) << "the file holds other bytes than the built PDF";
    }
}
