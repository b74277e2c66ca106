// Year plans and the timetable in a temporary file: 6 classes of the school year 2024/2025 with full plans
// (10 subjects of 12 topics each over the school year, most linked to a Lernbereich, Sequenz or Einheit,
// and 40 dates per class) and a timetable of 35 slots.
// Measures as medians: loadPlan of one class (the year-plan grid reloads it after every edit), the time
// from a committed moveTopics to the next watchPlan delivery on the UI thread, loadWeek of a busy week
// across all classes, loadSlots, and importPlan with replace of a 200-entry file followed by undoImport;
// and the statements per loadPlan.
// Targets: loadPlan <= 8 ms, write-to-delivery <= 16 ms, loadWeek and loadSlots <= 3 ms each, import plus
// undo <= 100 ms, statements per loadPlan independent of the number of topics.
#include "bench_support.h"
#include "data/repositories/timetable_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/school_year_weeks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kClasses = 6;
constexpr int kSubjects = 10;
constexpr int kTopicsPerSubject = 12;
constexpr int kDatesPerClass = 40;
constexpr int kImportEntries = 200;

using bench::msSince;
using bench::Steady;
using bench::timed;
using bench::verdict;

QString klasseId(int k) { return bench::yearPlanClassId(k); }
QString fachId(int f) { return bench::yearPlanSubjectId(f); }

// The Mondays of the school weeks of 2024/2025 in Bavaria.
QList<DateTime> schoolWeeks() {
    QList<DateTime> out;
    for (const SchoolYearRow& row : schoolYearRows(2024, Bundesland::bayern))
        if (const auto* week = std::get_if<SchoolWeek>(&row)) out << week->monday;
    return out;
}

