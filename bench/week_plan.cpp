// The week plan on a teacher's five years in a temporary file: 6 classes, 12 subjects, 3,000 library
// lessons with materials and links, 200 weeks of 35 entries with stickers, duties and reminders.
// Measures loadWeek of a full week (median of many), the time from a committed addEntry to the next
// watchWeek delivery on the UI thread, and the statements per loadWeek for weeks of different sizes.
// Targets: loadWeek median <= 3 ms, write-to-delivery <= 16 ms, statement count independent of the size.
#include "bench_support.h"
#include "data/repositories/week_plan_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::kLessons;
using bench::kPeriods;
using bench::kWeeksPerYear;
using bench::kYears;
using bench::lessonId;

using bench::msSince;
using bench::Steady;

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kLoads = bench::rounds(300, 3), kWrites = bench::rounds(60, 2);
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(u"five-years.sqlite"_s));
    QElapsedTimer built;
    built.start();
    db.run([](sql::Session& s) { bench::buildFiveYears(s); }).waitForFinished();
    const auto counts = db.run([](sql::Session& s) {
                              const auto n = [&](const char* t) {
                                  return s.selectFirst(u"SELECT count(*) AS n FROM "_s + QString::fromLatin1(t))->integer(u"n");
                              };
                              return std::vector<qint64>{n("stunden"), n("material_items"), n("stunden_links"), n("wochenplaene"),
                                                         n("wochenplan_items")};
                          }).takeResult();
    std::printf("five years: %lld lessons, %lld materials, %lld links, %lld weeks, %lld entries (built in %.0f ms)\n",
                counts[0], counts[1], counts[2], counts[3], counts[4], double(built.elapsed()));

    const DateTime fixedNow = DateTime::local(2025, 3, 10, 7, 30);
    WeekPlanRepository repository(db, [fixedNow] { return fixedNow; });
    const HolidayCalendar bavaria(Bundesland::bayern);

    // loadWeek of full weeks, as the week screen asks (with the holiday calendar), read on the UI thread.
    bench::figure("loadWeek of a full week");
    std::vector<double> loads;
    for (int i = 0; i < kLoads; ++i) {
        const int week = 1 + (i * 7) % kWeeksPerYear, year = 2021 + i % kYears;
        const auto t0 = Steady::now();
        auto future = repository.loadWeek(week, year, bavaria);
        future.waitForFinished();
        const auto plan = future.takeResult();
        loads.push_back(msSince(t0, Steady::now()));
        if (!plan || plan->days.size() != 5 || plan->days[0].entries.size() != kPeriods) {
            std::fprintf(stderr, "week %d/%d read wrongly\n", week, year);
            return 2;
        }
    }

    // Statements per loadWeek: a full week, a week of 5 entries with the same kinds of rows (lessons, own
    // material, a special period, a continuation), a week without days.
    bench::figure("statements per loadWeek");
    const auto statementsOf = [&](int week, int year) {
        const quint64 before = db.statementCount();
        repository.loadWeek(week, year, bavaria).waitForFinished();
        return db.statementCount() - before;
    };
    const QString small = repository.createWeek({.week = 45, .year = 2025}).takeResult();
    QString first;
    for (int d = 1; d <= 5; ++d) {
        const QString id = repository
                               .addEntry({.position = 0, .title = u"Fach 1"_s, .weekday = d, .wochenplanId = small,
                                          .fachId = u"fach-1"_s, .klasseId = u"klasse-1"_s,
                                          .sonderstundeId = d == 2 ? std::optional(u"sonder-chor"_s) : std::nullopt,
                                          .stundeId = d == 3 ? std::nullopt : std::optional(lessonId(d))})
                               .takeResult();
        if (d == 1) first = id;
        if (d == 4)
            db.run([id, first](sql::Session& s) {
                  s.update(WochenplanItemsCompanion{.fortsetzungVon = first}, u"id = ?"_s, {id});
              }).waitForFinished();
    }
    repository.createWeek({.week = 46, .year = 2025}).waitForFinished();
    const quint64 fullStatements = statementsOf(10, 2024);
    const quint64 smallStatements = statementsOf(45, 2025);
    const quint64 emptyStatements = statementsOf(46, 2025);

    // Write-to-delivery: a watched full week, then entries added one at a time. The clock starts when the
    // addEntry job has committed (a continuation run as the job's future finishes) and stops in the first
    // watchWeek delivery on the UI thread that shows the new entry.
    bench::figure("the first watchWeek delivery");
    std::mutex mutex;
    QString written;
    Steady::time_point committedAt;
    std::vector<double> deliveries;
    bool seen = false;
    QEventLoop loop;
    const auto shows = [](const std::optional<WeekPlan>& plan, const QString& id) {
        if (!plan) return false;
        for (const auto& day : plan->days)
            for (const auto& e : day.entries)
                if (e.item.id == id) return true;
        return false;
    };
    auto query = repository.watchWeek(
        {.holidays = bavaria, .week = 20, .year = 2025},
        [&](const std::optional<WeekPlan>& plan) {
            const auto at = Steady::now();
            std::lock_guard lock(mutex);
            if (!written.isEmpty() && shows(plan, written)) {
                deliveries.push_back(msSince(committedAt, at));
                written.clear();
                seen = true;
            } else if (written.isEmpty()) {
                seen = true;  // the first delivery
            }
            loop.quit();
        },
        [&](std::exception_ptr) {
            std::fprintf(stderr, "watchWeek failed\n");
            std::exit(2);
        });
    bench::await([&] { return seen; });
    bench::figure("the watchWeek delivery that shows a committed addEntry");
    for (int i = 0; i < kWrites; ++i) {
        seen = false;
        repository
            .addEntry({.color = 0xFF1E88E5, .position = i % kPeriods, .title = u"Fach 3"_s, .weekday = 1 + i % 5,
                       .wochenplanId = u"wochenplan-2025-20"_s, .fachId = u"fach-3"_s, .klasseId = u"klasse-2"_s,
                       .stundeId = lessonId(100 + i)})
            .then(QtFuture::Launch::Sync, [&](QString id) {
                std::lock_guard lock(mutex);
                committedAt = Steady::now();
                written = id;
            });
        bench::await([&] { return seen; });
        QTimer::singleShot(5, &loop, &QEventLoop::quit);  // an idle moment between edits, as a teacher's are
        loop.exec();
    }
    query.reset();
    db.close();

    const double loadMedian = bench::median(loads);
    const double writeMedian = bench::median(deliveries), writeP95 = bench::percentile(deliveries, 0.95);
    const bool loadOk = loadMedian <= 3.0;
    const bool writeOk = writeMedian <= 16.0;
    const bool countOk = fullStatements == smallStatements && fullStatements <= 13 && emptyStatements < fullStatements;
    std::printf("loadWeek of a full week (35 entries): median %.2f ms, p95 %.2f ms over %d loads (target <= 3 ms) %s\n",
                loadMedian, bench::percentile(loads, 0.95), kLoads, bench::verdict(loadOk));
    std::printf("committed addEntry to watchWeek delivery: median %.2f ms, p95 %.2f ms, max %.2f ms over %zu writes "
                "(target <= 16 ms) %s\n",
                writeMedian, writeP95, bench::percentile(deliveries, 1.0), deliveries.size(), bench::verdict(writeOk));
    std::printf("statements per loadWeek: full week %llu, week of 5 entries %llu, week without days %llu "
                "(independent of the size) %s\n",
                static_cast<unsigned long long>(fullStatements), static_cast<unsigned long long>(smallStatements),
                static_cast<unsigned long long>(emptyStatements), bench::verdict(countOk));
    return bench::judged(loadOk && writeOk && countOk);
}
