/*
 * Drives the print dialog's model without a window, against a fake print service that counts
 * raster calls and lets the test play the page stream by hand. prepare() starts a PDF build on the
 * thread pool; its result comes back through the event loop and goes to the raster call, whose
 * stream then feeds pages or a failure into the model. print() passes on the finished bytes or
 * builds again for another format or newer choices. Since build results need the event loop, tests
 * must wait or settle before checking them. The last test covers the format comparison alone.
 */
#include "ui/features/week_plan/view_models/week_print_dialog_model.h"

#include "../../../data/services/report/week_report_fixture.h"
#include "await.h"
#include "data/services/report/week_pdf.h"
#include "fake_print_service.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace week_fixture;

namespace {

// The model is declared after the service and so destroyed before it. It is only constructed here;
// the first build starts when a test calls prepare().
struct Dialog {
    std::shared_ptr<FakePrintService> service = std::make_shared<FakePrintService>();
    std::unique_ptr<WeekPrintDialogModel> model;

    explicit Dialog(const WeekReport& report = sampleWeek(), std::function<void(FakePrintService&)> setUp = {}) {
        if (setUp) setUp(*service);
        model = std::make_unique<WeekPrintDialogModel>(u"Wochenplan-KW44-2024"_s, report, service);
    }
    // Waits until the thread pool is idle and every result has arrived.
    void settle() {
        // A result that arrives while draining may start more work in the pool, so one round may
        // not be enough; three cover a chain of up to three such steps.
        for (int i = 0; i < 3; ++i) {
            QThreadPool::globalInstance()->waitForDone();
            drainEvents();
        }
    }
    // Rasterising follows a finished build, so this count marks builds that got through. With
    // canRaster off it stays at 0 and the wait would only time out; use settle() there.
    bool waitForBuilds(int rasterCalls) {
        return processEventsUntil([&] { return service->rasterCalls >= rasterCalls; }, 20000);
    }
};

// Size of the first page in points. The buffer is declared before the document that reads from it,
// so it outlives it.
QSizeF pageSize(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return doc.pagePointSize(0);
}

// A report holds a plain pointer to its theme, and a build may still need it later, so the theme
// is static to outlive both. Only the font path differs from the classic theme, which is enough to
// make the build fail.
const PlannerTheme& brokenTheme() {
    static const PlannerTheme theme = [] {
        PlannerTheme t = PlannerTheme::classic();
        t.accentFontAsset = u"assets/fonts/Fehlt.ttf"_s;
        return t;
    }();
    return theme;
}

}  // namespace

TEST(WeekPrintDialogModel, OpensWithOneBuildAndShowsProgressUntilTheFirstPage) {
    WeekReport report = sampleWeek(PlannerTheme::herbst());
    report.style = WeekPrintStyle::likeScreen;
    report.showMaterial = false;
    Dialog d(report);
    // Always "Farbig mit Stickern", the report's theme and switches.
    EXPECT_EQ(d.model->styleIndex(), WeekPrintDialogModel::Styled);
    EXPECT_EQ(d.model->themeKey(), u"herbst"_s);
    EXPECT_FALSE(d.model->cardFields().material);
    EXPECT_TRUE(d.model->landscape());
    d.model->prepare();
    EXPECT_EQ(d.model->generation(), 1);
    EXPECT_TRUE(d.model->waiting());
    EXPECT_FALSE(d.model->canPrint());
    ASSERT_TRUE(d.waitForBuilds(1));
    // Two stages: the built PDF is enough for printing, while waiting() lasts until the first page
    // is in.
    EXPECT_TRUE(d.model->canPrint());
    EXPECT_TRUE(d.model->waiting());
    d.service->lastStream->deliverPage();
    EXPECT_FALSE(d.model->waiting());
    EXPECT_EQ(d.model->pageCount(), 1);
    d.service->lastStream->deliverPage();
    EXPECT_EQ(d.model->pageCount(), 2);
    d.settle();
    EXPECT_EQ(d.model->generation(), 1);
    EXPECT_EQ(d.service->rasterCalls, 1);
}

TEST(WeekPrintDialogModel, QuickTogglesShowOnlyTheLastBuild) {
    Dialog d;
    d.model->prepare();
    ASSERT_TRUE(d.waitForBuilds(1));
    d.service->lastStream->deliverPage();
    const WeekCardFields before = d.model->cardFields();
    // Toggling twice gives back the same fields, yet each call starts a generation: 1 from
    // prepare(), then 2 and 3. Only builds 1 and 3 reach the raster call, hence the 2 calls below.
    d.model->toggleField(1);
    d.model->toggleField(1);
    EXPECT_EQ(d.model->generation(), 3);
    EXPECT_EQ(d.model->pageCount(), 0);  // the old pages go at once
    EXPECT_TRUE(d.model->canPrint());    // the old document stays
    d.settle();
    EXPECT_EQ(d.service->rasterCalls, 2);  // build 2 was dropped
    EXPECT_EQ(d.model->cardFields(), before);
}