// A file's worth of entries for one class: topics, tests and events over the school year.
YearPlanImport importOf(const QList<DateTime>& weeks) {
    YearPlanImport in;
    for (int i = 0; i < kImportEntries; ++i) {
        const DateTime week = weeks[(i * 5) % weeks.size()];
        if (i % 5 < 3)
            in.topics.append({fachId(i % kSubjects), week, ExchangeLink{u"%1-lb%2"_s.arg(fachId(i % kSubjects)).arg(i % 4),
                                                                        YearTopicLevel::lernbereich},
                              u"Importiert %1"_s.arg(i), week.addDays(14)});
        else if (i % 5 == 3)
            in.tests.append({fachId(i % kSubjects), u"Probe %1"_s.arg(i), week});
        else
            in.dates.append({std::nullopt, u"Termin %1"_s.arg(i), week});
    }
    return in;
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kLoads = bench::rounds(200, 3), kWrites = bench::rounds(60, 2), kImports = bench::rounds(15, 1);
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(u"year-plans.sqlite"_s));
    const QList<DateTime> weeks = schoolWeeks();
    QElapsedTimer built;
    built.start();
    db.run([&weeks](sql::Session& s) { bench::buildYearPlans(s, bench::defaultYearPlans(weeks, kClasses)); }).waitForFinished();
    std::printf("year plans: %d classes, %d topics, %d dates, %lld school weeks, 35 timetable slots (built in %.0f ms)\n", kClasses,
                kClasses * kSubjects * kTopicsPerSubject, kClasses * kDatesPerClass, qint64(weeks.size()), double(built.elapsed()));

    DateTime clockNow = DateTime::local(2025, 3, 10, 7, 30);
    const Clock clock = [&clockNow] { return clockNow = clockNow.addMicroseconds(1'000); };
    const YearPlanRepository plans(db, clock);
    const TimetableRepository timetable(db, clock);

    // loadPlan of one full class, as the grid reloads it.
    bench::figure("loadPlan of one class");
    const auto planLoads = timed(kLoads, [&](int i) {
        const YearPlan plan = plans.loadPlan(klasseId(i % kClasses)).takeResult();
        if (plan.topics.size() != kSubjects * kTopicsPerSubject || plan.dates.size() != kDatesPerClass) std::exit(2);
    });
    const auto statementsOf = [&](auto&& f) { return bench::statementsOf(db, f); };
    const quint64 fullPlanStatements = statementsOf([&] { plans.loadPlan(klasseId(0)).waitForFinished(); });
    // A plan of one linked topic, to compare with.
    db.run([t = clockNow, monday = weeks[3]](sql::Session& s) {
          s.insert(KlassenCompanion::insert(u"klasse-klein"_s, t, {.title = u"9z"_s, .sortIndex = 9}));
          s.insert(JahresplanThemenCompanion::insert(u"klein"_s, t, u"klasse-klein"_s, fachId(0), monday, monday,
                                                     {.knotenId = fachId(0) + u"-lb0-seq0-e0"_s, .knotenEbene = u"einheit"_s}));
      }).waitForFinished();
    const quint64 smallPlanStatements = statementsOf([&] { plans.loadPlan(u"klasse-klein"_s).waitForFinished(); });

    // loadWeek of a busy week (every class has a topic of every subject) and loadSlots.
    bench::figure("loadWeek of a busy week and loadSlots");
    const DateTime busy = weeks[weeks.size() / 2];
    const auto weekLoads = timed(kLoads, [&](int) {
        const auto week = plans.loadWeek(busy).takeResult();
        if (week.size() != kClasses || week[0].subjects.size() != kSubjects) std::exit(2);
    });
    const auto slotLoads = timed(kLoads, [&](int) {
        if (timetable.loadSlots().takeResult().size() != 35) std::exit(2);
    });

    // Write-to-delivery: a watched plan, then one topic moved a week on and back. The clock starts when the
    // moveTopics job has committed (a continuation run as its future finishes) and stops in the first
    // watchPlan delivery on the UI thread that shows the move. The weeks are stored as calendar days (UTC
    // midnights) while schoolYearRows gives local Mondays: the two compare by their calendar day.
    bench::figure("the first watchPlan delivery");
    std::mutex mutex;
    std::optional<DateTime> expected;
    Steady::time_point committedAt;
    std::vector<double> deliveries;
    bool seen = false;
    QEventLoop loop;
    const QString moved = bench::yearPlanTopicId(klasseId(2), 3, 5);
    auto query = plans.watchPlan(
        klasseId(2),
        [&](const YearPlan& plan) {
            const auto at = Steady::now();
            std::lock_guard lock(mutex);
            const auto topic = std::find_if(plan.topics.begin(), plan.topics.end(), [&](const YearTopic& t) { return t.id == moved; });
            if (topic == plan.topics.end()) {
                std::fprintf(stderr, "the watched plan has no topic %s\n", qPrintable(moved));
                std::exit(2);
            }
            if (!expected) {
                seen = true;  // the first delivery
            } else if (topic->from.calendarDay() == expected->calendarDay()) {
                deliveries.push_back(msSince(committedAt, at));
                expected.reset();
                seen = true;
            }
            loop.quit();
        },
        [&](std::exception_ptr) {
            std::fprintf(stderr, "watchPlan failed\n");
            std::exit(2);
        });
    bench::await([&] { return seen; });
    bench::figure("the watchPlan delivery that shows a committed moveTopics");
    for (int i = 0; i < kWrites; ++i) {
        seen = false;
        const DateTime from = weeks[16 + i % 2];
        {
            std::lock_guard lock(mutex);
            expected = from;
        }
        plans.moveTopics({{.from = from, .id = moved, .sortIndex = 5, .to = from.addDays(14)}})
            .then(QtFuture::Launch::Sync, [&] {
                std::lock_guard lock(mutex);
                committedAt = Steady::now();
            });
        bench::await([&] { return seen; });
        QTimer::singleShot(5, &loop, &QEventLoop::quit);  // an idle moment between edits, as a teacher's are
        loop.exec();
    }
    query.reset();

    // importPlan with replace of a 200-entry file into a full class, then its undo.
    bench::figure("importPlan with replace plus undoImport");
    const YearPlanImport file = importOf(weeks);
    const auto imports = timed(kImports, [&](int) {
        const DateTime stamp = plans.importPlan(klasseId(4), file, true).takeResult();
        plans.undoImport(klasseId(4), stamp).waitForFinished();
    });
    const int afterUndo = plans.countEntries(klasseId(4)).takeResult();
    db.close();
    if (afterUndo != kSubjects * kTopicsPerSubject + kDatesPerClass) {
        std::fprintf(stderr, "undoImport left %d entries\n", afterUndo);
        return 2;
    }

    const double planMedian = bench::median(planLoads), weekMedian = bench::median(weekLoads),
                 slotMedian = bench::median(slotLoads), writeMedian = bench::median(deliveries),
                 importMedian = bench::median(imports);
    const bool planOk = planMedian <= 8.0, weekOk = weekMedian <= 3.0, slotOk = slotMedian <= 3.0, writeOk = writeMedian <= 16.0,
               importOk = importMedian <= 100.0, countOk = fullPlanStatements == smallPlanStatements;
    std::printf("loadPlan of one class (120 topics, 40 dates): median %.2f ms, p95 %.2f ms over %d loads (target <= 8 ms) %s\n",
                planMedian, bench::percentile(planLoads, 0.95), kLoads, verdict(planOk));
    std::printf("committed moveTopics to watchPlan delivery: median %.2f ms, p95 %.2f ms over %zu writes (target <= 16 ms) %s\n",
                writeMedian, bench::percentile(deliveries, 0.95), deliveries.size(), verdict(writeOk));
    std::printf("loadWeek of a busy week (6 classes, 60 topics): median %.2f ms, p95 %.2f ms (target <= 3 ms) %s\n", weekMedian,
                bench::percentile(weekLoads, 0.95), verdict(weekOk));
    std::printf("loadSlots (35 slots): median %.2f ms, p95 %.2f ms (target <= 3 ms) %s\n", slotMedian,
                bench::percentile(slotLoads, 0.95), verdict(slotOk));
    std::printf("importPlan with replace of %d entries plus undoImport: median %.2f ms, max %.2f ms over %d (target <= 100 ms) %s\n",
                kImportEntries, importMedian, *std::max_element(imports.begin(), imports.end()), kImports, verdict(importOk));
    std::printf("statements per loadPlan: full plan %llu, plan of one topic %llu (independent of the number of topics) %s\n",
                static_cast<unsigned long long>(fullPlanStatements), static_cast<unsigned long long>(smallPlanStatements),
                verdict(countOk));
    return bench::judged(planOk && weekOk && slotOk && writeOk && importOk && countOk);
}
