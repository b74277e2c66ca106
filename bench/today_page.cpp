// The today page on a teacher's five years, in the real app window (run under xvfb at 1280x800).
// Today is Tuesday 5 March 2024: 7 lessons, most with a library lesson and its material, and a duty.
// (a) from creating the page to the first frame that shows today's lessons;
// (b) frame times over 20 single-page arrow moves and 10 "Heute" returns from 6 pages away;
// (c) after visiting 200 pages (40 weeks back): from a committed setNichtFertig on the shown day to the
//     frame that shows it, and the week queries that one write re-runs (statements run after the write,
//     counted in loads of one week).
// Targets: (a) <= 250 ms; (b) p95 <= 16.7 ms; (c) <= 33 ms and not growing with the weeks visited.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "data/services/update/update_check.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"
#include "ui/features/today/view_models/today_day_model.h"
#include "ui/features/today/view_models/today_page_model.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr double kFrame = 16.7;
constexpr double kOpenMs = 250;
constexpr double kWriteMs = 33;

using bench::findIn;
using bench::msSince;
using bench::Steady;
using bench::waitAwake;
using bench::waitUntil;

void printFigure(const char* what, const std::vector<double>& v, double target, bool byP95) {
    const double median = bench::median(v), p95 = bench::percentile(v, 0.95);
    std::printf("%s: median %.2f ms, p95 %.2f ms (target %s <= %.1f ms) %s\n", what, median, p95,
                byP95 ? "p95" : "median", target, bench::verdict((byP95 ? p95 : median) <= target));
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kMoves = bench::rounds(20, 2), kReturns = bench::rounds(10, 1), kVisited = bench::rounds(200, 5);
    const int kWrites = bench::rounds(6, 2);
    const int kSettleMs = bench::rounds(600, 100);  // after a write: every stream it woke has run
    bench::useBerlinTime();
    QApplication app(argc, argv);
    prepareApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"five-years.sqlite"_s);
    {
        AppDatabase db(file);
        db.run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    }

    const DateTime now = DateTime::local(2024, 3, 5, 7);  // Tuesday of week 10: a duty after period 2
    std::vector<state::Override> overrides = {
        databaseProviderOverride(file),
        clockProvider.overrideWithValue([now] { return now; }),
        displaySizeProvider.overrideWithValue(DisplaySize([] { return std::optional(QSizeF(1920, 1080)); })),
        themeModeProvider.overrideWithValue(u"light"_s),
        availableUpdateProvider.overrideWithValue(UpdateCheckState::data(std::nullopt)),
    };
    state::ProviderContainer container(std::move(overrides));
    auto weeks = container.read(weekPlanRepositoryProvider);
    const auto database = container.read(databaseProvider);
    const auto plan = weeks->loadWeek(10, 2024, std::nullopt).takeResult();
    if (!plan || plan->days.size() != 5 || plan->days[1].entries.isEmpty()) {
        std::fprintf(stderr, "the week was not built\n");
        return 2;
    }
    // A lesson of today that can be marked as not finished.
    QString marked;
    for (const auto& e : plan->days[1].entries)
        if (marked.isEmpty() && !e.item.sonderstundeId) marked = e.item.id;
    // The statements of loading one week: the unit of (c)'s count.
    quint64 perWeek = 0;
    {
        const quint64 before = database->statementCount();
        weeks->loadWeek(11, 2024, std::nullopt).waitForFinished();
        perWeek = std::max<quint64>(1, database->statementCount() - before);
    }

    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    engine.load(QUrl(u"qrc:/Mirvo/MirvoApp.qml"_s));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 2;
    window->resize(1280, 800);
    if (auto* splash = window->findChild<QObject*>(u"splashLoader"_s)) splash->setProperty("active", false);
    bench::mustHave(QTest::qWaitForWindowExposed(window), "the window shown (run under xvfb-run or on a display)");
    QTest::qWait(500);

    {
        std::vector<double> awake = bench::frameFloor(window, 30, waitAwake);
        if (awake.empty()) awake.push_back(-1);
        std::printf("frame floor (update request to frame, nothing changed): median %.2f ms, p95 %.2f ms\n",
                    bench::median(awake), bench::percentile(awake, 0.95));
    }

    TodayPageModel* model = nullptr;
    QQuickItem* page = nullptr;
    const auto dayModel = [&](const QString& key) -> TodayDayModel* {
        QQuickItem* list = findIn(window->contentItem(), u"page-"_s + key);
        return list ? list->property("model").value<TodayDayModel*>() : nullptr;
    };
    const QString todayKey = u"2024-3-5"_s;

    // (a) From creating the page to the first frame with today's lessons.
    bench::figure("(a) the first frame with today's lessons");
    {
        std::atomic<bool> shown = false, swapped = false;
        Steady::time_point at{};
        const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (shown && !swapped) {
                at = Steady::now();
                swapped = true;
            }
        }, Qt::DirectConnection);
        const auto start = Steady::now();
        container.read(routerProvider)->go(appRoutePath(AppRoute::today));
        const bool ok = waitAwake([&] {
            if (!shown) {
                auto* day = dayModel(todayKey);
                if (day && day->status() == u"ready"_s && !day->lessons().isEmpty()) {
                    shown = true;
                    window->update();
                }
            }
            return swapped.load();
        });
        QObject::disconnect(c);
        if (!ok) {
            std::fprintf(stderr, "the page did not show today's lessons\n");
            return 2;
        }
        const double ms = std::chrono::duration<double, std::milli>(at - start).count();
        std::printf("(a) creating the page to the first frame with today's lessons: %.2f ms (target <= %.0f ms) %s\n", ms,
                    kOpenMs, bench::verdict(ms <= kOpenMs));
    }
    page = findIn(window->contentItem(), u"todayPage"_s);
    model = page ? page->property("model").value<TodayPageModel*>() : nullptr;
    if (!model) return 2;
    QTest::qWait(300);

    // (b) Frame times while the pager moves.
    // With the argument "frames", each frame is printed with the move it belongs to, its place in the move
    // and the time from its update request to its swap (the frame's own work).
    const QByteArrayList args(argv + 1, argv + argc);
    const bool perFrame = args.contains("frames");
    std::vector<double> frames;
    Steady::time_point lastSwap{}, lastStart{};
    std::atomic<bool> recording = false;
    const char* moveKind = "";
    int moveIndex = 0, frameInMove = 0;
    bench::FrameStarts starts(window, [&] { lastStart = Steady::now(); });
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const auto t = Steady::now();
        if (recording && lastSwap != Steady::time_point{}) {
            frames.push_back(std::chrono::duration<double, std::milli>(t - lastSwap).count());
            if (perFrame)
                std::printf("frame %s %d #%d: %.2f ms (own work %.2f ms)\n", moveKind, moveIndex, frameInMove++, frames.back(),
                            std::chrono::duration<double, std::milli>(t - lastStart).count());
        }
        lastSwap = t;
    }, Qt::DirectConnection);
    QQuickItem* pager = findIn(window->contentItem(), u"todayPager"_s);
    const auto settled = [&](int target) {
        // The page is reported half-way; the rest of the move's animation runs in the same awake loop, as
        // in the app: QTest::qWait's 10 ms naps would hold its frames back.
        return waitAwake([&] { return model->page() == target && pager && !pager->property("moving").toBool(); }, 5000) &&
               (waitAwake([] { return false; }, 320), true);
    };
    const auto moveOn = [&](int by) {
        const int target = model->page() + by;
        frameInMove = 0;
        lastSwap = {};
        recording = true;
        QTest::keyClick(window, by > 0 ? Qt::Key_Right : Qt::Key_Left);
        const bool ok = settled(target);
        recording = false;
        return ok;
    };
    bench::figure("(b) the pager's moves");
    moveKind = "arrow";
    for (int i = 0; i < kMoves; ++i) {
        moveIndex = i;
        if (!moveOn(i % 2 == 0 ? 1 : -1)) {
            std::fprintf(stderr, "move %d did not arrive\n", i);
            return 2;
        }
    }
    for (int i = 0; i < kReturns; ++i) {
        for (int k = 0; k < 6; ++k) {
            const int target = model->page() + 1;
            QTest::keyClick(window, Qt::Key_Right);
            bench::mustHave(waitAwake([&] { return model->page() == target; }, 5000), "an arrow move away from today");
        }
        QTest::qWait(320);
        moveKind = "return";
        moveIndex = i;
        frameInMove = 0;
        lastSwap = {};
        recording = true;
        QMetaObject::invokeMethod(page, "go", Q_ARG(QVariant, QVariant(TodayPageModel::todayPage)));
        const bool ok = settled(TodayPageModel::todayPage);
        recording = false;
        if (!ok) {
            std::fprintf(stderr, "return %d did not arrive\n", i);
            return 2;
        }
    }
    printFigure("(b) frame times over 20 arrow moves and 10 returns to today from 6 pages away", frames, kFrame, true);

    // (c) A write on the shown day, before and after visiting 200 pages.
    const auto write = [&](bool value, double& ms, double& weekLoads) {
        auto* day = dayModel(todayKey);
        if (!day) return false;
        std::atomic<bool> shown = false, swapped = false;
        Steady::time_point at{};
        const auto c = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (shown && !swapped) {
                at = Steady::now();
                swapped = true;
            }
        }, Qt::DirectConnection);
        const auto chipSelected = [&] {
            for (const auto& chip : day->chips())
                if (chip.toMap().value(u"id"_s) == marked) return chip.toMap().value(u"selected"_s).toBool() == value;
            return false;
        };
        weeks->setNichtFertig(marked, value).waitForFinished();
        const auto committed = Steady::now();
        const quint64 before = database->statementCount();
        const bool ok = waitAwake([&] {
            if (!shown && chipSelected()) {
                shown = true;
                window->update();
            }
            return swapped.load();
        });
        QObject::disconnect(c);
        QTest::qWait(kSettleMs);  // every stream the write woke has run
        ms = std::chrono::duration<double, std::milli>(at - committed).count();
        weekLoads = double(database->statementCount() - before) / double(perWeek);
        return ok;
    };
    std::vector<double> near, far;
    double loadsNear = 0, loadsFar = 0, ms = 0;
    bench::figure("(c) setNichtFertig to its frame, nothing visited");
    for (int i = 0; i < kWrites; ++i) {
        if (!write(i % 2 == 0, ms, loadsNear)) {
            std::fprintf(stderr, "write %d was not shown\n", i);
            return 2;
        }
        near.push_back(ms);
    }
    bench::figure("visiting pages back from today");
    for (int p = 1; p <= kVisited; ++p) {
        QMetaObject::invokeMethod(pager, "place", Q_ARG(QVariant, QVariant(TodayPageModel::todayPage - p)));
        bench::mustHave(waitAwake([&] { return model->page() == TodayPageModel::todayPage - p; }, 5000),
                        "page " + std::to_string(p) + " back from today");
        QCoreApplication::processEvents();
    }
    QTest::qWait(bench::rounds(500, 100));
    QMetaObject::invokeMethod(pager, "place", Q_ARG(QVariant, QVariant(TodayPageModel::todayPage)));
    bench::mustHave(waitUntil([&] { return dayModel(todayKey) && dayModel(todayKey)->status() == u"ready"_s; }),
                    "today shown again after the visits");
    QTest::qWait(bench::rounds(500, 100));
    bench::figure("(c) setNichtFertig to its frame, after the visits");
    for (int i = 0; i < kWrites; ++i) {
        if (!write(i % 2 == 0, ms, loadsFar)) {
            std::fprintf(stderr, "write %d after the visits was not shown\n", i);
            return 2;
        }
        far.push_back(ms);
    }
    printFigure("(c) setNichtFertig to its frame, nothing visited", near, kWriteMs, false);
    printFigure("(c) setNichtFertig to its frame, after visiting 200 pages", far, kWriteMs, false);
    const bool flat = bench::median(far) <= std::max(kWriteMs, 1.5 * bench::median(near));
    std::printf("(c) not growing with the weeks visited: median %.2f ms before, %.2f ms after %s\n", bench::median(near),
                bench::median(far), bench::verdict(flat));
    std::printf("(c) week queries one write re-runs: %.1f before, %.1f after visiting 200 pages (statements / %llu "
                "statements of one week's load) %s\n",
                loadsNear, loadsFar, static_cast<unsigned long long>(perWeek), bench::verdict(loadsFar <= loadsNear + 1.5));
    return 0;
}
