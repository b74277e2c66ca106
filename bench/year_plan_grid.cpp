// The year plan page in the real app window (run under xvfb at 1280x800): a 3/4 class of 2025/2026 in
// Bayern (38 school weeks, 5 holiday blocks) with 12 subjects of 12 topics each, overlapping in up to three
// lanes, 40 tests and 15 class-wide dates, and a smaller second class; the clock on 8 October 2025 (KW 41).
// (a) opening a class's grid: from the delivery that completes the class's data (its plan and its
//     subjects, whichever comes last) to the frameSwapped that shows the grid at KW 41; switching classes
//     back and forth;
// (b) an update: from the delivery after a scripted drop to the frame that shows the card in its new
//     place, and from a tap on a week to the frame that shows it in focus; no card made again;
// (c) frame times of a vertical scroll over the year, a horizontal one over the subjects and a card drag
//     over 10 weeks; no card or chip item made twice (counted by object name).
// Targets: (a) and (b) median <= 16.7 ms (p95 and a breakdown printed); (c) p95 <= 16.7 ms, nothing made twice.
// With the argument "costs" it prints what an unchanged frame of the grid costs, part by part.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "domain/school_year_weeks.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/year_plan/view_models/year_plan_page_model.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

#include <QApplication>
#include <QHash>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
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

using bench::collect;
using bench::findIn;
using bench::msSince;
using bench::Steady;
using bench::waitAwake;
using bench::waitUntil;

using bench::Stages;

void printStages(const char* what, const Stages& s) { bench::printStages(what, s, kFrame); }

