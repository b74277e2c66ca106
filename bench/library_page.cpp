// The content library page on a teacher's five years, in the real app window (run under xvfb at 1280x800).
// The 12 subjects carry the classes' grades; "Mathematik" (grade 4, Bayern's plan) holds one long Sequenz of
// 40 Einheiten and 80 direct lessons, placed in weeks and with materials.
// (a) a fresh LessonsPage until its tabs and the cards with summaries show; a tab change;
// (b) a subject opened from its card until the sheet with counts and the curriculum card shows; the long
//     Sequenz opened until its 120 lines are listed and every line in view shows with counts, marks, weeks and
//     chips (the lines below the view are made in the frames after; the time until all are made is printed);
// (c) frame times while scrolling the long Sequenz down and up, wide and at a 599 body, and while dragging one
//     line across 40 lines; no line item created or laid out while scrolling;
// (d) a committed write to one shown line until the frame that shows it.
// The frame floor (a frame with nothing changed) is printed at the start on the binder, at the end on the long
// Sequenz, and on the binder again: a floor that grew there would point at items kept alive and still drawn.
// Targets: (a), (b), (d) median <= 16.7 ms (p95 and a breakdown printed); (c) p95 <= 16.7 ms and 0 items.
// Exits with 1 when a target is missed.
// With software OpenGL (as under xvfb) the program draws on the UI thread, where the breakdown is timed.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/content_repository.h"
#include "data/services/database/database_provider.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/lessons/view_models/class_binder_model.h"
#include "ui/features/lessons/view_models/contents_sheet_model.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr double kFrame = 16.7;
const QString kLong = u"sequenz-lang"_s;

using bench::msSince;

using bench::Steady;

bool missed = false;

using bench::collect;
using bench::findShownIn;
using bench::waitAwake;
using bench::waitUntil;

// Mathematik 4 in Bayern, and the long Sequenz under its first Lernbereich: 40 Einheiten of one lesson and
// 80 direct lessons in turns, each direct lesson placed in a week of 2025 and with two materials.
void addLongSequenz(sql::Session& s) {
    const DateTime t = DateTime::local(2020, 8, 1, 12);
    sql::Transaction tx(s);
    s.insert(KlassenCompanion::insert(u"klasse-lang"_s, t, {.title = u"4a"_s, .sortIndex = 9, .schuljahr = u"2025/2026"_s,
                                                          .stufen = u"4"_s}));
    s.update(FaecherCompanion{.title = u"Mathematik"_s, .klassenstufe = 4}, u"id = ?"_s,
             {bench::subjectId(0)});
    const QString lb = bench::lernbereichId(0, 0);
    s.insert(SequenzenCompanion::insert(kLong, t, lb, {.title = u"Zahlen bis zur Million"_s, .sortIndex = 2}));
    int entry = 0;
    for (int i = 0; i < 120; ++i) {
        if (i % 3 == 0) {
            const QString einheit = u"%1-e%2"_s.arg(kLong).arg(i);
            s.insert(EinheitenCompanion::insert(einheit, t, kLong, {.title = u"Einheit %1: Stellenwerte"_s.arg(i / 3 + 1),
                                                                     .sortIndex = i}));
            s.insert(StundenCompanion::insert(einheit + u"-s"_s, t, {.title = u"Stellenwerttafel"_s, .einheitId = einheit}));
            continue;
        }
        const QString id = u"%1-s%2"_s.arg(kLong).arg(i);
        s.insert(StundenCompanion::insert(id, t, {.title = u"Zahlen lesen und schreiben, Teil %1"_s.arg(i), .sortIndex = i,
                                                  .sequenzId = kLong, .inhaltText = u"Zahlen bündeln"_s}));
        for (int m = 0; m < 2; ++m)
            s.insert(MaterialItemsCompanion::insert(u"%1-m%2"_s.arg(id).arg(m), t,
                                                    {.stundeId = id, .material = u"Zahlenkarten %1"_s.arg(m),
                                                     .erledigt = m == 0, .art = m ? u"kopieren"_s : u"mitbringen"_s,
                                                     .sortIndex = m}));
        // Weeks of 2025: entries 7000 on are in 2025 (200 weeks x 35, five years from 2021).
        s.update(WochenplanItemsCompanion{.stundeId = id}, u"id = ?"_s,
                 {u"eintrag-%1"_s.arg(4 * 40 * 35 + entry * 7)});
        ++entry;
    }
    tx.commit();
}