TEST(WeekPrintDialogModel, ClosingDuringABuildLeavesNothingBehind) {
    Dialog d;
    QSignalSpy preview(d.model.get(), &WeekPrintDialogModel::previewChanged);
    d.model->prepare();
    d.model->close();
    // Counted after close(), since prepare() and close() may emit the signal themselves; only
    // later emissions would be wrong.
    const qsizetype afterClose = preview.size();
    d.settle();
    EXPECT_EQ(preview.size(), afterClose);
    EXPECT_FALSE(d.model->failed());
    EXPECT_EQ(d.service->rasterCalls, 0);
    // A late page of a stream that was running is dropped too.
    Dialog e;
    e.model->prepare();
    ASSERT_TRUE(e.waitForBuilds(1));
    e.model->close();
    // Cancelling can come too late for a page already on its way, so the model itself has to
    // ignore it.
    e.service->lastStream->deliverPage();
    EXPECT_EQ(e.model->pageCount(), 0);
    EXPECT_TRUE(e.service->lastStream->cancelled);
}

TEST(WeekPrintDialogModel, WithoutRasterTheMessageAndPrintingAfterTheBuild) {
    Dialog d(sampleWeek(), [](FakePrintService& s) { s.canRaster = false; });
    d.model->prepare();
    d.settle();
    EXPECT_FALSE(d.model->canRaster());
    EXPECT_FALSE(d.model->waiting());
    EXPECT_TRUE(d.model->canPrint());
    EXPECT_EQ(d.service->rasterCalls, 0);
    EXPECT_EQ(d.model->message(), u"Auf diesem Gerät gibt es keine Vorschau. Die Einstellungen gelten trotzdem."_s);
    // An unanswered capability query still tries the preview.
    Dialog e(sampleWeek(), [](FakePrintService& s) { s.capabilitiesThrow = true; });
    e.model->prepare();
    e.settle();
    EXPECT_TRUE(e.model->canRaster());
    EXPECT_EQ(e.service->rasterCalls, 1);
}

TEST(WeekPrintDialogModel, FailuresKeepTheEarlierDocument) {
    Dialog d;
    d.model->prepare();
    ASSERT_TRUE(d.waitForBuilds(1));
    d.service->lastStream->fail();
    EXPECT_TRUE(d.model->failed());
    EXPECT_EQ(d.model->message(), u"Die Vorschau konnte nicht erstellt werden."_s);
    EXPECT_TRUE(d.model->canPrint());
    // A build that fails at once (a font that cannot be read).
    WeekReport broken = sampleWeek();
    broken.theme = &brokenTheme();
    Dialog e(broken);
    e.model->prepare();
    e.settle();
    EXPECT_TRUE(e.model->failed());
    EXPECT_FALSE(e.model->canPrint());
}

