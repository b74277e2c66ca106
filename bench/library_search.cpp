// The lesson picker's library search on a teacher's five years (3,000 lessons in 12 subjects, every
// subject listed in every class), with the picker on screen and its scope on all subjects of the class.
// Types "Bruchrechnung" key by key and deletes it again, then a two-word query and a one-letter query
// with more than 1,000 hits. Per keystroke: (a) the search with snippets and hit ranges plus the result
// rows (measured on a second picker model with the same scope read),
// (b) from the key event to the frameSwapped of the first frame synchronised after the results arrived in
// the model (stamped when they arrive, so a frame that starts before the loop below sees them counts).
// Target: (b) p95 within one 60 Hz frame (16.7 ms); (a) beside it.
// Also prints the once-per-scope read of the items and the progress. Run under xvfb-run (xcb). The
// keystrokes are waited for asleep, as the program waits, with the frame's swap stamped where it happens.
// With the argument "flyout" the picker grows out of a card, as a tap on the week page opens it.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/content_repository.h"
#include "data/services/database/database_provider.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/shared/pickers/lesson_picker.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

namespace {

// Spins until done() holds; a wait that runs out ends the program, naming `what`.
void spinUntil(const std::function<bool()>& done, const char* what, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) {
            bench::figure(what);
            bench::timedOut("after " + std::to_string(ms / 1000) + " s");
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

using bench::findIn;

// The texts typed one after another, each measured; a quick run types shorter ones.
QStringList keystrokes() {
    QStringList out;
    const QString word = bench::quick() ? u"Br"_s : u"Bruchrechnung"_s;
    for (int i = 1; i <= word.size(); ++i) out << word.left(i);
    for (int i = word.size() - 1; i >= 0; --i) out << word.left(i);
    const QString two = bench::quick() ? u"le s"_s : u"lernbereich stunde"_s;
    for (int i = 1; i <= two.size(); ++i) out << two.left(i);
    for (int i = two.size() - 1; i >= 0; --i) out << two.left(i);
    out << u"e"_s << QString();
    return out;
}

// When each stage of one keystroke ended.
struct Stamps {
    bench::Steady::time_point rowsStart, rowsEnd, frameStart, syncStart, syncEnd;
};

// Where the time of (b) goes: the search up to the first change of the result rows, the rows (model and
// delegates), waiting for the next frame, polish, sync, and rendering up to the swap.
struct Stages {
    static constexpr int kCount = 6;
    static constexpr const char* kNames[kCount] = {"search", "result rows", "to frame start", "polish", "sync",
                                                   "render + swap"};
    std::vector<std::array<double, kCount>> rows;

    void add(bench::Steady::time_point b0, const Stamps& s, double total) {
        const auto at = [&](bench::Steady::time_point t, bench::Steady::time_point fallback) {
            return t == bench::Steady::time_point{} ? fallback : t;
        };
        // A keystroke that changes no row: its rows end where they would have started.
        const auto rowsEnd = at(s.rowsEnd, b0), rowsStart = at(s.rowsStart, rowsEnd);
        const auto frameStart = at(s.frameStart, rowsEnd), syncStart = at(s.syncStart, frameStart),
                   syncEnd = at(s.syncEnd, syncStart);
        const auto ms = [](auto a, auto b) { return std::max(0.0, bench::msSince(a, b)); };
        rows.push_back({ms(b0, rowsStart), ms(rowsStart, rowsEnd), ms(rowsEnd, frameStart), ms(frameStart, syncStart),
                        ms(syncStart, syncEnd), std::max(0.0, total - bench::msSince(b0, syncEnd))});
    }
    // Medians, p95s and the mean of the slowest 5 % of keystrokes (by (b)), stage by stage.
    void print(const std::vector<double>& total) const {
        std::vector<std::size_t> order(total.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](auto a, auto b) { return total[a] > total[b]; });
        const std::size_t slow = std::max<std::size_t>(1, order.size() / 20);
        std::printf("    breakdown of (b): median / p95 / mean of the slowest %zu keystrokes\n", slow);
        for (int k = 0; k < kCount; ++k) {
            std::vector<double> v;
            for (const auto& r : rows) v.push_back(r[k]);
            double worst = 0;
            for (std::size_t i = 0; i < slow; ++i) worst += rows[order[i]][k];
            std::printf("      %-15s %6.2f / %6.2f / %6.2f ms\n", kNames[k], bench::median(v), bench::percentile(v, 0.95),
                        worst / double(slow));
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    bench::useBerlinTime();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    prepareApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"five-years.sqlite"_s);
    {
        AppDatabase db(file);
        db.run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    }
    state::ProviderContainer container{{databaseProviderOverride(file),
                                        clockProvider.overrideWithValue([] { return DateTime::local(2025, 3, 10, 7, 30); })}};
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    SnackBarController messenger;
    messenger.install(engine);
    AppScope::install(engine, container);
    QQmlComponent page(&engine);
    page.setData(R"(
import QtQuick
import Mirvo
Window { width: 1280; height: 800; visible: true; Item { objectName: "page"; anchors.fill: parent } }
)", QUrl(u"qrc:/bench/Page.qml"_s));
    auto* window = qobject_cast<QQuickWindow*>(page.create());
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "no window (run under xvfb-run)\n");
        return 2;
    }
    QQuickItem* root = findIn(window->contentItem(), u"page"_s);
    const QString klasse = u"klasse-0"_s, fach = bench::subjectId(0);
    LessonPickerOptions options;
    options.offerSubjectOnly = false;
    // "flyout": the picker grows out of a card, as a tap on the week page opens it; else the bottom sheet
    // it shows without a place to grow from.
    if (QCoreApplication::arguments().contains(u"flyout"_s)) {
        FlyOutOrigin from;
        from.rect = QRectF(446, 141, 192, 153);
        from.color = QColor(u"#FFFFFF"_s);
        from.outline = QColor(u"#D9D4CC"_s);
        from.radius = 12;
        options.from = from;
    }
    // Opening: from the call to the first frame showing the tree level, and the longest gap between
    // frames while the picker grows and settles (a frame the opening keeps back shows there).
    std::vector<bench::Steady::time_point> openSwaps;
    const auto open0 = bench::Steady::now();
    std::atomic<bool> levelShown = false, levelSynced = false;
    std::atomic<double> openMs = -1;
    const auto s0 = QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
        if (levelShown) levelSynced = true;
    }, Qt::DirectConnection);
    const auto s1 = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (levelSynced && openMs < 0) openMs = bench::msSince(open0);
    }, Qt::DirectConnection);
    const auto s2 = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { openSwaps.push_back(bench::Steady::now()); },
                                     Qt::DirectConnection);
    auto picked = showLessonPicker(root, u"2024/2025"_s, fach, klasse, std::nullopt, options);
    QQuickItem* panel = nullptr;
    bench::figure("opening: the picker's first frame");
    spinUntil([&] { return (panel = findIn(window->contentItem(), u"lessonPicker"_s)) != nullptr; }, "the picker shown");
    auto* model = panel->property("model").value<LessonPickerModel*>();
    spinUntil([&] { return !model->opening() && !model->loading(); }, "the picker's tree level read");
    levelShown = true;
    window->requestUpdate();
    spinUntil([&] { return openMs >= 0; }, "opening: the first frame showing the tree level");
    QObject* route = findIn(window->contentItem(), u"lessonPickerRoute"_s);
    spinUntil([&] { return route && route->property("settled").toBool(); }, "the picker settled");
    const auto settledAt = bench::Steady::now();
    for (auto c : {s0, s1, s2}) QObject::disconnect(c);
    double openGap = 0;
    for (std::size_t i = 1; i < openSwaps.size() && openSwaps[i] <= settledAt; ++i)
        openGap = std::max(openGap, bench::msSince(openSwaps[i - 1], openSwaps[i]));
    // The longest the UI thread is kept from its events in the 800 ms after the picker settled.
    double settleStall = 0;
    for (auto last = bench::Steady::now(); bench::msSince(settledAt) < 800;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        settleStall = std::max(settleStall, bench::msSince(last));
        last = bench::Steady::now();
    }
    model->setSearchAll(true);

    // The read once per scope: items of all subjects and the progress of every subject.
    QQuickItem* field = findIn(window->contentItem(), u"lessonPickerSearch"_s);
    field->forceActiveFocus();
    auto t0 = bench::Steady::now();
    QTest::keyClick(window, Qt::Key_B);
    spinUntil([&] { return !model->resultsLoading(); }, "the scope read");
    const double scopeRead = bench::msSince(t0);
    QTest::keyClick(window, Qt::Key_Backspace);
    spinUntil([&] { return model->searchText().isEmpty(); }, "the search text deleted");
    QTest::qWait(100);

    // (a) on a second model holding the same scope.
    LessonPickerModel offscreen(container, {u"2024/2025"_s, fach, klasse, std::nullopt, {}});
    spinUntil([&] { return !offscreen.opening() && !offscreen.loading(); }, "the second picker model's tree level");
    offscreen.setSearchAll(true);
    offscreen.setSearchText(u"b"_s);
    spinUntil([&] { return !offscreen.resultsLoading() && !offscreen.resultsPending(); }, "the second picker model's scope read");

    // A frame counts once it was synchronised after the results of the typed text were in the model.
    // The stages of each keystroke are stamped on the way (the render thread stamps its own).
    std::atomic<bool> arrived = false, synced = false, swapped = false;
    QString typed;
    Stamps st;
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        if (arrived && !synced) st.syncStart = bench::Steady::now();
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
        if (arrived && !synced) {
            st.syncEnd = bench::Steady::now();
            synced = true;
        }
    }, Qt::DirectConnection);
    bench::Steady::time_point swapAt;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (synced && !swapped) {
            swapAt = bench::Steady::now();
            swapped = true;
        }
    }, Qt::DirectConnection);
    bench::FrameStarts frameStarts(window, [&] {
        if (arrived && !synced) st.frameStart = bench::Steady::now();
    });
    // The result rows change in the model (and their delegates with them) ...
    const auto rowsStart = [&] {
        if (!typed.isNull() && st.rowsStart == bench::Steady::time_point{}) st.rowsStart = bench::Steady::now();
    };
    auto* rows = model->resultModel();
    QObject::connect(rows, &QAbstractItemModel::modelAboutToBeReset, rowsStart);
    QObject::connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, rowsStart);
    QObject::connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, rowsStart);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, rowsStart);
    // ... and the model is done with them.
    QObject::connect(model, &LessonPickerModel::searchChanged, [&] {
        if (!typed.isNull() && model->resultsFor() == typed && !model->resultsPending() &&
            st.rowsEnd == bench::Steady::time_point{}) {
            st.rowsEnd = bench::Steady::now();
            // The next frame synchronised shows them, also when it starts before the loop below sees them.
            arrived = true;
        }
    });

    // The floor of this display: from an update request to the frame, with nothing changed.
    std::vector<double> floorMs = bench::frameFloor(window);
    if (floorMs.empty()) floorMs.push_back(-1);  // no frame came: printed as -1
    // The same, waited for as the keystrokes are (no 10 ms naps).
    std::vector<double> awakeFloorMs = bench::frameFloor(window, 30, bench::waitAwake);
    if (awakeFloorMs.empty()) awakeFloorMs.push_back(-1);

    std::vector<double> searchMs, frameMs, arriveMs;
    Stages stages;
    bench::figure("(a) and (b) per keystroke");
    for (int round = 0; round < bench::rounds(3, 1); ++round) {
        QString previous;
        for (const QString& text : keystrokes()) {
            const auto a0 = bench::Steady::now();
            offscreen.setSearchText(text);
            spinUntil([&] { return offscreen.resultsFor() == text && !offscreen.resultsPending(); },
                      "(a) the search and result rows of a keystroke");
            searchMs.push_back(bench::msSince(a0));

            arrived = synced = swapped = false;
            st = {};
            typed = text.isNull() ? u""_s : text;
            const auto b0 = bench::Steady::now();
            if (text.size() > previous.size())
                QTest::keyClick(window, text.back().toLatin1());
            else
                QTest::keyClick(window, Qt::Key_Backspace);
            // Waited for as the program waits, asleep until the next event: a busy loop here would take a
            // core from the rasterizer's threads drawing the very frame being timed.
            bench::await([&] { return model->resultsFor() == text && !model->resultsPending(); },
                         "(b) the results of a keystroke in the picker");
            arriveMs.push_back(bench::msSince(b0));
            arrived = true;
            window->requestUpdate();  // also when the results look as before
            if (!bench::waitAwake([&] { return bool(swapped); }, 2000)) swapAt = bench::Steady::now();
            frameMs.push_back(bench::msSince(b0, swapAt));
            stages.add(b0, st, frameMs.back());
            typed = QString();
            previous = text;
            QTest::qWait(20);
        }
    }
    offscreen.setSearchText(u"e"_s);
    spinUntil([&] { return offscreen.resultsFor() == u"e"_s && !offscreen.resultsPending(); }, "the one-letter query");
    const QString more = offscreen.moreLine();

    const double p95 = bench::percentile(frameMs, 0.95);
    std::printf("opening: call to the first frame showing the tree level %.1f ms; longest gap between frames "
                "while it grows %.1f ms; longest UI-thread stall after it settled %.1f ms\n",
                double(openMs), openGap, settleStall);
    std::printf("first keystroke after the scope read: (b) %.2f ms (", frameMs.empty() ? -1.0 : frameMs.front());
    for (int k = 0; k < Stages::kCount && !stages.rows.empty(); ++k)
        std::printf("%s%s %.1f", k ? ", " : "", Stages::kNames[k], stages.rows.front()[k]);
    std::printf(")\n");
    std::printf("scope read (items and progress of 12 subjects, once per scope): %.1f ms\n", scopeRead);
    std::printf("(a) search + result rows per keystroke: median %.2f ms, p95 %.2f ms (printed beside (b))\n",
                bench::median(searchMs), bench::percentile(searchMs, 0.95));
    std::printf("one-letter query \"e\": %s\n", more.toUtf8().constData());
    std::printf("    frame floor (update request to frame, nothing changed): median %.2f ms, p95 %.2f ms\n",
                bench::median(floorMs), bench::percentile(floorMs, 0.95));
    std::printf("    frame floor, waited for as the keystrokes are (no 10 ms naps): median %.2f ms, p95 %.2f ms\n",
                bench::median(awakeFloorMs), bench::percentile(awakeFloorMs, 0.95));
    std::printf("    of (b): key event to the results in the model, median %.2f ms, p95 %.2f ms\n",
                bench::median(arriveMs), bench::percentile(arriveMs, 0.95));
    std::printf("(b) key event to frame shown, p95: %.2f ms (median %.2f ms), target <= 16.7 ms: %s\n", p95,
                bench::median(frameMs), bench::verdict(p95 <= 16.7));
    stages.print(frameMs);
    Q_UNUSED(picked);
    return 0;
}