// One update measured from its input to the swap of the first frame that shows it complete. With the
// basic render loop the frame is synchronised, rendered and swapped without events in between, so the
// state seen at the sync is the state on screen.
struct Probe {
    QQuickWindow* window = nullptr;
    std::function<bool()> complete;
    bool armed = false, synced = false, swapped = false, applied = false;
    Steady::time_point input, created, delivered, appliedAt, syncAt, swapAt;
    // CPU times at the input and at the swap: the process's (all threads) and the UI thread's.
    double cpuAtInput = 0, uiCpuAtInput = 0, cpuAtSwap = 0, uiCpuAtSwap = 0;

    void attach(QQuickWindow* w) {
        window = w;
        QObject::connect(w, &QQuickWindow::beforeSynchronizing, w, [this] {
            if (armed && !synced && complete && complete()) {
                syncAt = Steady::now();
                synced = true;
            }
        }, Qt::DirectConnection);
        QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] {
            if (!armed || !synced || swapped) return;
            swapAt = Steady::now();
            cpuAtSwap = bench::processCpuMs();
            uiCpuAtSwap = bench::threadCpuMs();
            swapped = true;
        }, Qt::DirectConnection);
    }
    void start(std::function<bool()> done) {
        complete = std::move(done);
        armed = true;
        synced = swapped = applied = false;
        restart();
    }
    // The clock starts (again) now.
    void restart() {
        input = created = delivered = appliedAt = Steady::now();
        cpuAtInput = bench::processCpuMs();
        uiCpuAtInput = bench::threadCpuMs();
    }
    // The view model received the data: its handlers, and the delegates they create, run in this turn.
    void deliver() {
        if (!armed || applied) return;
        delivered = Steady::now();
        applied = true;
        QMetaObject::invokeMethod(window, [this] { appliedAt = Steady::now(); }, Qt::QueuedConnection);
    }
    bool finish() {
        const bool ok = waitAwake([this] { return swapped; }, 20000);
        armed = false;
        if (!applied) delivered = appliedAt = syncAt;
        return ok;
    }
};

struct Stages {
    std::vector<double> total, creation, reads, model, polish, render, cpu, uiCpu;
    void record(const Probe& p) {
        const auto ms = [](Steady::time_point a, Steady::time_point b) {
            return std::max(0.0, std::chrono::duration<double, std::milli>(b - a).count());
        };
        total.push_back(ms(p.input, p.swapAt));
        creation.push_back(ms(p.input, p.created));
        reads.push_back(ms(p.created, p.delivered));
        model.push_back(ms(p.delivered, p.appliedAt));
        polish.push_back(ms(p.appliedAt, p.syncAt));
        render.push_back(ms(p.syncAt, p.swapAt));
        cpu.push_back(p.cpuAtSwap - p.cpuAtInput);
        uiCpu.push_back(p.uiCpuAtSwap - p.uiCpuAtInput);
    }
};

