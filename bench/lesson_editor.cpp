// The lesson editor on a long library lesson in a temporary database: "Inhalt" of 30,000 characters in
// 400 paragraphs with 3,000 formatted runs, 60 list and checklist lines and indents; homework and
// differentiation of 3,000 characters, an observation of 1,000; 12 terms, 6 materials, 4 links; every
// field switched on. Run under xvfb-run at 1280 × 800 (give "narrow" for 800 × 800, "short" for an "Inhalt"
// of 20 paragraphs, "shot=FILE" to save the opened editor as an image, e.g. under QSG_VISUALIZE=overdraw,
// "opening" to stop after (a), "costs" (or "costs=OBJECTNAME") to print what the unchanged frame's parts cost to draw,
// "costs typing" for the frame while a field has the focus).
// (a) Opening: from the lesson's delivery to the frame that shows the editor with the text in view.
//     Target: median <= 16.7 ms. Also printed: to the frame with all of "Inhalt". The reload after a
//     save builds no document again.
// (b) Typing at the start, middle and end of "Inhalt": key to frame p95 <= 16.7 ms; own work per key
//     median <= 0.5 ms with no document-to-delta conversion; bold on 5,000 characters within one frame
//     (median of switching it on and off nine times).
// (c) Collecting the fields for a save: median <= 8 ms.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/lesson_repository.h"
#include "data/repositories/link_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "platform/desktop/system_launcher.h"
#include "ui/core/app/mirvo_app_model.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/core/rich_text/rich_text_bridge.h"
#include "ui/core/rich_text/rich_text_controller.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/theme/theme_mode.h"
#include "ui/features/lesson_editor/view_models/lesson_detail_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr double kFrame = 16.7;

// A long delta: 400 paragraphs of 75 characters, runs of b/i/u and the three markers, 60 list and
// checklist lines, every tenth line indented.
QString longContent(int paragraphs) {
    Json ops = Json::array();
    const char* kinds[] = {"b", "i", "u"};
    const qint64 markers[] = {richText::kYellow, richText::kPink, richText::kMint};
    int runs = 0;
    for (int p = 0; p < paragraphs; ++p) {
        for (int r = 0; r < 8; ++r) {
            Json op = {{"insert", "Wort" + std::to_string(p % 10) + " ist "}};
            if (r % 2 == 0 && runs < 3000) {
                Json a = Json::object();
                a[kinds[(p + r) % 3]] = true;
                if (r == 4) a["bg"] = markers[p % 3];
                op["attributes"] = a;
                ++runs;
            }
            ops.push_back(op);
        }
        ops.push_back({{"insert", "und weiter so."}});
        Json line = {{"insert", "\n"}};
        Json la = Json::object();
        if (p % 7 == 0 && p < 420) la["block"] = p % 2 ? "cl" : "ul";
        if (p % 10 == 5) la["indent"] = 1 + p % 3;
        if (!la.empty()) line["attributes"] = la;
        ops.push_back(line);
    }
    return QString::fromStdString(ops.dump());
}

QString plainOf(int chars) {
    QString out;
    while (out.size() < chars) out += u"Die Kinder üben das Teilen mit Streifen und Kreisen. "_s;
    out.truncate(chars);
    return out;
}

using bench::findIn;

