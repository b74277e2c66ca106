// Continuing lessons on a teacher's five years (bench_support.h) in a temporary file.
// Measures the median times of continuationTargets, continuationSourceFor and movedOffBy for an entry in the
// middle of the class and subject with the most entries, the statements each read runs there and for a class
// and subject of three entries, and the time from a continueLesson with move-on over every later lesson of that
// class and subject (all planned: several hundred entries) to the next watchWeek delivery showing it.
// Targets: the three reads together <= 16 ms (one frame); statements per read independent of the number of
// placed entries; the long move-on <= 50 ms (three frames).
#include "bench_support.h"
#include "data/repositories/week_plan_repository.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;
using bench::msSince;
using bench::Steady;

namespace {

template <class T>
T wait(QFuture<T> future) {
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>) return future.takeResult();
}

// The live entries of the class and subject (whole class, no special period) in day-then-period order.
QStringList entriesOf(AppDatabase& db, const QString& klasse, const QString& fach) {
    return wait(db.run([klasse, fach](sql::Session& s) {
        QStringList ids;
        for (const auto& r : s.select(u"SELECT i.id AS id FROM wochenplan_items i JOIN wochenplan_tage t ON t.id = i.tag_id "
                                      u"WHERE i.klasse_id = ? AND i.fach_id = ? AND i.sonderstunde_id IS NULL AND i.stufe IS NULL "
                                      u"AND i.deleted_at IS NULL ORDER BY t.date, i.position, i.id"_s,
                                      {klasse, fach}))
            ids << r.text(u"id");
        return ids;
    }));
}