TEST(WeekPrintDialogModel, PrintHandsOverTheBuiltDocumentOrBuildsForTheAskedFormat) {
    // printer is the format the fake printer answers with, nullopt meaning the one it was asked
    // for. handedOver says whether the built bytes are reused, portrait whether the printed page
    // is taller than wide.
    struct Case {
        const char* name;
        std::optional<PdfPageFormat> printer;
        bool handedOver;
        bool portrait;
    };
    PdfPageFormat otherMargins = PdfPageFormat::a4().landscape();
    // Same sheet, one different margin: the page size cannot show the rebuild, only the buffer
    // comparison can.
    otherMargins.marginLeft = 30;
    // US Letter upright, 8.5 by 11 inches at 72 points each, with margins of 2 cm (56.69 points).
    PdfPageFormat letter{612, 792, 56.69, 56.69, 56.69, 56.69};
    const QList<Case> cases = {
        {"same", std::nullopt, true, false},
        {"portrait", PdfPageFormat::a4(), false, true},
        {"margins", otherMargins, false, false},
        {"letter", letter, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        d.service->printerFormat = c.printer;
        d.model->prepare();
        d.settle();
        const QByteArray built = d.model->bytes();
        ASSERT_FALSE(built.isEmpty());
        QSignalSpy closed(d.model.get(), &WeekPrintDialogModel::closeRequested);
        d.model->print();
        EXPECT_EQ(closed.size(), 1);
        ASSERT_TRUE(processEventsUntil([&] { return !d.service->printedJob.isEmpty(); }));
        EXPECT_EQ(d.service->printedJob, u"Wochenplan-KW44-2024"_s);
        EXPECT_EQ(d.service->askedFormat, PdfPageFormat::a4().landscape());
        const QByteArray printed = await(d.service->laidOut, 20000);
        // Handing over shares the very bytes; a rebuild makes new ones.
        EXPECT_EQ(printed.constData() == built.constData(), c.handedOver);
        const QSizeF size = pageSize(printed);
        const PdfPageFormat expected = c.printer.value_or(PdfPageFormat::a4().landscape());
        EXPECT_NEAR(size.width(), expected.width, 0.5);  // the page box is written in whole points
        EXPECT_NEAR(size.height(), expected.height, 0.5);
        EXPECT_EQ(size.width() < size.height(), c.portrait);
    }
}

TEST(WeekPrintDialogModel, PrintDuringABuildUsesTheCurrentChoices) {
    Dialog d;
    d.model->prepare();
    d.settle();
    const QByteArray coloured = d.model->bytes();
    // Starts a build that print() overtakes: the bytes at hand are still coloured while the choice
    // is already clean.
    d.model->chooseStyle(WeekPrintDialogModel::Clean);
    EXPECT_TRUE(d.model->canPrint());  // the coloured document is still there
    d.model->print();
    ASSERT_TRUE(processEventsUntil([&] { return !d.service->printedJob.isEmpty(); }));
    const QByteArray printed = await(d.service->laidOut, 20000);
    EXPECT_NE(printed.constData(), coloured.constData());
    // The clean sheet: no page colour and the grey day headers of the clean style.
    WeekReport clean = sampleWeek();
    clean.style = WeekPrintStyle::clean;
    // Both styles fill an A4 landscape sheet here, so this checks the format only; the byte count
    // below tells the styles apart.
    EXPECT_EQ(pageSize(printed), pageSize(buildWeekPdfNow(clean, PdfPageFormat::a4().landscape())));
    EXPECT_LT(printed.size(), coloured.size());  // no stickers, no marks
}

TEST(WeekPrintDialogModel, AFailedPrintSaysSoOnce) {
    for (const bool throws : {false, true}) {
        SnackBarController messenger;
        Dialog d;
        // Just one kind of failure per round: reported by the service, or thrown as an exception.
        d.service->printFails = !throws;
        d.service->printThrows = throws;
        d.model->setMessenger(&messenger);
        d.model->prepare();
        d.settle();
        d.model->print();
        ASSERT_TRUE(processEventsUntil([&] { return messenger.showing(); }));
        // With the reason the print service gave.
        EXPECT_EQ(messenger.text(), u"Der Wochenplan konnte nicht gedruckt werden. "_s + (throws ? u"Drucker weg"_s : u"Papierstau"_s));
    }
}

TEST(WeekPrintDialogModel, ThemeChoiceSurvivesTheCleanStyleAndHints) {
    Dialog d;
    d.model->prepare();
    d.model->chooseTheme(u"herbst"_s);
    EXPECT_EQ(d.model->hint(), QString());
    d.model->chooseStyle(WeekPrintDialogModel::Clean);
    EXPECT_TRUE(d.model->themesLocked());
    EXPECT_EQ(d.model->hint(), u"Schlicht druckt ohne Gestaltung."_s);
    const int generation = d.model->generation();
    d.model->chooseTheme(u"klar"_s);  // locked
    EXPECT_EQ(d.model->generation(), generation);
    d.model->chooseStyle(WeekPrintDialogModel::Styled);
    EXPECT_EQ(d.model->themeKey(), u"herbst"_s);
    d.model->chooseTheme(u"halloween"_s);
    EXPECT_EQ(d.model->hint(), u"Dunkle Gestaltung: gut als PDF, aber sehr viel Farbe beim Drucken."_s);
    EXPECT_TRUE(d.model->hintIsInfo());
    d.model->chooseStyle(WeekPrintDialogModel::Clean);
    // The halloween theme is still chosen, but the clean style's hint wins over the one for dark
    // themes.
    EXPECT_EQ(d.model->hint(), u"Schlicht druckt ohne Gestaltung."_s);
    EXPECT_FALSE(d.model->hintIsInfo());
    // Builds may still be running; closing and settling ends them before the model is destroyed.
    d.model->close();
    d.settle();
}

TEST(PrintService, ThePrintersFormatCountsAsAskedWithinAHundredthOfAPoint) {
    const PdfPageFormat asked = PdfPageFormat::a4().landscape();
    PdfPageFormat millimetres = asked;  // what a printer reports for A4 with 2 cm
    millimetres.width = 841.8898;
    millimetres.height = 595.2756;
    millimetres.marginLeft = millimetres.marginTop = millimetres.marginRight = millimetres.marginBottom = 56.6929;
    EXPECT_EQ(settledFormat(asked, millimetres), asked);
    PdfPageFormat wider = millimetres;
    // This is 0.0021 above the margin before and still inside the tolerance; 56.72 is 0.0271 above
    // it and counts as a different format, which comes back as the printer reported it.
    wider.marginRight = 56.695;
    EXPECT_EQ(settledFormat(asked, wider), asked);
    wider.marginRight = 56.72;
    EXPECT_EQ(settledFormat(asked, wider), wider);
    EXPECT_EQ(settledFormat(asked, PdfPageFormat::a4()), PdfPageFormat::a4());
}
