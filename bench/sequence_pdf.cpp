// The sequence document on a long sequence in memory: 12 units of 8 lessons and 6 lessons directly in the
// sequence between them, each lesson with 15 lines of content, five materials and every other field, every
// tenth with a paragraph of 5,000 characters, all nine fields on (about 100 pages); and a sequence of about
// 10 pages of the same lessons.
// PDF (any platform; offscreen unless a display is given):
//   buildSequencePdf cold and warm, the page counts and file sizes.
//   Targets: warm <= 8 ms per page; the long sequence's time per page <= 1.25 x the short one's; on
//   average <= 16 KB per page, fonts included.
// Window (under xvfb-run, at 1280 x 800; skipped without a display):
//   (a) the longest stall of the UI thread while the long sequence builds for the print callback (a fake
//       printer that asks for the document at once): <= 16.7 ms;
//   (b) opening the page of the long sequence, from the document's delivery to the first frame that shows
//       it: median <= 33 ms;
//   (c) scrolling it, one step per frame, from the step to its frame: p95 <= 16.7 ms.
#include "bench_items.h"
#include "bench_support.h"
#include "../tests/data/services/report/sequence_document_fixture.h"
#include "../tests/support/fake_print_service.h"
#include "data/repositories/sequence_document_repository.h"
#include "data/services/database/database_provider.h"
#include "data/services/report/sequence_pdf.h"
#include "data/services/update/update_check.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/printing/print_service.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"
#include "ui/features/sequence_document/view_models/sequence_document_model.h"

#include <QApplication>
#include <QPromise>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;
using bench::msSince;
using bench::Steady;