using bench::verdict;

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kReads = bench::rounds(200, 3), kMoves = bench::rounds(7, 1);
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    AppDatabase db(dir.filePath(u"five-years.sqlite"_s));
    wait(db.run([](sql::Session& s) { bench::buildFiveYears(s); }));
    const DateTime fixedNow = DateTime::local(2025, 3, 10, 7, 30, 0, 125, 456);
    WeekPlanRepository repository(db, [fixedNow] { return fixedNow; });

    // The class and subject with the most entries, and a small one of three entries in a week of its own.
    const auto [klasse, fach] = wait(db.run([](sql::Session& s) {
        const auto r = s.selectFirst(u"SELECT klasse_id, fach_id, count(*) AS n FROM wochenplan_items "
                                     u"WHERE sonderstunde_id IS NULL AND stufe IS NULL GROUP BY klasse_id, fach_id "
                                     u"ORDER BY n DESC, klasse_id, fach_id LIMIT 1"_s);
        return std::pair(r->text(u"klasse_id"), r->text(u"fach_id"));
    }));
    const QStringList big = entriesOf(db, klasse, fach);
    const QString smallWeek = wait(repository.createWeek({.week = 45, .year = 2025}));
    wait(db.run([fixedNow](sql::Session& s) {
        s.insert(KlassenCompanion::insert(u"klasse-klein"_s, fixedNow, {.title = u"9c"_s}));
    }));
    for (int d = 1; d <= 3; ++d)
        wait(repository.addEntry({.position = 1, .title = u"Fach 1"_s, .weekday = d, .wochenplanId = smallWeek,
                                  .fachId = u"fach-1"_s, .klasseId = u"klasse-klein"_s,
                                  .stundeId = bench::lessonId(d)}));
    const QStringList small = entriesOf(db, u"klasse-klein"_s, u"fach-1"_s);
    if (big.size() < 300 || small.size() != 3) {
        std::fprintf(stderr, "unexpected data: %lld and %lld entries\n", qint64(big.size()), qint64(small.size()));
        return 2;
    }
    // In both, the entry before the one asked about waits to be continued, so every read goes all the way.
    const QString middle = big[big.size() / 2], smallMiddle = small[1];
    for (const QString& id : {big[big.size() / 2 - 1], small[0]}) wait(repository.setNichtFertig(id, true));

    struct Reads {
        quint64 targets, source, movedOff;
    };
    const auto statementsOf = [&](const QString& id) {
        return Reads{
            bench::statementsOf(db, [&] { wait(repository.continuationTargets(id)); }),
            bench::statementsOf(db, [&] { if (!wait(repository.continuationSourceFor(id))) std::exit(2); }),
            bench::statementsOf(db, [&] { if (!wait(repository.movedOffBy(id))) std::exit(2); }),
        };
    };
    bench::figure("statements per read");
    const Reads bigCount = statementsOf(middle), smallCount = statementsOf(smallMiddle);
    bench::figure("continuationTargets, continuationSourceFor and movedOffBy");

    std::vector<double> targets, source, movedOff, together;
    for (int i = 0; i < kReads; ++i) {
        auto t0 = Steady::now();
        if (wait(repository.continuationTargets(middle)).size() != 6) return 2;
        targets.push_back(msSince(t0));
        auto t1 = Steady::now();
        wait(repository.continuationSourceFor(middle));
        source.push_back(msSince(t1));
        auto t2 = Steady::now();
        wait(repository.movedOffBy(middle));
        movedOff.push_back(msSince(t2));
        together.push_back(msSince(t0));
    }

    // The long move-on: the source is the first entry, the target the second; every later one moves on.
    const QString sourceId = big[0], targetId = big[1];
    const auto placement = wait(PlacementReader(db).forEntry(targetId));
    bool continued = false, delivered = false;
    Steady::time_point startedAt;
    std::vector<double> moves;
    auto query = repository.watchWeek(
        {.week = placement->week, .year = placement->year},
        [&](const std::optional<WeekPlan>& plan) {
            bool shows = false;
            for (const auto& day : plan->days)
                for (const auto& e : day.entries)
                    if (e.item.id == targetId) shows = e.item.fortsetzungVon == sourceId;
            if (shows == continued) {
                if (continued && !delivered) moves.push_back(msSince(startedAt));
                delivered = true;
            }
        },
        [](std::exception_ptr) {
            std::fprintf(stderr, "watchWeek failed\n");
            std::exit(2);
        });
    bench::figure("the first watchWeek delivery");
    bench::await([&] { return delivered; });
    bench::figure("the watchWeek delivery that shows a continueLesson with move-on, or its undo");
    qsizetype shifted = 0;
    for (int i = 0; i < kMoves; ++i) {
        delivered = false;
        continued = true;
        startedAt = Steady::now();
        const auto done = repository.continueLesson(sourceId, true, u"Seite 4"_s, targetId);
        bench::await([&] { return delivered; });
        shifted = done.result().shifted.size();
        delivered = false;
        continued = false;
        if (!wait(repository.undoContinuation(done.result()))) return 2;
        bench::await([&] { return delivered; });
    }
    query.reset();
    db.close();

    const double readsMedian = bench::median(together);
    const bool readsOk = readsMedian <= 16.0;
    const bool countsOk = bigCount.targets == smallCount.targets && bigCount.source == smallCount.source &&
                          bigCount.movedOff == smallCount.movedOff;
    const double moveMedian = bench::median(moves);
    const bool moveOk = moveMedian <= 50.0 && shifted >= 300;
    std::printf("continuationTargets / continuationSourceFor / movedOffBy amid %lld entries of a class and subject: "
                "median %.2f / %.2f / %.2f ms, together %.2f ms over %d rounds (target <= 16 ms) %s\n",
                qint64(big.size()), bench::median(targets), bench::median(source), bench::median(movedOff), readsMedian,
                kReads, verdict(readsOk));
    std::printf("statements per read, %lld vs 3 placed entries: targets %llu/%llu, source %llu/%llu, movedOffBy %llu/%llu "
                "(independent of the number of placed entries) %s\n",
                qint64(big.size()), static_cast<unsigned long long>(bigCount.targets),
                static_cast<unsigned long long>(smallCount.targets), static_cast<unsigned long long>(bigCount.source),
                static_cast<unsigned long long>(smallCount.source), static_cast<unsigned long long>(bigCount.movedOff),
                static_cast<unsigned long long>(smallCount.movedOff), verdict(countsOk));
    std::printf("continueLesson with move-on over %lld entries to watchWeek delivery: median %.2f ms, max %.2f ms over %d "
                "runs (target <= 50 ms) %s\n",
                qint64(shifted), moveMedian, bench::percentile(moves, 1.0), kMoves, verdict(moveOk));
    return bench::judged(readsOk && countsOk && moveOk);
}