void line(const char* what, double value, const char* unit, const char* target, bool ok) {
    std::printf("%-58s %9.3f %-3s (target %s) %s\n", what, value, unit, target, bench::verdict(ok));
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kOpens = bench::rounds(25, 2), kKeys = bench::rounds(30, 2), kBolds = bench::rounds(9, 1);
    const int kFields = bench::rounds(40, 2), kSaves = bench::rounds(12, 1);
    bench::useBerlinTime();
    const QByteArrayList args(argv + 1, argv + argc);
    const bool narrow = args.contains("narrow");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    prepareApplication();
    state::ProviderContainer container({databaseProviderOverride(dir.filePath(u"bench.sqlite"_s)),
                                        displaySizeProvider.overrideWithValue([] { return std::optional<QSizeF>(QSizeF(1920, 1080)); }),
                                        themeModeProvider.overrideWithValue(u"light"_s)});
    auto db = container.read(databaseProvider);
    // "short": 20 paragraphs of "Inhalt" instead of 400, to see what of typing grows with the document.
    const QString content = longContent(args.contains("short") ? 20 : 400);
    const DateTime t = DateTime::local(2024, 9, 1, 12);
    db->run([&](sql::Session& s) {
          s.insert(FaecherCompanion::insert(u"f"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5, .klassenstufe = 4}));
          s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"f"_s));
          s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
          s.insert(StundenCompanion::insert(
              u"st"_s, t,
              {.title = u"Brüche ordnen"_s, .sequenzId = u"seq"_s, .inhaltDelta = content,
               .inhaltText = readRichText(content, {}).toPlainText(), .hausaufgabeText = plainOf(3000),
               .schuelerbeobachtungText = plainOf(1000), .differenzierungText = plainOf(3000),
               .fachbegriffe = u"Bruch, Nenner, Zähler, Kehrwert, Anteil, Ganzes, Hälfte, Drittel, Viertel, Achtel, Zehntel, Prozent"_s}));
      }).waitForFinished();
    auto materials = container.read(materialRepositoryProvider);
    auto links = container.read(linkRepositoryProvider);
    for (int i = 0; i < 6; ++i) materials->add(u"Material %1"_s.arg(i), {u"st"_s, true}).waitForFinished();
    for (int i = 0; i < 4; ++i) links->addWeb(u"https://beispiel%1.de"_s.arg(i), {u"st"_s, true}, {}).waitForFinished();
    container.read(settingsRepositoryProvider)
        ->updateForDevice({.zeigeHausaufgabe = true, .zeigeMaterial = true, .zeigeDifferenzierung = true,
                           .zeigeSchuelerbeobachtung = true, .zeigeFachbegriffe = true, .zeigeAue = true, .zeigePsy = true})
        .waitForFinished();
    std::printf("lesson: %lld characters of \"Inhalt\" (%s layout)\n", qint64(readRichText(content, {}).toPlainText().size()),
                narrow ? "narrow 800 x 800" : "wide 1280 x 800");

    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    engine.load(QUrl(u"qrc:/Mirvo/MirvoApp.qml"_s));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) return 2;
    window->resize(narrow ? QSize(800, 800) : QSize(1280, 800));
    if (auto* splash = window->findChild<QObject*>(u"splashLoader"_s)) splash->setProperty("active", false);
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the window was not shown (run under xvfb-run or on a display)\n");
        return 2;
    }
    QTest::qWait(300);
    {
        const std::vector<double> floor = bench::frameFloor(window);
        if (floor.empty()) {
            std::fprintf(stderr, "the window shows no frames\n");
            return 2;
        }
        std::printf("frame floor (update request to frame, nothing changed): median %.2f ms, p95 %.2f ms\n",
                    bench::median(floor), bench::percentile(floor, 0.95));
    }
    auto router = container.read(routerProvider);
    const ContentOwner key{u"st"_s, true};

    // (a) Opening, many times: close the page, then open it again. The clock starts when the lesson is
    // delivered and stops at the swap of the first frame whose sync began after the editor held the
    // lesson's text. Going to another branch would keep the page (and its loaded lesson) on the library's
    // stack, and the next open would reuse both: back to the library's first page, until the lesson is gone.
    // The frames' phases come from the render thread.
    struct FramePhases {
        std::mutex lock;
        std::vector<bench::Steady::time_point> syncStart, syncEnd, swapped;
        std::vector<double> swappedCpu;  // the process's CPU time at each swap
    } phases;
    const auto stamp = [&phases](std::vector<bench::Steady::time_point> FramePhases::*list) {
        return [&phases, list] {
            const auto now = bench::Steady::now();
            const std::lock_guard guard(phases.lock);
            (phases.*list).push_back(now);
        };
    };
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, stamp(&FramePhases::syncStart), Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterSynchronizing, window, stamp(&FramePhases::syncEnd), Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&phases] {
        const double cpu = bench::processCpuMs();
        const auto now = bench::Steady::now();
        const std::lock_guard guard(phases.lock);
        phases.swapped.push_back(now);
        phases.swappedCpu.push_back(cpu);
    }, Qt::DirectConnection);
    // The CPU time at the swap at t.
    const auto cpuAtSwap = [&phases](bench::Steady::time_point t) {
        const std::lock_guard guard(phases.lock);
        const auto it = std::lower_bound(phases.swapped.begin(), phases.swapped.end(), t);
        return it == phases.swapped.end() ? 0.0 : phases.swappedCpu[std::size_t(it - phases.swapped.begin())];
    };
    // The first stamp of the list at or after t; none yet: a default time point.
    const auto firstAfter = [&phases](std::vector<bench::Steady::time_point> FramePhases::*list, bench::Steady::time_point t) {
        const std::lock_guard guard(phases.lock);
        const auto& v = phases.*list;
        const auto it = std::lower_bound(v.begin(), v.end(), t);
        return it == v.end() ? bench::Steady::time_point{} : *it;
    };
    const QString contentPlain = readRichText(content, {}).toPlainText();
    const int contentLength = int(contentPlain.size());
    QPointer<QQuickItem> inhaltField;
    // The opened page, found before the lesson is delivered: the field is looked for in it alone, so the
    // bench's search does not walk the pages under it within the time measured.
    QPointer<QQuickItem> lessonPage;
    const auto inhaltDocument = [&]() -> QTextDocument* {
        if (!inhaltField) inhaltField = findIn(lessonPage ? lessonPage.data() : window->contentItem(), u"richField:Inhalt"_s);
        auto* quick = inhaltField ? inhaltField->property("textDocument").value<QQuickTextDocument*>() : nullptr;
        return quick ? quick->textDocument() : nullptr;
    };
    const auto holdsAll = [&] {
        const QTextDocument* d = inhaltDocument();
        return d && d->characterCount() >= contentLength;
    };
    // The field shows its text once it holds all of it, or a beginning of it whose lines reach below the
    // window's bottom edge: a long text gets the lines after those a moment later.
    const auto showsText = [&] {
        const QTextDocument* d = inhaltDocument();
        if (!d || d->isEmpty()) return false;
        if (d->characterCount() >= contentLength) return true;
        const double bottom = inhaltField->mapToScene(QPointF(0, inhaltField->property("contentHeight").toDouble())).y();
        return bottom >= window->height() && contentPlain.startsWith(d->toPlainText());
    };
    // The frame that first shows the text is the first one prepared while the field shows it: its
    // `afterAnimating` comes on this thread right before its polish and sync. A check after processEvents
    // returns comes too late: the delivery and that frame's sync often run in one call, and the check then
    // waits for the frame after it. The same for the first frame with all of the text.
    bool watching = false;
    bench::Steady::time_point prepared{}, preparedAll{};
    const auto frameWatch = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
        if (!watching) return;
        if (prepared == bench::Steady::time_point{} && showsText()) prepared = bench::Steady::now();
        if (preparedAll == bench::Steady::time_point{} && holdsAll()) preparedAll = bench::Steady::now();
    });
    // Every delivery of the lesson; registered before the page's own listener (at the last opening), so it
    // runs first and its time is the delivery's, before the page handles it.
    std::vector<bench::Steady::time_point> deliveries;
    state::Subscription deliveryLog;
    // Delivery (or any time t) to the swap of the first frame whose sync began at or after t; a zero time
    // while that frame has not been swapped yet.
    const auto phasesAfter = [&](bench::Steady::time_point t, bench::Steady::time_point& syncStart,
                                 bench::Steady::time_point& syncEnd) {
        syncStart = firstAfter(&FramePhases::syncStart, t);
        syncEnd = syncStart == bench::Steady::time_point{} ? syncStart : firstAfter(&FramePhases::syncEnd, syncStart);
        return syncEnd == bench::Steady::time_point{} ? syncEnd : firstAfter(&FramePhases::swapped, syncEnd);
    };
    const auto frameAfter = [&](bench::Steady::time_point t, bench::Steady::time_point& syncStart,
                                bench::Steady::time_point& syncEnd, QElapsedTimer& guard) {
        bench::Steady::time_point shown{};
        while (shown == bench::Steady::time_point{} && guard.elapsed() < 25000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            shown = phasesAfter(t, syncStart, syncEnd);
        }
        return shown;
    };
    // The same, waited for asleep: a change made at t shows in the first frame synced after it. The next
    // swap alone may be a frame that was being drawn when the change came, without it. (A field that moves
    // asks for one more frame while that frame is laid out; it syncs nothing new.)
    const auto shownAfter = [&](bench::Steady::time_point t) {
        bench::Steady::time_point shown{}, syncStart{}, syncEnd{};
        bench::await([&] { return (shown = phasesAfter(t, syncStart, syncEnd)) != bench::Steady::time_point{}; });
        return shown;
    };

    std::vector<double> openCpus, opens, fromRoute, creations, parses, builtIn, polishes, syncs, renders, lateEnds, wholeEnds, rests;
    bench::figure("(a) opening the lesson");
    for (int i = 0; i < kOpens; ++i) {
        router->go(appRoutePath(AppRoute::lessons));
        QElapsedTimer leaving;
        leaving.start();
        while ((findIn(window->contentItem(), u"lessonDetailPage"_s) || container.exists(editableLessonProvider(key))) &&
               leaving.elapsed() < 5000)
            QTest::qWait(5);
        if (container.exists(editableLessonProvider(key))) {
            std::fprintf(stderr, "the lesson stayed loaded after its page closed\n");
            return 3;
        }
        QTest::qWait(50);
        bench::Steady::time_point delivered{};
        double deliveredCpu = 0;
        qint64 parse0 = 0, build0 = 0, rest0 = 0;
        // The listener below has to come before the page's, so it starts the lesson's read; the page asks
        // for a library lesson's materials and links first, and so does this, to keep the page's order.
        auto materialRows = container.listen<AsyncValue<QList<MaterialItemRow>>>(
            materialProvider(key), [](const AsyncValue<QList<MaterialItemRow>>&) {});
        auto linkRows = container.listen<AsyncValue<QList<StundenLinkRow>>>(
            linksProvider(key), [](const AsyncValue<QList<StundenLinkRow>>&) {});
        auto sub = container.listen<AsyncValue<std::optional<EditableLesson>>>(
            editableLessonProvider(key), [&](const AsyncValue<std::optional<EditableLesson>>& v) {
                if (!v.hasValue() || delivered != bench::Steady::time_point{}) return;
                delivered = bench::Steady::now();
                deliveredCpu = bench::processCpuMs();
                parse0 = RichTextController::parseNanos();
                build0 = RichTextController::buildNanos();
                rest0 = RichTextController::restNanos();
            });
        if (i == kOpens - 1)
            deliveryLog = container.listen<AsyncValue<std::optional<EditableLesson>>>(
                editableLessonProvider(key), [&](const AsyncValue<std::optional<EditableLesson>>& v) {
                    if (v.hasValue()) deliveries.push_back(bench::Steady::now());
                });
        prepared = {};
        preparedAll = {};
        watching = true;
        const auto requested = bench::Steady::now();
        router->go(DetailRoute::preparedLesson(u"st"_s));
        lessonPage = findIn(window->contentItem(), u"lessonDetailPage"_s);
        QElapsedTimer guard;
        guard.start();
        while (delivered == bench::Steady::time_point{} && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (delivered == bench::Steady::time_point{}) {
            std::fprintf(stderr, "the lesson was not delivered\n");
            return 3;
        }
        bench::Steady::time_point lateCheck{};
        if (showsText()) lateCheck = bench::Steady::now();
        window->update();  // a frame also when the creation left nothing dirty
        while ((prepared == bench::Steady::time_point{} || preparedAll == bench::Steady::time_point{}) &&
               guard.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (lateCheck == bench::Steady::time_point{} && showsText()) lateCheck = bench::Steady::now();
            if (prepared != bench::Steady::time_point{} && preparedAll == bench::Steady::time_point{}) window->update();
        }
        watching = false;
        const auto created = prepared;
        if (created == bench::Steady::time_point{} || preparedAll == bench::Steady::time_point{}) {
            std::fprintf(stderr, "the editor did not show the lesson's text\n");
            return 3;
        }
        bench::Steady::time_point syncStart{}, syncEnd{}, lateStart{}, lateEnd{}, wholeStart{}, wholeEnd{};
        const auto shown = frameAfter(created, syncStart, syncEnd, guard);
        const auto wholeShown = frameAfter(preparedAll, wholeStart, wholeEnd, guard);
        if (lateCheck == bench::Steady::time_point{}) lateCheck = bench::Steady::now();
        window->update();
        const auto lateShown = frameAfter(lateCheck, lateStart, lateEnd, guard);
        if (shown == bench::Steady::time_point{} || lateShown == bench::Steady::time_point{} ||
            wholeShown == bench::Steady::time_point{}) {
            std::fprintf(stderr, "no frame showed the editor\n");
            return 3;
        }
        opens.push_back(bench::msSince(delivered, shown));
        openCpus.push_back(cpuAtSwap(shown) - deliveredCpu);
        lateEnds.push_back(bench::msSince(delivered, lateShown));
        wholeEnds.push_back(bench::msSince(delivered, wholeShown));
        rests.push_back(double(RichTextController::restNanos() - rest0) / 1e6);
        fromRoute.push_back(bench::msSince(requested, shown));
        parses.push_back(double(RichTextController::parseNanos() - parse0) / 1e6);
        builtIn.push_back(double(RichTextController::buildNanos() - build0) / 1e6);
        creations.push_back(bench::msSince(delivered, created));
        polishes.push_back(bench::msSince(created, syncStart));
        syncs.push_back(bench::msSince(syncStart, syncEnd));
        renders.push_back(bench::msSince(syncEnd, shown));
    }
    // The whole "Inhalt" built into a document of no text field (nothing laid out), for comparison.
    std::vector<double> builds;
    const RichTextDocument parsed = readRichText(content, {});
    for (int i = 0; i < bench::rounds(10, 1); ++i) {
        QTextDocument doc;
        const auto t0 = bench::Steady::now();
        richText::build(doc, parsed, 28);
        builds.push_back(bench::msSince(t0));
    }
    line("(a) opening, delivery to shown frame, median", bench::median(opens), "ms", "<= 16.7", bench::median(opens) <= kFrame);
    std::printf("    p95 %.3f ms; CPU time of the process over it (all threads), median %.3f ms; medians of its parts:\n",
                bench::percentile(opens, 0.95), bench::median(openCpus));
    std::printf("      delta parsing %.3f ms; document build and text layout of the fields, a long text's lines of one\n"
                "      window height only, %.3f ms (the whole \"Inhalt\" built without a field: %.3f ms)\n",
                bench::median(parses), bench::median(builtIn), bench::median(builds));
    std::printf("      QML creation (delivery to the preparation of that frame, less the two above) %.3f ms\n",
                std::max(0.0, bench::median(creations) - bench::median(parses) - bench::median(builtIn)));
    std::printf("      polish (to the start of the frame's sync) %.3f ms, scene-graph sync %.3f ms, render %.3f ms\n",
                bench::median(polishes), bench::median(syncs), bench::median(renders));
    std::printf("    to the first frame synced after a check once the event loop returns (the earlier end point): median %.3f ms\n",
                bench::median(lateEnds));
    std::printf("    to the first frame with all of \"Inhalt\" in the field: median %.3f ms, p95 %.3f ms; adding the lines\n"
                "    below the first window height after the first frame: median %.3f ms on this thread\n",
                bench::median(wholeEnds), bench::percentile(wholeEnds, 0.95), bench::median(rests));
    std::printf("    from the route's push (page built, lesson read) to the same frame: median %.3f ms, p95 %.3f ms\n",
                bench::median(fromRoute), bench::percentile(fromRoute, 0.95));

    for (const QByteArray& arg : args) {
        if (arg.startsWith("shot=")) window->grabWindow().save(QString::fromLocal8Bit(arg.mid(5)));
    }
    // "costs typing": the census of a frame while a field has the focus and its format strip shows.
    if (!args.contains("typing")) bench::printFrameCosts(window, args);
    if (args.contains("opening")) {
        QObject::disconnect(frameWatch);
        deliveryLog.reset();
        return 0;
    }

    auto* page = findIn(window->contentItem(), u"lessonDetailPage"_s);
    auto* model = page->property("model").value<LessonDetailModel*>();
    auto* field = findIn(window->contentItem(), u"richField:Inhalt"_s);
    QTextDocument* doc = field->property("textDocument").value<QQuickTextDocument*>()->textDocument();

    // (b) Typing at the start, middle and end.
    bench::figure("(b) typing, key to shown frame");
    field->forceActiveFocus();
    // The format strip slides in when a field takes the focus; typing starts once it stands, as a
    // teacher's first key follows the click into the field.
    bench::waitAwake([] { return false; }, 400);
    if (args.contains("typing")) {
        bench::printFrameCosts(window, args);
        QObject::disconnect(frameWatch);
        deliveryLog.reset();
        return 0;
    }
    std::vector<double> keyToFrame, ownWork;
    const int readsBefore = RichTextController::readCount();
    const int length = doc->characterCount() - 1;
    std::vector<double> spotMedians;
    for (int spot : {1, length / 2, length - 1}) {
        field->setProperty("cursorPosition", spot);
        bench::waitAwake([] { return false; }, 400);  // the field scrolls to the cursor, as after a click there
        const std::size_t first = keyToFrame.size();
        for (int k = 0; k < kKeys; ++k) {
            const qint64 work0 = RichTextController::workNanos();
            const auto t0 = bench::Steady::now();
            QTest::keyClick(window, 'x');
            const auto shown = shownAfter(t0);
            keyToFrame.push_back(bench::msSince(t0, shown));
            ownWork.push_back(double(RichTextController::workNanos() - work0) / 1e6);
        }
        spotMedians.push_back(bench::median(std::vector<double>(keyToFrame.begin() + std::ptrdiff_t(first), keyToFrame.end())));
    }
    const int conversions = RichTextController::readCount() - readsBefore;
    line("(b) typing, key to shown frame, p95", bench::percentile(keyToFrame, 0.95), "ms", "<= 16.7",
         bench::percentile(keyToFrame, 0.95) <= kFrame);
    std::printf("    medians at the start, middle and end of \"Inhalt\": %.3f, %.3f, %.3f ms\n", spotMedians[0], spotMedians[1],
                spotMedians[2]);
    line("    own work per key, median", bench::median(ownWork), "ms", "<= 0.5", bench::median(ownWork) <= 0.5);
    line("    document-to-delta conversions while typing", conversions, "", "0", conversions == 0);
    auto* editor = model->editor();
    {
        RichTextController* inhalt = editor->inhalt();
        bench::figure("(b) bold on 5,000 selected characters");
        const int end = std::min(5100, length);
        inhalt->select(100, end);
        bench::awaitNextFrame(window);  // the selection shows before the format is asked for, as for a teacher
        // Bold on and off again, nine times: one change is one sample of a noisy clock.
        std::vector<double> bolds, calls, toSync, boldSyncs, boldRenders;
        for (int i = 0; i < kBolds; ++i) {
            const auto t0 = bench::Steady::now();
            inhalt->toggle(u"b"_s);
            const auto called = bench::Steady::now();
            const auto shown = shownAfter(t0);
            bench::Steady::time_point syncStart{}, syncEnd{};
            phasesAfter(t0, syncStart, syncEnd);
            bolds.push_back(bench::msSince(t0, shown));
            calls.push_back(bench::msSince(t0, called));
            toSync.push_back(bench::msSince(called, syncStart));
            boldSyncs.push_back(bench::msSince(syncStart, syncEnd));
            boldRenders.push_back(bench::msSince(syncEnd, shown));
            bench::awaitNextFrame(window);
        }
        const double ms = bench::median(bolds);
        const QByteArray what = "    bold on " + QByteArray::number(end - 100) + " selected characters, to shown frame, median";
        line(what.constData(), ms, "ms", "<= 16.7", ms <= kFrame);
        std::printf("    (bold on and off 9 times; max %.3f ms; medians: the change in the document %.3f ms, to the frame's\n"
                    "    sync, with the text's layout %.3f ms, sync %.3f ms, render %.3f ms)\n",
                    *std::max_element(bolds.begin(), bolds.end()), bench::median(calls), bench::median(toSync),
                    bench::median(boldSyncs), bench::median(boldRenders));
    }

    // (c) The fields of a save.
    bench::figure("(c) the fields of a save");
    const auto fields = bench::timed(kFields, [&](int) { (void)editor->fields(); });
    line("(c) _fields of the lesson, median", bench::median(fields), "ms", "<= 8", bench::median(fields) <= 8);

    // Reloads after saves, the editor kept with no document built again. Each round types a key, saves and
    // waits for the lesson read again; the clock runs from that delivery to the swap of the first frame
    // whose sync began after it (the page handles the delivery right after the log above, in the same call).
    const int loads = model->lessonLoads();
    const auto* before = editor;
    std::vector<double> reloads, reloadWaits, reloadSyncs, reloadRenders;
    bench::figure("the reload after a save");
    for (int i = 0; i < kSaves; ++i) {
        QTest::keyClick(window, 'y');
        bench::awaitNextFrame(window);
        const std::size_t seen = deliveries.size();
        editor->save();
        QElapsedTimer guard;
        guard.start();
        while (deliveries.size() == seen && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (deliveries.size() == seen) {
            std::fprintf(stderr, "the saved lesson was not delivered again\n");
            return 3;
        }
        window->update();  // a frame also when the reload left nothing dirty
        bench::Steady::time_point syncStart{}, syncEnd{};
        const auto shown = frameAfter(deliveries[seen], syncStart, syncEnd, guard);
        if (shown == bench::Steady::time_point{}) {
            std::fprintf(stderr, "no frame followed the reload\n");
            return 3;
        }
        reloads.push_back(bench::msSince(deliveries[seen], shown));
        reloadWaits.push_back(bench::msSince(deliveries[seen], syncStart));
        reloadSyncs.push_back(bench::msSince(syncStart, syncEnd));
        reloadRenders.push_back(bench::msSince(syncEnd, shown));
    }
    const bool same = model->editor() == before && model->lessonLoads() > loads;
    line("    reload after a save, delivery to shown frame, median", bench::median(reloads), "ms", "<= 16.7",
         bench::median(reloads) <= kFrame);
    std::printf("    (12 saves; p95 %.3f ms, max %.3f ms; medians: to the frame's sync, which waits for a frame still\n"
                "    being drawn, %.3f ms, sync %.3f ms, render %.3f ms)\n",
                bench::percentile(reloads, 0.95), *std::max_element(reloads.begin(), reloads.end()),
                bench::median(reloadWaits), bench::median(reloadSyncs), bench::median(reloadRenders));
    std::printf("    documents built by the reloads: %d (target 0) %s\n", same ? 0 : 4, bench::verdict(same));
    // Both use locals of this function: gone before the window and the container are.
    QObject::disconnect(frameWatch);
    deliveryLog.reset();
    return 0;
}