namespace {

constexpr double kFrame = 16.7;

QByteArray build(const SequenceDocument& doc, const DocumentFields& fields) {
    return buildSequencePdf(doc, fields, PdfPageFormat::a4()).result();
}

struct PdfFigures {
    int pages = 0;
    double msPerPage = 0;
};

PdfFigures measure(const char* name, const SequenceDocument& doc, int runs) {
    bench::figure(std::string("buildSequencePdf, ") + name);
    const DocumentFields fields = sequence_fixture::allFields();
    PdfFigures out;
    out.pages = int(sequencePdf(doc, fields, PdfPageFormat::a4()).pages.size());
    QByteArray bytes = build(doc, fields);
    const std::vector<double> times = bench::timed(runs, [&](int) { bytes = build(doc, fields); });
    const double median = bench::median(times);
    out.msPerPage = median / out.pages;
    const double kbPerPage = bytes.size() / 1024.0 / out.pages;
    std::printf("buildSequencePdf, %s: %d lessons, %d pages, %.0f KB\n", name, doc.lessonCount(), out.pages,
                bytes.size() / 1024.0);
    std::printf("  build, warm: median %.1f ms, p95 %.1f ms over %d builds\n", median, bench::percentile(times, 0.95), runs);
    std::printf("  build, warm, per page: median %.2f ms (target <= 8 ms) %s\n", out.msPerPage,
                bench::verdict(out.msPerPage <= 8));
    std::printf("  size per page, fonts included: %.1f KB (target <= 16 KB) %s\n", kbPerPage, bench::verdict(kbPerPage <= 16));
    return out;
}

// Answers every load at once with the document in memory, or holds it until the bench releases it.
class MemoryRepository final : public SequenceDocumentRepository {
public:
    MemoryRepository(AppDatabase& db, Clock clock, SequenceDocument doc, std::shared_ptr<bool> hold,
                     std::shared_ptr<QPromise<std::optional<SequenceDocument>>> held)
        : SequenceDocumentRepository(db, std::move(clock)), doc_(std::move(doc)), hold_(std::move(hold)), held_(std::move(held)) {}
    QFuture<std::optional<SequenceDocument>> load(const QString&) const override {
        if (!*hold_) return QtFuture::makeReadyFuture(std::optional<SequenceDocument>(doc_));
        *held_ = QPromise<std::optional<SequenceDocument>>();
        held_->start();
        return held_->future();
    }

private:
    SequenceDocument doc_;
    std::shared_ptr<bool> hold_;
    std::shared_ptr<QPromise<std::optional<SequenceDocument>>> held_;
};

int windowFigures(const SequenceDocument& doc, const QByteArrayList& args) {
    (void)args;
    QTemporaryDir dir;
    auto hold = std::make_shared<bool>(false);
    auto held = std::make_shared<QPromise<std::optional<SequenceDocument>>>();
    auto printer = std::make_shared<FakePrintService>();
    state::ProviderContainer container({
        databaseProviderOverride(dir.filePath(u"bench.sqlite"_s)),
        clockProvider.overrideWithValue([] { return DateTime::local(2025, 10, 8, 9); }),
        displaySizeProvider.overrideWithValue(DisplaySize([] { return std::optional(QSizeF(1920, 1080)); })),
        themeModeProvider.overrideWithValue(u"light"_s),
        availableUpdateProvider.overrideWithValue(UpdateCheckState::data(std::nullopt)),
        printServiceProvider.overrideWithValue(std::shared_ptr<PrintService>(printer)),
        sequenceDocumentRepositoryProvider.overrideWith([doc, hold, held](state::Ref& ref) {
            return std::shared_ptr<SequenceDocumentRepository>(std::make_shared<MemoryRepository>(
                *ref.watch(databaseProvider), ref.watch(clockProvider), doc, hold, held));
        }),
    });
    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    engine.load(QUrl(u"qrc:/Mirvo/MirvoApp.qml"_s));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 2;
    window->resize(1280, 800);
    if (auto* splash = window->findChild<QObject*>(u"splashLoader"_s)) splash->setProperty("active", false);
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the window was not shown (run under xvfb-run or on a display)\n");
        return 2;
    }
    QTest::qWait(300);
    {
        std::vector<double> floor = bench::frameFloor(window, 30, bench::waitAwake);
        if (floor.empty()) floor.push_back(-1);
        std::printf("frame floor (update request to frame, nothing changed): median %.2f ms, p95 %.2f ms\n",
                    bench::median(floor), bench::percentile(floor, 0.95));
    }
    auto router = container.read(routerProvider);
    const QString route = DetailRoute::sequenceDocument(u"lang"_s);
    const auto pageModel = [&]() -> SequenceDocumentModel* {
        QQuickItem* page = bench::findShownIn(window->contentItem(), u"sequenceDocumentPage"_s);
        return page ? page->property("model").value<SequenceDocumentModel*>() : nullptr;
    };
    const auto sheetShown = [&] {
        SequenceDocumentModel* m = pageModel();
        QQuickItem* sheet = bench::findShownIn(window->contentItem(), u"sequenceSheet"_s);
        return m && m->hasDocument() && sheet && sheet->property("count").toInt() > 0;
    };