// Counts the items of the grid by object name: new names are made; a name seen before on another item is
// made twice.
struct Made {
    QHash<QString, QQuickItem*> seen;
    int made = 0, twice = 0;
    void scan(QQuickItem* root) {
        QList<QQuickItem*> items;
        collect(root, u"yearTopicCard:"_s, items);
        collect(root, u"yearDateChip:"_s, items);
        for (QQuickItem* item : items) {
            auto it = seen.find(item->objectName());
            if (it == seen.end()) {
                seen.insert(item->objectName(), item);
                ++made;
            } else if (it.value() != item) {
                it.value() = item;
                ++twice;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const QByteArrayList args(argv + 1, argv + argc);
    const int kOpens = bench::rounds(24, 2), kDrops = bench::rounds(16, 2), kTaps = bench::rounds(16, 2);
    const int kSteps = bench::rounds(40, 4);  // scroll steps each way
    const int kMoves = bench::rounds(60, 6);  // moves of a drag
    const int kTimed = bench::rounds(50, 2);  // the layout and the model alone
    bench::useBerlinTime();
    QApplication app(argc, argv);
    prepareApplication();

    // The data: the builder of the year-plan benchmark with this page's options.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"year-plans.sqlite"_s);
    const QList<SchoolYearRow> rows = schoolYearRows(2025, Bundesland::bayern);
    QList<DateTime> weeks;
    int holidays = 0;
    for (const SchoolYearRow& row : rows) {
        if (const auto* w = std::get_if<SchoolWeek>(&row)) weeks << w->monday;
        else ++holidays;
    }
    bench::YearPlanOptions options;
    options.schoolYear = u"2025/2026"_s;
    options.weeks = weeks;
    options.subjects = 12;
    options.subjectGrade = [](int f) { return f % 4 == 0 ? std::optional(3) : f % 4 == 1 ? std::optional(4) : std::nullopt; };
    options.colourless = [](int f) { return f == 11; };
    options.timetable = false;
    options.classes = {{u"klasse-34"_s, u"3/4"_s, u"3,4"_s, 12, 3, 40, 15}, {u"klasse-3"_s, u"3b"_s, u"3"_s, 6, 1, 10, 5}};
    {
        AppDatabase db(file);
        db.run([&options](sql::Session& s) { bench::buildYearPlans(s, options); }).waitForFinished();
    }
    std::printf("year plans: a 3/4 class (12 subjects x 12 topics in up to 3 lanes, 40 tests, 15 dates) and a 3b, "
                "%lld school weeks, %d holiday blocks\n", qint64(weeks.size()), holidays);

    state::ProviderContainer container(bench::appOverrides(file, DateTime::local(2025, 10, 8, 9)));
    YearPlanSelection::showClass(container, u"klasse-34"_s);
    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    QQuickWindow* window = bench::openAppWindow(engine);
    if (!window) return 2;
    bench::figure("the year plan showing the 3/4 class at KW 41");
    container.read(routerProvider)->go(appRoutePath(AppRoute::yearPlan));

    YearPlanPageModel* page = nullptr;
    QQuickItem* pageItem = nullptr;
    QQuickItem* body = nullptr;
    const DateTime kw41 = DateTime::utcMidnight(2025, 10, 6);
    // The grid of that class shows, at KW 41.
    const auto atKw41 = [&](const QString& klasseId) {
        if (!page || page->body() != YearPlanPageModel::Grid || page->grid()->klasseId() != klasseId || !body) return false;
        const double wanted = page->grid()->layout().topOf(kw41) - 16;
        return std::abs(body->property("contentY").toDouble() - wanted) < 0.5 &&
               bench::findShownIn(window->contentItem(), u"yearWeekCell:2025-10-06"_s) != nullptr;
    };
    waitUntil([&] {
        pageItem = findIn(window->contentItem(), u"yearPlanPage"_s);
        page = pageItem ? pageItem->property("model").value<YearPlanPageModel*>() : nullptr;
        body = findIn(window->contentItem(), u"yearPlanBody"_s);
        return atKw41(u"klasse-34"_s);
    });
    if (!atKw41(u"klasse-34"_s)) {
        std::fprintf(stderr, "the year plan did not show the 3/4 class at KW 41\n");
        return 2;
    }
    QTest::qWait(500);
    YearPlanGridModel* grid = page->grid();

    bench::printFrameFloor(window);
    if (std::any_of(args.begin(), args.end(), [](const QByteArray& a) { return a.startsWith("costs"); })) {
        bench::printFrameCosts(window, args);
        return 0;
    }

    // The clock: started by a delivery, stopped by the swap of the first frame that `shows` the change.
    bench::UpdateClock clock(window);

    // (a) Opening a class's grid, switching between the two classes. The data of the class comes in two
    // deliveries (plan and subjects); the clock starts at the later of them.
    Stages opening;
    bench::figure("(a) opening a class's grid");
    for (int i = 0; i < kOpens; ++i) {
        const QString target = i % 2 == 0 ? u"klasse-3"_s : u"klasse-34"_s;
        bool plan = false, subjects = false;
        clock.arm();
        clock.armed = false;
        // Listened to before the page does, so these listeners run first in the delivering turn. A class whose
        // values are still held (not yet disposed) has them at once: the clock then starts at the switch.
        auto planSub = container.listen<AsyncValue<YearPlan>>(yearPlanProvider(target), [&](const AsyncValue<YearPlan>& v) {
            if (!v.hasValue() || plan) return;
            plan = true;
            if (subjects) clock.start();
        }, true);
        auto subjectSub = container.listen<AsyncValue<QList<ContentNode>>>(
            yearPlanSubjectsProvider(target), [&](const AsyncValue<QList<ContentNode>>& v) {
                if (!v.hasValue() || subjects) return;
                subjects = true;
                if (plan) clock.start();
            }, true);
        clock.shows = [&, target] { return atKw41(target); };
        clock.armed = true;
        YearPlanSelection::showClass(container, target);
        if (!clock.waitShown()) {
            std::fprintf(stderr, "opening %d did not show the grid\n", i);
            return 2;
        }
        clock.armed = false;
        clock.record(opening);
        planSub.reset();
        subjectSub.reset();
        QTest::qWait(100);
    }
    printStages("(a) open a class's grid at KW 41", opening);
    // The layout alone (rows, lanes, widths, focus-free) and the grid model with its models, for the breakdown.
    {
        const YearPlanGridModel::Input input = grid->input();
        const auto layoutTimes = bench::timed(kTimed, [&](int) {
            const YearPlanLayout layout(input.rows, input.plan, input.subjects, std::nullopt, 0);
            const auto lanes = yearPlanGeometry::lanes(input.plan, input.subjects, layout.first(), layout.last());
            yearPlanGeometry::widths(input.subjects, lanes, 1184);
            for (const YearTopic& t : input.plan.topics) yearPlanGeometry::weekMarks(layout, t);
        });
        std::printf("  the layout alone (rows, lanes, widths, week marks): median %.2f ms\n", bench::median(layoutTimes));
        YearPlanGridModel alone;
        alone.setAvailableWidth(1184);
        alone.viewReady();
        const auto modelTimes = bench::timed(kTimed, [&](int i) {
            YearPlanGridModel::Input in = input;
            in.klasse.id = u"k%1"_s.arg(i);  // another class each time: everything is laid out afresh
            alone.setViewport(0, 640, 0, 1068);
            alone.setInput(std::move(in));
        });
        std::printf("  the grid model with its models (no QML): median %.2f ms\n", bench::median(modelTimes));
    }

    // (b) Updates of the shown grid. A scripted drop: the topic one week on and back, by the model's drop.
    Made made;
    made.scan(window->contentItem());
    const int beforeUpdates = made.made;
    Stages dropping;
    bench::figure("(b) the delivery after a drop");
    QString moved;
    // A topic of the first subject shown (its cards are in view), beginning in KW 41.
    const QString firstSubject = grid->input().subjects.isEmpty() ? QString() : grid->input().subjects.first().id;
    for (const YearTopic& t : grid->input().plan.topics)
        if (moved.isEmpty() && t.fachId == firstSubject && t.from == kw41) moved = t.id;
    if (moved.isEmpty()) {
        std::fprintf(stderr, "no topic of the first subject begins in KW 41\n");
        return 2;
    }
    for (int i = 0; i < kDrops; ++i) {
        const DateTime to = i % 2 == 0 ? DateTime::utcMidnight(2025, 10, 13) : kw41;
        const double feedbackTop = grid->layout().topOf(to) + 3;
        clock.arm();
        clock.armed = false;
        auto sub = container.listen<AsyncValue<YearPlan>>(yearPlanProvider(u"klasse-34"_s), [&](const AsyncValue<YearPlan>& v) {
            if (!v.hasValue()) return;
            for (const YearTopic& t : v.value().topics)
                if (t.id == moved && t.from == to) clock.start();
        });
        clock.shows = [&, to] {
            auto* card = findIn(window->contentItem(), u"yearTopicCard:"_s + moved);
            return card && std::abs(card->y() - (grid->layout().topOf(to) + 3)) < 0.5;
        };
        clock.armed = true;
        grid->drop(moved, feedbackTop, pageItem);
        if (!clock.waitShown()) {
            auto* c = findIn(window->contentItem(), u"yearTopicCard:"_s + moved);
            std::fprintf(stderr, "drop %d was not shown: from %s, card y %.1f, wanted %.1f, delivered %d\n", i,
                         qPrintable(grid->topicById(moved)->from.toIso8601()), c ? c->y() : -1.0,
                         grid->layout().topOf(to) + 3, clock.delivered != Steady::time_point{});
            return 2;
        }
        clock.armed = false;
        clock.record(dropping);
        sub.reset();
        QTest::qWait(60);
    }
    printStages("(b) the delivery after a drop", dropping);
    // A tap on a week: from the tap to the frame that shows it in focus.
    Stages tapping;
    bench::figure("(b) a tap on a week");
    for (int i = 0; i < kTaps; ++i) {
        const QString key = i % 2 == 0 ? u"2025-10-13"_s : u"2025-10-20"_s;
        auto* cell = bench::findShownIn(window->contentItem(), u"yearWeekCell:"_s + key);
        if (!cell) {
            std::fprintf(stderr, "no week cell %s\n", qPrintable(key));
            return 2;
        }
        clock.shows = [&] { return grid->focused() && bench::findShownIn(window->contentItem(), u"yearFocusWeekCell"_s); };
        clock.armed = true;
        clock.start();
        QTest::mouseClick(window, Qt::LeftButton, {}, cell->mapToScene({30, 20}).toPoint());
        if (!clock.waitShown()) {
            std::fprintf(stderr, "tap %d was not shown\n", i);
            return 2;
        }
        clock.armed = false;
        clock.record(tapping);
        QTest::qWait(400);  // the scroll to it ends
        grid->showAll();
        QTest::qWait(100);
        grid->scrollTo(kw41, false);
        QTest::qWait(100);
    }
    printStages("(b) a tap on a week", tapping);
    made.scan(window->contentItem());
    std::printf("(b) cards and chips made again by the updates: %d (target 0) %s\n", made.twice,
                bench::verdict(made.twice == 0));
    std::printf("  cards and chips made by the updates for rows not seen before: %d\n", made.made - beforeUpdates);

    // (c) Scrolling, one step per frame: the frame time from the step to its swap.
    auto* subjects = findIn(window->contentItem(), u"yearPlanSubjects"_s);
    std::vector<double> vertical, horizontal, dragging;
    Steady::time_point stepAt;
    bool waiting = false;
    std::vector<double>* into = nullptr;
    auto frames = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!waiting) return;
        waiting = false;
        into->push_back(msSince(stepAt));
    }, Qt::DirectConnection);
    const auto step = [&](QQuickItem* flick, const char* property, double value, std::vector<double>& list) {
        if (qFuzzyCompare(flick->property(property).toDouble() + 1, value + 1)) return;
        into = &list;
        stepAt = Steady::now();
        waiting = true;
        flick->setProperty(property, value);
        waitAwake([&] { return !waiting; }, 2000);
        made.scan(window->contentItem());
    };
    const int twiceBefore = made.twice;
    bench::figure("(c) scrolling and dragging");
    const double maxY = std::max(0.0, body->property("contentHeight").toDouble() - body->height());
    for (int i = 0; i <= 2 * kSteps; ++i)
        step(body, "contentY", maxY * (i <= kSteps ? i : 2 * kSteps - i) / kSteps, vertical);
    grid->scrollTo(kw41, false);
    QTest::qWait(200);
    const double maxX = std::max(0.0, subjects->property("contentWidth").toDouble() - subjects->width());
    for (int i = 0; i <= 2 * kSteps; ++i)
        step(subjects, "contentX", maxX * (i <= kSteps ? i : 2 * kSteps - i) / kSteps, horizontal);
    // A card dragged down over 10 weeks, one move per frame; Escape ends it without a drop.
    QList<QQuickItem*> cards;
    collect(window->contentItem(), u"yearTopicCard:"_s, cards);
    QQuickItem* card = bench::findShownIn(window->contentItem(), u"yearTopicCard:"_s + moved);
    if (card) {
        const QPoint from = card->mapToScene({card->width() / 2, 10}).toPoint();
        const QPoint to = from + QPoint(0, int(10 * 56));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        into = &dragging;
        for (int i = 1; i <= kMoves; ++i) {
            stepAt = Steady::now();
            waiting = true;
            QTest::mouseMove(window, from + (to - from) * i / kMoves);
            waitAwake([&] { return !waiting; }, 2000);
        }
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    }
    QObject::disconnect(frames);
    made.scan(window->contentItem());

    const auto printFrames = [](const char* what, std::vector<double> v) {
        if (v.empty()) v.push_back(0);
        const double p95 = bench::percentile(v, 0.95);
        std::printf("%s, %zu frames: median %.2f ms, p95 %.2f ms (target p95 <= %.1f ms) %s\n", what, v.size(),
                    bench::median(v), p95, kFrame, bench::verdict(p95 <= kFrame));
        return p95 <= kFrame;
    };
    bool ok = bench::median(opening.total) <= kFrame && bench::median(dropping.total) <= kFrame &&
              bench::median(tapping.total) <= kFrame && made.twice == 0;
    ok &= printFrames("(c) a vertical scroll over the year", vertical);
    ok &= printFrames("(c) a horizontal scroll over the 12 subjects", horizontal);
    ok &= printFrames("(c) a card dragged over 10 weeks", dragging);
    std::printf("(c) card and chip items made twice while scrolling and dragging: %d (target 0) %s\n", made.twice - twiceBefore,
                bench::verdict(made.twice == twiceBefore));
    std::printf("  card and chip items made in all: %d\n", made.made);
    return bench::judged(ok);
}
