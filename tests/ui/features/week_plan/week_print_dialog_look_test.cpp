// Screenshots of the week print dialog over the running app (look at them under build/test-artifacts).

#include "ui/features/week_plan/view_models/week_print_dialog_model.h"

#include "../../../data/services/report/week_report_fixture.h"
#include "../../core/app_harness.h"
#include "await.h"
#include "fake_print_service.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace week_fixture;

namespace {

// The QPointer turns null by itself once the dialog object is destroyed, which is what close()
// waits for. The raw model pointer is not cleared then, so don't use it after close() until open()
// has filled the struct again.
struct Opened {
    QPointer<QObject> dialog;
    WeekPrintDialogModel* model = nullptr;
};

// A null model means that the dialog did not open, so callers need to test only that pointer;
// ready() copes with it and gives false after its timeout.
Opened open(AppHarness& app, const WeekReport& report, std::shared_ptr<PrintService> service) {
    Opened o;
    o.model = new WeekPrintDialogModel(u"Wochenplan-KW44-2024"_s, report, std::move(service));
    o.dialog = openWeekPrintDialog(app.window()->contentItem(), o.model);
    if (!o.dialog) o.model = nullptr;
    return o;
}

// A message ends the wait too, so a failed preview does not use up the 30 seconds. True therefore
// does not prove that pages exist, and pageCount() has to be checked apart where it matters.
bool ready(const Opened& o, int pages) {
    return processEventsUntil([&] { return o.model && (o.model->pageCount() >= pages || !o.model->message().isEmpty()); },
                              30000);
}

// The order matters: first the dialog object has to go, then running workers finish, and last any
// events they posted are drained, so that nothing from this dialog reaches the next one.
void close(AppHarness& app, Opened& o) {
    o.model->close();
    processEventsUntil([&] { return o.dialog.isNull(); });
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
    (void)app;
}

}  // namespace

TEST(WeekPrintDialogLook, WideNarrowStylesAndMessages) {
    AppOptions options;
    options.window = QSize(1280, 800);
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    const std::shared_ptr<PrintService> system = systemPrintService();

    // Wide, one page.
    Opened o = open(app, sampleWeek(), system);
    ASSERT_NE(o.model, nullptr);
    ASSERT_TRUE(ready(o, 1));
    QTest::qWait(400);  // the popup's opening transition
    EXPECT_EQ(o.model->pageCount(), 1);
    ASSERT_NE(app.find(u"weekPrintPrint"_s), nullptr);
    EXPECT_TRUE(app.find(u"weekPrintPrint"_s)->isEnabled());
    EXPECT_FALSE(AppHarness::shown(app.find(u"weekPrintPageCaption0"_s)));
    app.shot(u"week-print-wide"_s);

    // "Schlicht": faded, locked tiles and the hint.
    o.model->chooseStyle(WeekPrintDialogModel::Clean);
    ASSERT_TRUE(ready(o, 1));
    // Lets the fade end, since the opacity is compared with 0.38 to within 0.01.
    QTest::qWait(250);
    EXPECT_NEAR(app.find(u"weekPrintThemes"_s)->opacity(), 0.38, 0.01);
    EXPECT_FALSE(app.find(u"weekPrintThemes"_s)->isEnabled());
    EXPECT_TRUE(AppHarness::shown(app.find(u"weekPrintHint"_s)));
    app.shot(u"week-print-clean"_s);

    // A dark theme: the hint with its icon.
    o.model->chooseStyle(WeekPrintDialogModel::Styled);
    o.model->chooseTheme(u"halloween"_s);
    ASSERT_TRUE(ready(o, 1));
    app.shot(u"week-print-dark-theme"_s);
    close(app, o);

    // Two sheets, captioned.
    o = open(app, sampleWeek(PlannerTheme::herbst(), 40), system);
    ASSERT_TRUE(ready(o, 2));
    EXPECT_EQ(o.model->pageCount(), 2);
    QTest::qWait(50);
    EXPECT_TRUE(AppHarness::shown(app.find(u"weekPrintPageCaption1"_s)));
    app.shot(u"week-print-two-sheets"_s);

    // Narrow: one column, portrait.
    app.resize(QSize(600, 800));
    o.model->chooseLandscape(false);
    ASSERT_TRUE(ready(o, 1));
    app.shot(u"week-print-narrow"_s);
    close(app, o);
    app.resize(QSize(1280, 800));

    // The failed preview and the platform without one.
    auto failing = std::make_shared<FakePrintService>();
    o = open(app, sampleWeek(), failing);
    // The stream exists only after the PDF is built and its pages were asked for; fail() before
    // that would go through a null pointer.
    ASSERT_TRUE(processEventsUntil([&] { return failing->lastStream != nullptr; }, 30000));
    failing->lastStream->fail();
    QTest::qWait(50);
    EXPECT_TRUE(AppHarness::shown(app.find(u"weekPrintMessage"_s)));
    app.shot(u"week-print-failed"_s);
    close(app, o);

    auto noRaster = std::make_shared<FakePrintService>();
    noRaster->canRaster = false;
    o = open(app, sampleWeek(), noRaster);
    // No pages come without raster, so the wait is for canPrint(), which turns true when the PDF
    // is there.
    ASSERT_TRUE(processEventsUntil([&] { return o.model->canPrint(); }, 30000));
    QTest::qWait(50);
    EXPECT_TRUE(app.find(u"weekPrintPrint"_s)->isEnabled());
    app.shot(u"week-print-no-raster"_s);
    close(app, o);

    // Opened the way the week page opens it; "Abbrechen" ends the call.
    auto quiet = std::make_shared<FakePrintService>();
    quiet->canRaster = false;
    const QFuture<void> closed =
        showWeekPrintDialog(app.window()->contentItem(), u"Wochenplan-KW44-2024"_s, sampleWeek(), nullptr, quiet);
    QQuickItem* cancel = nullptr;
    // Each poll looks the button up again, so cancel holds the item from the poll that succeeded.
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(cancel = app.find(u"weekPrintCancel"_s)); }));
    QTest::qWait(300);  // the popup's opening transition
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    EXPECT_TRUE(processEventsUntil([&] { return closed.isFinished(); }));
    // There is no model at hand for close(), so the pool and the event queue are emptied here
    // before the harness goes.
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
}