void printStages(const char* what, const Stages& s) {
    if (s.total.empty()) {
        std::printf("%s: not measured (target median <= %.1f ms) MISSED\n", what, kFrame);
        missed = true;
        return;
    }
    const double median = bench::median(s.total);
    missed = missed || median > kFrame;
    std::printf("%s: median %.2f ms, p95 %.2f ms (target median <= %.1f ms) %s\n", what, median,
                bench::percentile(s.total, 0.95), kFrame, bench::verdict(median <= kFrame));
    std::printf("  breakdown (medians): QML creation %.2f ms, reads %.2f ms, view-model update incl. delegates %.2f ms, "
                "polish %.2f ms, rendering %.2f ms\n",
                bench::median(s.creation), bench::median(s.reads), bench::median(s.model), bench::median(s.polish),
                bench::median(s.render));
    // The CPU times hardly depend on what else the machine runs, unlike the clock's.
    std::printf("  CPU time over it (medians): the process's, all threads, %.2f ms; the UI thread's %.2f ms\n",
                bench::median(s.cpu), bench::median(s.uiCpu));
}

void printFrames(const char* what, const std::vector<double>& frames) {
    const double p95 = frames.empty() ? 0 : bench::percentile(frames, 0.95);
    const bool ok = !frames.empty() && p95 <= kFrame;
    missed = missed || !ok;
    std::printf("%s, %zu frames: median %.2f ms, p95 %.2f ms (target p95 <= %.1f ms) %s\n", what, frames.size(),
                frames.empty() ? 0 : bench::median(frames), p95, kFrame, bench::verdict(ok));
}

