// The week plan page on a teacher's five years, in the real app window (run under xvfb at 1280x800).
// The shown week has 35 entries, a double period, a split period, the content and all extra lines on,
// and 10 stickers.
// (a) paging: from the weekPlanProvider delivery of another week to the frameSwapped that shows it, back
//     and forth between two weeks, and on to weeks not shown before;
// (b) a write to one entry of the shown week: from the delivery to the frame;
// (c) frame times during a scripted vertical and horizontal scroll and during a drag of a card across
//     three columns; no card or sticker item is created or laid out while scrolling.
// Targets: (a) and (b) median <= 16.7 ms (p95 and a breakdown printed); (c) p95 <= 16.7 ms, 0 items.
// With software OpenGL (as under xvfb) the program draws on the UI thread, where the breakdown is timed.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/sticker_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/components/week_card_text.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr double kFrame = 16.7;

using bench::msSince;

using bench::Steady;

using bench::collect;
using bench::findIn;
using bench::waitAwake;
using bench::waitUntil;
using bench::Stages;

void printStages(const char* what, const Stages& s) { bench::printStages(what, s, kFrame); }

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const QByteArrayList args(argv + 1, argv + argc);
    const int kPagings = bench::rounds(24, 2), kWrites = bench::rounds(24, 2);
    const int kOnward = bench::rounds(8, 1);       // weeks paged on to that were not shown before
    const int kRestMs = bench::rounds(400, 50);    // the rest on each of them
    const int kSteps = bench::rounds(30, 3);       // scroll steps each way
    const int kMoves = bench::rounds(60, 6);       // moves of a drag
    bench::useBerlinTime();
    QApplication app(argc, argv);
    prepareApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"five-years.sqlite"_s);
    {
        AppDatabase db(file);
        db.run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    }

    const int week = 10, year = 2024;
    state::ProviderContainer container(bench::appOverrides(file, DateTime::local(2024, 3, 6, 9)));
    auto weeks = container.read(weekPlanRepositoryProvider);
    const QString weekId = u"wochenplan-2024-10"_s;

    // The shown week: 7 periods, every extra line, a double period, a split period and 10 stickers.
    container.read(settingsRepositoryProvider)
        ->updateForDevice({.wocheZeigeInhalt = true, .wocheZeigeHausaufgabe = true, .wocheZeigeMaterial = true,
                           .wocheZeigeDifferenzierung = true, .wocheZeigeSchuelerbeobachtung = true})
        .waitForFinished();
    container.read(settingsRepositoryProvider)->update({.stundenProTag = 7}).waitForFinished();
    const auto database = container.read(databaseProvider);
    database
        ->run([weekId, database](sql::Session& s) {
            const DateTime t = DateTime::local(2020, 8, 1, 12);
            s.insert(KlassenCompanion::insert(u"klasse-56"_s, t, {.title = u"5/6"_s, .stufen = u"5,6"_s}));
            const auto day2 = s.selectRows(database->wochenplanItems(),
                                           u"WHERE tag_id = ? AND position = 3"_s, {weekId + u"_tag2"_s});
            if (!day2.empty())
                s.update(WochenplanItemsCompanion{.klasseId = u"klasse-56"_s, .stufe = 5}, u"id = ?"_s, {day2.front().id});
        })
        .waitForFinished();
    const auto plan = weeks->loadWeek(week, year, std::nullopt).takeResult();
    if (!plan || plan->days.size() != 5) {
        std::fprintf(stderr, "the week was not built\n");
        return 2;
    }
    weeks->setDoppelstunde(plan->days[0].entries.at(1).item.id, true).waitForFinished();
    auto stickers = container.read(stickerRepositoryProvider);
    for (int k = 3; k < 10; ++k)
        stickers->add({.rotation = 10.0 * k, .stickerKey = u"star"_s, .wochenplanId = weekId, .x = 0.09 * k, .y = 0.1 * k})
            .waitForFinished();
    // An entry of each of the two paged weeks: its card shows that week.
    const QString firstOfWeek = plan->days[0].entries.at(0).item.id;
    QString firstOfNext;
    if (const auto next = weeks->loadWeek(week + 1, year, std::nullopt).takeResult(); next && !next->days.empty())
        for (const auto& day : next->days)
            if (firstOfNext.isEmpty() && !day.entries.empty()) firstOfNext = day.entries.front().item.id;
    if (firstOfNext.isEmpty()) {
        std::fprintf(stderr, "the next week has no entry\n");
        return 2;
    }
    // A write the card shows: the own lesson title is the card's subtitle only without a library lesson.
    QString written;
    for (const auto& e : plan->days[2].entries)
        if (written.isEmpty() && !e.usesLibraryLesson()) written = e.item.id;
    if (written.isEmpty()) {
        std::fprintf(stderr, "the week has no entry without a library lesson\n");
        return 2;
    }

    bench::figure("the week page showing the week");
    SelectedWeek::set(container, IsoWeek{week, year});
    WeekPlanPageModel* model = nullptr;
    // One update: the clock starts at the provider's delivery (listened to before the page exists, so
    // this listener runs before the page's own, in the same turn) and stops at the swap of the first
    // frame whose items show the change (`shows`).
    Stages paging, writing;
    std::unique_ptr<bench::UpdateClock> clock;  // made with the window
    auto subscription = container.listen<AsyncValue<std::optional<WeekPlan>>>(
        weekPlanProvider, [&](const AsyncValue<std::optional<WeekPlan>>& v) {
            if (clock && clock->armed && v.hasValue()) clock->start();
        });
    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    QQuickWindow* window = bench::openAppWindow(engine);
    if (!window) return 2;
    QQuickItem* page = nullptr;
    waitUntil([&] {
        page = findIn(window->contentItem(), u"weekPlanPage"_s);
        model = page ? page->property("model").value<WeekPlanPageModel*>() : nullptr;
        return model && model->area() == WeekPlanPageModel::Grid && model->week() == week;
    });
    if (!model || model->area() != WeekPlanPageModel::Grid) {
        std::fprintf(stderr, "the week page did not show the week\n");
        return 2;
    }
    QTest::qWait(500);

    bench::printFrameFloor(window);

    if (std::any_of(args.begin(), args.end(), [](const QByteArray& a) { return a.startsWith("costs"); })) {
        bench::printFrameCosts(window, args);
        return 0;
    }
    // The page handles the delivery in the turn it arrives; the next frame starts after it.
    clock = std::make_unique<bench::UpdateClock>(window);

    // One paging: from the delivery of the week to the frame that shows the card.
    const auto pageTo = [&](bool forward, int expected, const QString& entryId, Stages& into) {
        const QString card = u"entryCard:"_s + entryId;
        clock->shows = [&, card, expected] {
            return model->week() == expected && model->area() == WeekPlanPageModel::Grid &&
                   bench::findShownIn(window->contentItem(), card) != nullptr;
        };
        clock->arm();
        if (forward) SelectedWeek::next(container); else SelectedWeek::previous(container);
        if (!clock->waitShown()) return false;
        clock->armed = false;
        clock->record(into);
        return true;
    };

    // (a) Paging back and forth between full weeks.
    bench::figure("(a) paging to another week");
    for (int i = 0; i < kPagings; ++i) {
        if (!pageTo(i % 2 == 0, i % 2 == 0 ? week + 1 : week, i % 2 == 0 ? firstOfNext : firstOfWeek, paging)) {
            std::fprintf(stderr, "paging %d did not show the week\n", i);
            return 2;
        }
        QTest::qWait(50);
    }
    printStages("(a) paging to another week", paging);

    // (a) Paging on to weeks not shown before, resting on each as a teacher reading it would.
    {
        bench::figure("(a) paging on to weeks not shown before");
        Stages onward;
        Stages seen;
        if (!pageTo(true, week + 1, firstOfNext, seen)) return 2;
        for (int w = week + 2; w < week + 2 + kOnward; ++w) {
            QString first;
            if (const auto p = weeks->loadWeek(w, year, std::nullopt).takeResult(); p && !p->days.empty())
                first = p->days.front().entries.isEmpty() ? QString() : p->days.front().entries.front().item.id;
            if (first.isEmpty()) {
                std::fprintf(stderr, "week %d has no entry on Monday\n", w);
                return 2;
            }
            QTest::qWait(kRestMs);
            if (!pageTo(true, w, first, onward)) {
                std::fprintf(stderr, "paging on to week %d did not show it\n", w);
                return 2;
            }
        }
        printStages("(a) paging on to weeks not shown before, 0.4 s on each", onward);
        // Back to the measured week for (b) and (c).
        SelectedWeek::set(container, IsoWeek{week, year});
        bench::mustHave(waitUntil([&] {
            return model->week() == week && bench::findShownIn(window->contentItem(), u"entryCard:"_s + firstOfWeek);
        }), "the measured week shown again");
        QTest::qWait(300);
    }

    // (b) A write to one entry of the shown week.
    bench::figure("(b) a write to one entry");
    for (int i = 0; i < kWrites; ++i) {
        clock->arm();
        const QString title = u"Titel %1"_s.arg(i);
        weeks->nameEntry(written, title).waitForFinished();
        const auto subtitleShown = [&, title] {
            auto* card = findIn(window->contentItem(), u"entryCard:"_s + written);
            auto* texts = findIn(card, u"entryTexts"_s);
            return texts && texts->property("subtitle").toString() == title;
        };
        clock->shows = subtitleShown;
        // A second delivery of the same write restarts the clock after its frame was drawn; nothing changes
        // any more then, so ask for the frame that ends the measurement.
        if (!waitAwake([&] {
                if (!clock->swapped && subtitleShown()) window->update();
                return clock->swapped && subtitleShown();
            })) {
            std::fprintf(stderr, "write %d was not shown\n", i);
            return 2;
        }
        clock->armed = false;
        clock->record(writing);
        QTest::qWait(50);
    }
    printStages("(b) a write to one entry", writing);
    clock->shows = [] { return true; };

    // The measure alone, for the breakdown: every card of the week.
    {
        const auto shown = weeks->loadWeek(week, year, std::nullopt).takeResult();
        const WeekCardFonts fonts = model->cardFonts();
        const auto label = [](const LessonPlacement&) { return u"KW 10 · Mo, 1. Stunde"_s; };
        const auto times = bench::timed(bench::rounds(50, 2), [&](int) {
            for (const auto& day : shown->days)
                for (const auto& e : day.entries) cardHeightFor(fonts, e, {}, model->columnWidth() - 16, label);
        });
        std::printf("  measuring the 35 cards: median %.2f ms\n", bench::median(times));
    }

    // (c) Scrolling: one step per frame; the frame time is from the step to its swap.
    bench::figure("(c) scrolling");
    auto* grid = findIn(window->contentItem(), u"weekGrid"_s);
    QList<QQuickItem*> before;
    collect(window->contentItem(), u"entryCard:"_s, before);
    collect(window->contentItem(), u"sticker:"_s, before);
    int layouts = 0;
    for (QQuickItem* item : before)
        for (auto signal : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::xChanged, &QQuickItem::yChanged})
            QObject::connect(item, signal, item, [&layouts] { ++layouts; });
    std::vector<double> scrollFrames;
    Steady::time_point stepAt;
    bool waiting = false;
    auto frameConnection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (!waiting) return;
        waiting = false;
        scrollFrames.push_back(msSince(stepAt));
    }, Qt::DirectConnection);
    const auto step = [&](const char* property, double value) {
        if (qFuzzyCompare(grid->property(property).toDouble() + 1, value + 1)) return;  // no change, no frame
        stepAt = Steady::now();
        waiting = true;
        grid->setProperty(property, value);
        waitAwake([&] { return !waiting; }, 2000);
    };
    const double maxY = std::max(0.0, grid->property("contentHeight").toDouble() - grid->height());
    for (int i = 0; i <= 2 * kSteps; ++i) step("contentY", maxY * (i <= kSteps ? i : 2 * kSteps - i) / kSteps);
    const int laidOutVertically = layouts;
    QList<QQuickItem*> wide;
    collect(window->contentItem(), u"entryCard:"_s, wide);
    collect(window->contentItem(), u"sticker:"_s, wide);
    int created = 0;
    const QSet<QQuickItem*> atStart(before.begin(), before.end());
    for (QQuickItem* item : wide) created += atStart.contains(item) ? 0 : 1;
    // Narrow enough to scroll sideways; the resize itself lays the grid out anew, which is no scroll.
    window->resize(900, 800);
    QTest::qWait(500);
    QList<QQuickItem*> narrow;
    collect(window->contentItem(), u"entryCard:"_s, narrow);
    collect(window->contentItem(), u"sticker:"_s, narrow);
    const int layoutsBeforeSideways = layouts;
    const double maxX = std::max(0.0, grid->property("contentWidth").toDouble() - grid->width());
    for (int i = 0; i <= 2 * kSteps; ++i) step("contentX", maxX * (i <= kSteps ? i : 2 * kSteps - i) / kSteps);
    const int laidOut = laidOutVertically + (layouts - layoutsBeforeSideways);
    QList<QQuickItem*> after;
    collect(window->contentItem(), u"entryCard:"_s, after);
    collect(window->contentItem(), u"sticker:"_s, after);
    const QSet<QQuickItem*> known(narrow.begin(), narrow.end());
    for (QQuickItem* item : after) created += known.contains(item) ? 0 : 1;
    QObject::disconnect(frameConnection);
    window->resize(1280, 800);
    QTest::qWait(500);

    // A drag of a card across three columns, one move per frame.
    bench::figure("(c) dragging a card");
    std::vector<double> dragFrames;
    QList<QQuickItem*> cards;
    collect(window->contentItem(), u"entryCard:"_s, cards);
    QQuickItem* card = nullptr;
    for (QQuickItem* c : cards)
        if (!card || c->mapToScene({0, 0}).x() < card->mapToScene({0, 0}).x() ||
            (c->mapToScene({0, 0}).x() == card->mapToScene({0, 0}).x() && c->mapToScene({0, 0}).y() < card->mapToScene({0, 0}).y()))
            card = c;
    if (card) {
        const QPoint from = card->mapToScene({card->width() / 2, 20}).toPoint();
        const QPoint to = from + QPoint(int(3 * model->columnWidth()), 0);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        frameConnection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (!waiting) return;
            waiting = false;
            dragFrames.push_back(msSince(stepAt));
        }, Qt::DirectConnection);
        for (int i = 1; i <= kMoves; ++i) {
            stepAt = Steady::now();
            waiting = true;
            QTest::mouseMove(window, from + (to - from) * i / kMoves);
            waitAwake([&] { return !waiting; }, 2000);
        }
        QTest::keyClick(window, Qt::Key_Escape);  // cancel: nothing is written
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        QObject::disconnect(frameConnection);
    }

    if (scrollFrames.empty()) scrollFrames.push_back(0);  // the grid did not scroll (printed as 0)
    const double scrollP95 = bench::percentile(scrollFrames, 0.95);
    const double dragP95 = dragFrames.empty() ? 0 : bench::percentile(dragFrames, 0.95);
    std::printf("(c) scrolling, %zu frames: median %.2f ms, p95 %.2f ms (target p95 <= %.1f ms) %s\n", scrollFrames.size(),
                bench::median(scrollFrames), scrollP95, kFrame, bench::verdict(scrollP95 <= kFrame));
    std::printf("(c) card and sticker items created while scrolling: %d (target 0) %s\n", created, bench::verdict(created == 0));
    std::printf("(c) card and sticker items laid out while scrolling: %d (target 0) %s\n", laidOut,
                bench::verdict(laidOut == 0));
    std::printf("(c) dragging a card across three columns, %zu frames: median %.2f ms, p95 %.2f ms (target p95 <= %.1f ms) %s\n",
                dragFrames.size(), dragFrames.empty() ? 0 : bench::median(dragFrames), dragP95, kFrame,
                bench::verdict(!dragFrames.empty() && dragP95 <= kFrame));
    subscription = {};
    return 0;
}
