// Resident memory of the program against a bare Qt Quick Controls window in the Material style with one
// button (Qt's `qml` tool on a one-button ApplicationWindow), both started here in the same run, so the
// ratio holds on any machine and under any load. Run under xvfb at 1280x800 (software OpenGL).
// (a) at rest: the program on an empty database, the week page shown (the empty week), nothing moving;
// (b) after paging through ten weeks of a full plan (a teacher's five years, every card line shown),
//     resting on each week as a teacher reading it would, then at rest.
// Targets: (a) <= 1.3 times the bare window, (b) <= 1.6 times.
// Each figure comes from a process of its own: this program started again with `--app <database> <mode>`,
// which builds the app as the program's main does.
#include "bench_items.h"
#include "bench_support.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "data/services/update/update_check.h"
#include "ui/core/app_scope.h"
#include "ui/core/app_setup.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr double kRestTarget = 1.3;
constexpr double kPagedTarget = 1.6;
// A quick run pages twice and rests briefly: the figures are then no measure of anything.
int pagings() { return bench::rounds(10, 2); }
int readMs() { return bench::rounds(400, 50); }   // the rest on each week paged to
int restMs() { return bench::rounds(3000, 300); }  // before a figure is taken: animations over, the work of idle frames done
constexpr int kChildMs = 180000;
const QString kBareQml = uR"(import QtQuick
import QtQuick.Controls.Material
ApplicationWindow {
    property bool shown: false
    width: 1280
    height: 800
    visible: true
    Material.theme: Material.Light
    Button { anchors.centerIn: parent; text: "OK" }
    onFrameSwapped: if (!shown) { shown = true; console.log("shown") }
}
)"_s;

// The resident set of a process in MB; 0 when it cannot be read.
double residentMb(qint64 pid) {
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// ---- The measured program, in a process of its own

int runApp(int argc, char** argv, const QString& file, bool paged) {
    bench::useBerlinTime();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Mirvo"_s);
    prepareApplication();
    std::vector<state::Override> overrides = {
        databaseProviderOverride(file),
        availableUpdateProvider.overrideWithValue(UpdateCheckState::data(std::nullopt)),
    };
    if (paged) overrides.push_back(clockProvider.overrideWithValue([] { return DateTime::local(2024, 3, 6, 9); }));
    state::ProviderContainer container(std::move(overrides));
    if (paged) {
        const auto settings = container.read(settingsRepositoryProvider);
        settings
            ->updateForDevice({.wocheZeigeInhalt = true, .wocheZeigeHausaufgabe = true, .wocheZeigeMaterial = true,
                               .wocheZeigeDifferenzierung = true, .wocheZeigeSchuelerbeobachtung = true})
            .waitForFinished();
        settings->update({.stundenProTag = 7}).waitForFinished();
    }
    QQmlApplicationEngine engine;
    AppScope::install(engine, container);
    engine.load(QUrl(u"qrc:/Mirvo/MirvoApp.qml"_s));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 2;
    window->resize(1280, 800);
    if (!QTest::qWaitForWindowExposed(window)) return 2;
    WeekPlanPageModel* model = nullptr;
    const auto shows = [&](WeekPlanPageModel::Area area, int week) {
        return bench::waitUntil([&] {
            auto* page = bench::findIn(window->contentItem(), u"weekPlanPage"_s);
            model = page ? page->property("model").value<WeekPlanPageModel*>() : nullptr;
            return model && model->area() == area && (week == 0 || model->week() == week);
        });
    };
    if (!paged) {
        if (!shows(WeekPlanPageModel::Empty, 0)) {
            std::fprintf(stderr, "the week page did not show the empty week\n");
            return 2;
        }
    } else {
        const int week = 10;
        SelectedWeek::set(container, IsoWeek{week, 2024});
        if (!shows(WeekPlanPageModel::Grid, week)) {
            std::fprintf(stderr, "the week page did not show the week\n");
            return 2;
        }
        for (int i = 1; i <= pagings(); ++i) {
            QTest::qWait(readMs());
            SelectedWeek::next(container);
            if (!shows(WeekPlanPageModel::Grid, week + i)) {
                std::fprintf(stderr, "paging on to week %d did not show it\n", week + i);
                return 2;
            }
        }
    }
    QTest::qWait(restMs());
    std::printf("resident %.1f\n", residentMb(QCoreApplication::applicationPid()));
    std::fflush(stdout);
    return 0;
}

// ---- The parent: starts the three processes, one after another

// The program in a process of its own; its resident MB, or 0 when it failed.
double measuredApp(const QString& file, const char* mode) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--app"_s, file, QString::fromLatin1(mode)});
    if (!child.waitForFinished(kChildMs) || child.exitCode() != 0) {
        std::fprintf(stderr, "the %s run failed\n", mode);
        return 0;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("resident ")) return line.mid(9).toDouble();
    return 0;
}

// The bare window: shown, left at rest as long as the program is, measured, closed.
double measuredBareWindow(const QString& qmlFile) {
    QProcess qml;
    qml.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QUICK_CONTROLS_STYLE"_s, u"Material"_s);
    qml.setProcessEnvironment(env);
    qml.start(u"/usr/lib/qt6/bin/qml"_s, {qmlFile});
    if (!qml.waitForStarted(10000)) {
        std::fprintf(stderr, "Qt's qml tool did not start (Debian package qml-qt6)\n");
        return 0;
    }
    QByteArray said;
    const bool shown = bench::waitUntil([&] {
        said += qml.readAll();
        return said.contains("shown") || qml.state() == QProcess::NotRunning;
    }, kChildMs);
    if (!shown || qml.state() == QProcess::NotRunning) {
        std::fprintf(stderr, "the bare window was not shown: %s\n", said.constData());
        return 0;
    }
    QTest::qWait(restMs());
    const double mb = residentMb(qml.processId());
    qml.kill();
    qml.waitForFinished(5000);
    return mb;
}

void printRatio(const char* what, double program, double bare, double target) {
    const double ratio = bare > 0 ? program / bare : 0;
    std::printf("%s: %.1f MB, the bare window %.1f MB: %.2f times (target <= %.1f) %s\n", what, program, bare, ratio,
                target, bench::verdict(program > 0 && bare > 0 && ratio <= target));
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "--app") return runApp(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "paged");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString qmlFile = dir.filePath(u"bare.qml"_s);
    {
        QFile bare(qmlFile);
        if (!bare.open(QIODevice::WriteOnly)) return 2;
        bare.write(kBareQml.toUtf8());
    }
    const QString full = dir.filePath(u"five-years.sqlite"_s);
    {
        AppDatabase db(full);
        db.run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    }
    bench::figure("the bare window");
    const double bare = measuredBareWindow(qmlFile);
    bench::figure("(a) the program at rest");
    const double rest = measuredApp(dir.filePath(u"empty.sqlite"_s), "rest");
    bench::figure("(b) the program after paging");
    const double paged = measuredApp(full, "paged");
    printRatio("(a) resident memory at rest, empty database, week page at 1280 x 800", rest, bare, kRestTarget);
    printRatio("(b) resident memory after paging through ten weeks of a full plan", paged, bare, kPagedTarget);
    // A run that measured nothing fails, quick or not.
    return bare > 0 && rest > 0 && paged > 0 ? 0 : 2;
}