void printCount(const char* what, int count) {
    missed = missed || count != 0;
    std::printf("%s: %d (target 0) %s\n", what, count, bench::verdict(count == 0));
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const QByteArrayList args(argv + 1, argv + argc);
    const int kRuns = bench::rounds(16, 2);
    const int kSteps = bench::rounds(40, 4);  // scroll steps each way
    const int kMoves = bench::rounds(60, 6);  // moves of a drag each way
    bench::useBerlinTime();
    QApplication app(argc, argv);
    prepareApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"five-years.sqlite"_s);
    {
        AppDatabase db(file);
        db.run([](sql::Session& s) {
              bench::buildFiveYears(s, {.gradedSubjects = true});
              addLongSequenz(s);
          }).waitForFinished();
    }
    state::ProviderContainer container(bench::appOverrides(file, DateTime::local(2025, 10, 8, 9)));
    auto content = container.read(contentRepositoryProvider);
    auto database = container.read(databaseProvider);

    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    QQuickWindow* window = bench::openAppWindow(engine);
    if (!window) return 2;
    container.read(routerProvider)->go(u"/stunden"_s);
    QQuickItem* root = window->contentItem();
    const auto pageModel = [&] {
        auto* p = findShownIn(root, u"lessonsPage"_s);
        return p ? p->property("model").value<LessonsPageModel*>() : nullptr;
    };
    const auto binder = [&] {
        auto* b = findShownIn(root, u"classBinder"_s);
        return b ? b->property("model").value<ClassBinderModel*>() : nullptr;
    };
    const auto sheet = [&] {
        auto* s = findShownIn(root, u"contentsSheet"_s);
        return s ? s->property("model").value<ContentsSheetModel*>() : nullptr;
    };
    bench::figure("the library's binder");
    if (!waitUntil([&] { return binder() && binder()->cardsLoaded(); })) {
        std::fprintf(stderr, "the library did not show\n");
        return 2;
    }
    QTest::qWait(500);
    const auto printFloor = [&](const char* when) {
        std::vector<double> floorMs = bench::frameFloor(window);
        if (floorMs.empty()) floorMs.push_back(-1);  // no frame came: printed as -1
        std::printf("frame floor %s (update request to frame, nothing changed): median %.2f ms, p95 %.2f ms\n", when,
                    bench::median(floorMs), bench::percentile(floorMs, 0.95));
        std::vector<double> awake = bench::frameFloor(window, 30, waitAwake);
        if (awake.empty()) awake.push_back(-1);
        std::printf("frame floor %s, waited for as the figures are (no 10 ms naps): median %.2f ms, p95 %.2f ms\n", when,
                    bench::median(awake), bench::percentile(awake, 0.95));
    };
    printFloor("at the start");
    if (std::any_of(args.begin(), args.end(), [](const QByteArray& a) { return a.startsWith("costs"); })) {
        bench::printFrameCosts(window, args);
        return 0;
    }
    Probe probe;
    probe.attach(window);

    // (a) A fresh page over the shown one: the tabs and the cards with their summaries.
    bench::figure("(a) a fresh library page with its tabs and cards");
    {
        Stages opening;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Mirvo\nLessonsPage { routeKey: \"0\"; z: 10 }", QUrl(u"qrc:/Mirvo/BenchFresh.qml"_s));
        QQuickItem* host = findShownIn(root, u"lessonsPage"_s)->parentItem();
        for (int i = 0; i < kRuns; ++i) {
            QQuickItem* fresh = nullptr;
            ClassBinderModel* model = nullptr;
            QMetaObject::Connection cards;
            probe.start([&] {
                auto* b = fresh ? findShownIn(fresh, u"classBinder"_s) : nullptr;
                model = b ? b->property("model").value<ClassBinderModel*>() : nullptr;
                return model && model->tabsLoaded() && model->cardsLoaded() && !model->cards().isEmpty() &&
                       findShownIn(fresh, u"subjectSummary"_s);
            });
            QObject* made = component.beginCreate(engine.rootContext());
            fresh = qobject_cast<QQuickItem*>(made);
            if (!fresh) {
                std::fprintf(stderr, "no fresh page: %s\n", qPrintable(component.errorString()));
                return 2;
            }
            fresh->setParentItem(host);
            fresh->setSize(host->size());
            component.completeCreate();
            probe.created = Steady::now();
            if (auto* b = findShownIn(fresh, u"classBinder"_s))
                if (auto* m = b->property("model").value<ClassBinderModel*>())
                    cards = QObject::connect(m, &ClassBinderModel::cardsChanged, m, [&] {
                        if (m->cardsLoaded()) probe.deliver();
                    });
            if (!probe.finish()) {
                std::fprintf(stderr, "a fresh library page did not show its cards\n");
                return 2;
            }
            opening.record(probe);
            QObject::disconnect(cards);
            delete fresh;
            QTest::qWait(50);
        }
        printStages("(a) a fresh library page with its tabs and cards", opening);
    }

    // (a) A tab change between grades 6 and 7 (two subjects each).
    bench::figure("(a) a tab change");
    {
        Stages tabs;
        ClassBinderModel* model = binder();
        auto cards = QObject::connect(model, &ClassBinderModel::cardsChanged, model, [&] {
            if (model->cardsLoaded()) probe.deliver();
        });
        for (int i = 0; i < kRuns; ++i) {
            const int grade = i % 2 ? 6 : 7;
            QQuickItem* tab = findShownIn(root, u"stufeTab"_s + QString::number(grade));
            if (!tab) {
                std::fprintf(stderr, "no tab for grade %d\n", grade);
                return 2;
            }
            probe.start([&] { return model->selected() == grade && model->cardsLoaded() && model->cards().size() == 2; });
            QTest::mouseClick(window, Qt::LeftButton, {}, tab->mapToScene({tab->width() / 2, tab->height() / 2}).toPoint());
            probe.created = Steady::now();
            if (!probe.finish()) {
                std::fprintf(stderr, "the tab change did not show\n");
                return 2;
            }
            tabs.record(probe);
            QTest::qWait(50);
        }
        QObject::disconnect(cards);
        printStages("(a) a tab change", tabs);
    }

    // (b) Mathematik from its card (grade 4), then back to the binder; then the long Sequenz from its line.
    {
        Stages subject;
        bench::figure("(b) a subject from its card");
        pageModel()->chooseStufe(4);
        bench::mustHave(waitUntil([&] { return binder()->selected() == 4 && binder()->cardsLoaded(); }), "the binder of grade 4");
        QTest::qWait(200);
        for (int i = 0; i < kRuns; ++i) {
            QQuickItem* card = findShownIn(root, u"subjectCard0"_s);
            if (!card) {
                std::fprintf(stderr, "no subject card\n");
                return 2;
            }
            QMetaObject::Connection loaded;
            probe.start([&] {
                auto* s = sheet();
                if (s && !loaded)
                    loaded = QObject::connect(s, &ContentsSheetModel::dataChanged, s, [&] { probe.deliver(); });
                return s && s->loaded() && s->lines().size() == 4 && findShownIn(root, u"curriculumCard"_s) &&
                       findShownIn(root, u"line3"_s);
            });
            QTest::mouseClick(window, Qt::LeftButton, {}, card->mapToScene({card->width() / 2, card->height() / 2}).toPoint());
            probe.created = Steady::now();
            if (!probe.finish()) {
                std::fprintf(stderr, "the subject did not open\n");
                return 2;
            }
            subject.record(probe);
            QObject::disconnect(loaded);
            pageModel()->back();
            bench::mustHave(waitUntil([&] { return !sheet() && binder() && binder()->cardsLoaded(); }),
                            "the binder again after a subject");
            QTest::qWait(100);
        }
        printStages("(b) a subject from its card", subject);

        Stages sequenz;
        std::vector<double> allMade;
        // Every line that reaches into the sheet's view is made (and so shows its texts and marks).
        const auto linesInViewMade = [&](ContentsSheetModel* s) {
            QQuickItem* flick = findShownIn(root, u"sheetScroll"_s);
            QQuickItem* list = flick ? findShownIn(flick, u"sheetLines"_s) : nullptr;
            QQuickItem* sheetItem = findShownIn(root, u"contentsSheet"_s);
            if (!list || !sheetItem) return false;
            const double lineHeight = sheetItem->property("lineHeight").toDouble();
            const double bottom = flick->mapToScene(QPointF(0, flick->height())).y();
            // The lines are the list's children: a look at those alone keeps the probe's own work small.
            QSet<QString> names;
            for (QQuickItem* item : list->childItems())
                if (item->isVisible() && item->objectName().startsWith(u"line"_s)) names.insert(item->objectName());
            for (int i = 0; i < s->lineCount() && list->mapToScene(QPointF(0, i * lineHeight)).y() < bottom; ++i)
                if (!names.contains(u"line"_s + QString::number(i))) return false;
            return true;
        };
        const auto allLinesMade = [&] {
            auto* s = sheet();
            return s && s->lineModel()->count() == 120 && findShownIn(root, u"line119"_s);
        };
        bench::figure("(b) the long Sequenz with 120 lines");
        pageModel()->openSubject(4, binder()->cards().value(0).toMap().value(u"node"_s));
        bench::mustHave(waitUntil([&] { return sheet() && sheet()->loaded() && sheet()->lines().size() == 4; }),
                        "the subject's sheet");
        pageModel()->open(u"lernbereich"_s, sheet()->lines().value(0).toMap().value(u"node"_s));
        bench::mustHave(waitUntil([&] { return sheet() && sheet()->loaded() && sheet()->lines().size() == 3; }),
                        "the Lernbereich's sheet");
        QTest::qWait(200);
        for (int i = 0; i < kRuns; ++i) {
            QQuickItem* line = findShownIn(root, u"line2"_s);
            if (!line) {
                std::fprintf(stderr, "no line of the long Sequenz\n");
                return 2;
            }
            QMetaObject::Connection loaded;
            probe.start([&] {
                auto* s = sheet();
                if (s && !loaded)
                    loaded = QObject::connect(s, &ContentsSheetModel::dataChanged, s, [&] { probe.deliver(); });
                return s && s->loaded() && s->sequenz() && s->lineCount() == 120 && linesInViewMade(s);
            });
            QTest::mouseClick(window, Qt::LeftButton, {}, line->mapToScene({line->width() / 3, line->height() / 2}).toPoint());
            probe.created = Steady::now();
            if (!probe.finish()) {
                std::fprintf(stderr, "the long Sequenz did not open\n");
                return 2;
            }
            sequenz.record(probe);
            QObject::disconnect(loaded);
            // Then until the frame after the last line below the view is made.
            bool swapped = false;
            const auto frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
                swapped = allLinesMade();
            }, Qt::DirectConnection);
            window->update();
            bench::mustHave(waitAwake([&] { return swapped; }), "(b) all 120 line items made");
            QObject::disconnect(frames);
            allMade.push_back(msSince(probe.input));
            if (i + 1 < kRuns) {
                pageModel()->back();
                bench::mustHave(waitUntil([&] { return sheet() && sheet()->loaded() && sheet()->lines().size() == 3; }),
                                "the Lernbereich's sheet again");
                QTest::qWait(100);
            }
        }
        printStages("(b) the long Sequenz with 120 lines", sequenz);
        std::printf("  and until all 120 line items are made, for information: median %.2f ms, p95 %.2f ms\n",
                    bench::median(allMade), bench::percentile(allMade, 0.95));
    }

    // (c) Scrolling the long Sequenz, one step per frame, wide and at a 599 body; its lines are all made
    // by then (see above).
    bench::figure("(c) scrolling and dragging the long Sequenz");
    QQuickItem* body = findShownIn(root, u"lessonsBody"_s);
    QList<QQuickItem*> lines;
    collect(root, u"line"_s, lines);
    int layouts = 0;
    for (QQuickItem* item : lines)
        for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::xChanged, &QQuickItem::yChanged})
            QObject::connect(item, signal, item, [&layouts] { ++layouts; });
    std::vector<double> frames;
    Steady::time_point stepAt;
    bool waiting = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!waiting) return;
        waiting = false;
        frames.push_back(msSince(stepAt));
    }, Qt::DirectConnection);
    const auto scroll = [&]() -> std::vector<double> {
        frames.clear();
        QQuickItem* flick = findShownIn(root, u"sheetScroll"_s);
        if (!flick) return {};
        const double maxY = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height());
        for (int i = 0; i <= 2 * kSteps; ++i) {
            const double y = maxY * (i <= kSteps ? i : 2 * kSteps - i) / kSteps;
            if (qFuzzyCompare(flick->property("contentY").toDouble() + 1, y + 1)) continue;
            stepAt = Steady::now();
            waiting = true;
            flick->setProperty("contentY", y);
            waitAwake([&] { return !waiting; }, 2000);
        }
        return frames;
    };
    const std::vector<double> wide = scroll();
    int laidOut = layouts;
    QList<QQuickItem*> afterWide;
    collect(root, u"line"_s, afterWide);
    const QSet<QQuickItem*> known(lines.begin(), lines.end());
    int created = 0;
    for (QQuickItem* item : afterWide) created += known.contains(item) ? 0 : 1;
    // A 599 body: the resize lays the lines out anew, which is no scroll. The rail narrows with the window,
    // so the window is sized until the body has the width.
    for (int tries = 0; tries < 6 && int(body->width()) != 599; ++tries) {
        window->resize(window->width() - int(body->width()) + 599, 800);
        waitUntil([&] { return window->width() == window->contentItem()->width(); }, 2000);
        QTest::qWait(300);
    }
    const double narrowBody = body->width();
    const int narrowWindow = window->width();
    QList<QQuickItem*> narrowLines;
    collect(root, u"line"_s, narrowLines);
    const QSet<QQuickItem*> knownNarrow(narrowLines.begin(), narrowLines.end());
    for (QQuickItem* item : narrowLines)
        if (!known.contains(item))
            for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::xChanged, &QQuickItem::yChanged})
                QObject::connect(item, signal, item, [&layouts] { ++layouts; });
    const int layoutsBefore = layouts;
    const std::vector<double> narrow = scroll();
    laidOut += layouts - layoutsBefore;
    QList<QQuickItem*> afterNarrow;
    collect(root, u"line"_s, afterNarrow);
    for (QQuickItem* item : afterNarrow) created += knownNarrow.contains(item) ? 0 : 1;
    window->resize(1280, 800);
    QTest::qWait(600);
    if (QQuickItem* flick = findShownIn(root, u"sheetScroll"_s)) flick->setProperty("contentY", 0);
    QTest::qWait(200);

    // Dragging the first line by its handle across 40 lines and back, one move per frame; dropped where it
    // started, so nothing is written.
    std::vector<double> drag;
    if (QQuickItem* handle = findShownIn(findShownIn(root, u"line0"_s), u"dragHandle"_s)) {
        const QPoint from = handle->mapToScene({handle->width() / 2, handle->height() / 2}).toPoint();
        QQuickItem* line1 = findShownIn(root, u"line1"_s);
        const int lineHeight = line1 ? int(line1->mapToScene({0, 0}).y() - findShownIn(root, u"line0"_s)->mapToScene({0, 0}).y()) : 56;
        const QPoint to = from + QPoint(0, std::min(40 * lineHeight, int(window->height()) - from.y() - 20));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        frames.clear();
        for (int i = 1; i <= 2 * kMoves; ++i) {
            const int k = i <= kMoves ? i : 2 * kMoves - i;
            stepAt = Steady::now();
            waiting = true;
            QTest::mouseMove(window, from + (to - from) * k / kMoves);
            waitAwake([&] { return !waiting; }, 2000);
        }
        drag = frames;
        QTest::mouseRelease(window, Qt::LeftButton, {}, from);
        QTest::qWait(300);
    }
    printFrames("(c) scrolling the long Sequenz, wide", wide);
    char narrowName[128];
    std::snprintf(narrowName, sizeof narrowName, "(c) scrolling the long Sequenz, %.0f wide body (window %d wide)", narrowBody,
                  narrowWindow);
    printFrames(narrowName, narrow);
    printCount("(c) line items created while scrolling", created);
    printCount("(c) line items laid out while scrolling", laidOut);
    printFrames("(c) dragging a line across 40 lines and back", drag);

    // (d) A committed write to the fifth line's lesson, until the frame that shows its new title.
    bench::figure("(d) a committed write to one shown line");
    {
        Stages writes;
        ContentsSheetModel* model = sheet();
        const QString id = model->lines().value(4).toMap().value(u"node"_s).toMap().value(u"id"_s).toString();
        auto loaded = QObject::connect(model, &ContentsSheetModel::linesChanged, model, [&] { probe.deliver(); });
        // The line keeps its item through the writes: found once, not looked for in every frame measured.
        QQuickItem* face = findShownIn(findShownIn(root, u"line4"_s), u"lineFace"_s);
        for (int i = 0; i < kRuns; ++i) {
            const QString title = u"Zahlen vergleichen %1"_s.arg(i);
            probe.start([&] { return face && face->property("title").toString().contains(title); });
            // Measured from the commit on: from its report of the written tables on this thread, which comes
            // right after it (waited for without naps: the clock would start up to 10 ms late or early).
            bool reported = false;
            const auto report = QObject::connect(database.get(), &sql::Database::tablesChanged, window, [&] {
                if (!std::exchange(reported, true)) probe.restart();
            });
            const QFuture<void> written = content->rename(id, ContentLevel::stunde, title);
            bench::await([&] { return written.isFinished() && reported; });
            QObject::disconnect(report);
            if (!probe.finish()) {
                std::fprintf(stderr, "the write did not show\n");
                return 2;
            }
            writes.record(probe);
            QTest::qWait(50);
        }
        QObject::disconnect(loaded);
        printStages("(d) a committed write to one shown line", writes);
    }
    printFloor("at the end");
    // The end's floor is the long Sequenz's (it is still shown); on the binder again it compares with the start.
    while (pageModel()->pathLength() > 0) pageModel()->back();
    bench::mustHave(waitUntil([&] { return binder() && binder()->cardsLoaded(); }), "the binder at the end");
    QTest::qWait(500);
    printFloor("at the end, back on the binder");
    return bench::judged(!missed);
}