    // (b) Opening, many times: the page shows its spinner while the load is held; the clock starts when
    // the document is delivered and stops at the swap of the first frame prepared after the page had it.
    std::vector<double> opens;
    bench::figure("(b) opening the long sequence");
    {
        Steady::time_point prepared{};
        bool watching = false;
        const auto watch = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
            if (watching && prepared == Steady::time_point{} && pageModel() && pageModel()->hasDocument())
                prepared = Steady::now();
        });
        std::vector<Steady::time_point> swaps;
        std::mutex lock;
        const auto swapWatch = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            const std::lock_guard guard(lock);
            swaps.push_back(Steady::now());
        }, Qt::DirectConnection);
        *hold = true;
        for (int i = 0; i < bench::rounds(15, 2); ++i) {
            router->go(appRoutePath(AppRoute::lessons));
            bench::mustHave(bench::waitUntil([&] {
                return bench::findIn(window->contentItem(), u"sequenceDocumentPage"_s) == nullptr;
            }, 5000), "the sequence document page closed");
            QTest::qWait(50);
            router->push(route);
            if (!bench::waitUntil([&] { return pageModel() != nullptr; }, 5000)) {
                std::fprintf(stderr, "the page did not open\n");
                return 3;
            }
            QTest::qWait(150);  // the spinner shows
            prepared = {};
            watching = true;
            const Steady::time_point delivered = Steady::now();
            held->addResult(std::optional<SequenceDocument>(doc));
            held->finish();
            Steady::time_point shownAt{};
            bench::waitAwake([&] {
                if (prepared == Steady::time_point{}) return false;
                const std::lock_guard guard(lock);
                for (const auto& t : swaps)
                    if (t > prepared) {
                        shownAt = t;
                        return true;
                    }
                window->update();
                return false;
            }, 5000);
            watching = false;
            if (shownAt == Steady::time_point{} || !sheetShown()) {
                std::fprintf(stderr, "the page did not show the sequence\n");
                return 3;
            }
            opens.push_back(msSince(delivered, shownAt));
            QTest::qWait(100);
        }
        *hold = false;
        QObject::disconnect(watch);
        QObject::disconnect(swapWatch);
    }
    const double openMedian = bench::median(opens);
    std::printf("(b) opening the long sequence, delivery to first frame, %zu times: median %.2f ms, p95 %.2f ms "
                "(target median <= 33 ms) %s\n",
                opens.size(), openMedian, bench::percentile(opens, 0.95), bench::verdict(openMedian <= 33));

    // (a) The print: the fake dialog asks for the document at once; the UI thread is sampled by a 1 ms
    // timer until the build has landed. The longest gap between two samples is the longest stall. The same
    // sampling with nothing building, as long as a print took, gives the machine's own gaps beside it.
    bench::figure("(a) the print of the long sequence");
    {
        // The longest gap between the samples while `start` runs and until `done` holds.
        const auto longestGap = [&](const std::function<void()>& start, const std::function<bool()>& done) {
            Steady::time_point last = Steady::now();
            double longest = 0;
            QTimer sampler;
            sampler.setTimerType(Qt::PreciseTimer);
            QObject::connect(&sampler, &QTimer::timeout, [&] {
                const auto now = Steady::now();
                longest = std::max(longest, msSince(last, now));
                last = now;
            });
            sampler.start(1);
            QTimer::singleShot(5, window, [&] {
                last = Steady::now();
                start();
            });
            const bool finished = bench::waitAwake(done, 60000);
            QTest::qWait(20);
            sampler.stop();
            return finished ? longest : -1.0;
        };
        std::vector<double> stalls;
        std::vector<double> idle;
        for (int i = 0; i < bench::rounds(7, 1); ++i) {
            QTest::qWait(200);
            printer->laidOut = {};
            const auto began = Steady::now();
            const double stall = longestGap([&] { if (SequenceDocumentModel* m = pageModel()) m->printSequence(); },
                                            [&] { return printer->laidOut.isValid() && printer->laidOut.isFinished(); });
            if (stall < 0) {
                std::fprintf(stderr, "the print's build did not finish\n");
                return 3;
            }
            if (printer->laidOut.resultCount() == 0 || printer->laidOut.result().isEmpty()) {
                std::fprintf(stderr, "the print's build gave no document\n");
                return 3;
            }
            stalls.push_back(stall);
            const double took = msSince(began);
            QTest::qWait(200);
            const auto quietFrom = Steady::now();
            idle.push_back(longestGap([] {}, [&] { return msSince(quietFrom) >= took; }));
        }
        const double p95 = bench::percentile(stalls, 0.95);
        std::printf("(a) with nothing building, the same sampling: longest gap median %.2f ms, p95 %.2f ms\n",
                    bench::median(idle), bench::percentile(idle, 0.95));
        std::printf("(a) longest stall of the UI thread while the long sequence builds for the print, %zu prints: "
                    "median %.2f ms, p95 %.2f ms (target <= 16.7 ms) %s\n",
                    stalls.size(), bench::median(stalls), p95, bench::verdict(p95 <= kFrame));
    }

    // (c) Scrolling down and up the whole sheet, one step per frame (a quick run goes 20 steps down).
    bench::figure("(c) scrolling the long sequence");
    {
        QQuickItem* list = bench::findShownIn(window->contentItem(), u"sequenceSheet"_s);
        if (!list) return 3;
        std::vector<double> frames;
        // Each frame split where the scene goes to the renderer: before it, the rows are made and laid out;
        // after it, the display draws (the part the frame floor shows with nothing changed).
        std::vector<double> ownWork, drawing;
        Steady::time_point stepAt;
        Steady::time_point syncAt;
        std::atomic<bool> waiting = false;
        const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (!waiting) return;
            waiting = false;
            const auto now = Steady::now();
            frames.push_back(msSince(stepAt, now));
            const Steady::time_point synced = syncAt == Steady::time_point{} ? stepAt : syncAt;
            ownWork.push_back(msSince(stepAt, synced));
            drawing.push_back(msSince(synced, now));
        }, Qt::DirectConnection);
        const auto s = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
            if (waiting && syncAt == Steady::time_point{}) syncAt = Steady::now();
        }, Qt::DirectConnection);
        const auto stepTo = [&](double y) {
            stepAt = Steady::now();
            syncAt = {};
            waiting = true;
            list->setProperty("contentY", y);
            bench::waitAwake([&] { return !waiting.load(); }, 2000);
        };
        // Steps of 120 px (three wheel notches) down to the end and back; the content height is an
        // estimate that settles as rows are made, so the end is read again at every step.
        const auto end = [&] {
            return list->property("originY").toDouble() + list->property("contentHeight").toDouble() - list->height();
        };
        double y = list->property("contentY").toDouble();
        int steps = 0;
        while (y < end() && steps < bench::rounds(4000, 20)) {
            y = std::min(end(), y + 120);
            stepTo(y);
            ++steps;
        }
        const double top = list->property("originY").toDouble();
        while (y > top && steps < bench::rounds(8000, 40)) {
            y = std::max(top, y - 120);
            stepTo(y);
            ++steps;
        }
        QObject::disconnect(c);
        QObject::disconnect(s);
        if (frames.empty()) {
            frames.push_back(0);
            ownWork.push_back(0);
            drawing.push_back(0);
        }
        const double p95 = bench::percentile(frames, 0.95);
        std::printf("(c) of each frame, the step until the scene goes to the renderer (rows made and laid out): "
                    "median %.2f ms, p95 %.2f ms; from there to the swap (drawing): median %.2f ms, p95 %.2f ms\n",
                    bench::median(ownWork), bench::percentile(ownWork, 0.95), bench::median(drawing),
                    bench::percentile(drawing, 0.95));
        std::printf("(c) scrolling the long sequence down and up, %zu frames: median %.2f ms, p95 %.2f ms "
                    "(target p95 <= %.1f ms) %s\n",
                    frames.size(), bench::median(frames), p95, kFrame, bench::verdict(p95 <= kFrame));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    bench::useBerlinTime();
    const QByteArrayList args(argv + 1, argv + argc);
    const bool display = std::getenv("DISPLAY") != nullptr;
    if (!display && !std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    prepareApplication();

    const SequenceDocument longDoc = sequence_fixture::longSequence();
    const SequenceDocument shortDoc = sequence_fixture::longSequence(1, 10, 0);

    const auto t0 = Steady::now();
    build(longDoc, sequence_fixture::allFields());
    std::printf("buildSequencePdf, first call (cold fonts), long sequence: %.1f ms\n", msSince(t0));
    const PdfFigures longFigures = measure("long sequence", longDoc, bench::rounds(11, 1));
    const PdfFigures shortFigures = measure("short sequence", shortDoc, bench::rounds(25, 1));
    const double ratio = longFigures.msPerPage / shortFigures.msPerPage;
    std::printf("time per page, long / short: %.2f (target <= 1.25) %s\n", ratio, bench::verdict(ratio <= 1.25));

    if (!display) {
        std::printf("window figures: no display (run under xvfb-run for them)\n");
        return 0;
    }
    return windowFigures(longDoc, args);
}
