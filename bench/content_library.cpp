// The content library on a teacher's five years in a temporary file (see bench_support.h).
// Measures, each as the median of many runs: libraryItems of all subjects of one class, planningProgress of
// the largest subject, subjectSummaries of a grade, the reads of the contents sheet of one Sequenz
// (sequenzContents, childCounts, lessonStatus), and copyNode of the largest Lernbereich with its materials,
// links and notebook entries, with the change reports and counter values each copy gives.
// Targets: each read <= 16 ms (one frame); the copy <= 100 ms, one change report and one counter value; the
// statements of libraryItems, planningProgress and subjectSummaries the same for a small and the largest subject.
#include "bench_support.h"
#include "data/repositories/content_repository.h"
#include "data/services/database/database_provider.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <type_traits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kFrameMs = 16.0;
constexpr double kCopyMs = 100.0;

// Median milliseconds of `runs` calls of f, each waited for.
template <class F>
double medianOf(int runs, F&& f) {
    // The run index is dropped because the runs are alike. f has to block until its work is done,
    // or only the queuing of the call would be timed.
    return bench::median(bench::timed(runs, [&](int) { f(); }));
}

// Blocks the calling thread without running its event loop, so queued signals and timers stay
// pending until waitMs runs. For a QFuture<void> the return is discarded at compile time, as there
// is no result to hand back.
template <class T>
T wait(QFuture<T> future) {
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>) return future.result();
}

// Runs the event loop for the given time, which lets queued signals and timers reach this thread;
// a plain sleep would deliver none of them.
void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// Seeds the database, picks the largest subject and Lernbereich, times the reads, compares
// statement counts and copies last, because the copies add rows that would change what the earlier
// parts measure. Exits with 2 if a copy returns an empty id.
int main(int argc, char** argv) {
    bench::start(argc, argv);
    // kCopies also divides the row count after the copies, so it must not be zero.
    const int kReads = bench::rounds(200, 3), kCopies = bench::rounds(15, 2);
    bench::useBerlinTime();
    QCoreApplication app(argc, argv);
    // Declared before the container, so it is destroyed after it: the directory with the database
    // file outlasts the container that reads it.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"five-years.sqlite"_s);
    // The clock override and the lessonStatus calls share this one moment, so results do not
    // depend on the day of the run. It is built after the time zone is set, since it is a local
    // time.
    const DateTime fixedNow = DateTime::local(2025, 3, 10, 7, 30);
    state::ProviderContainer container{std::vector<state::Override>{
        databaseProviderOverride(file),
        clockProvider.overrideWithValue([fixedNow] { return fixedNow; }),
    }};
    AppDatabase& db = *container.read(databaseProvider);
    // Waited for, because the queries below need the rows in place.
    wait(db.run([](sql::Session& s) {
        bench::buildFiveYears(s);
        // A small subject of grade 9: one lesson in one unit, placed once.
        const DateTime t = DateTime::local(2020, 8, 1, 12);
        // Each row names the one before it as its parent, so the inserts go from the subject down
        // to the lesson. Grade 9 is what subjectsOf(9) and subjectSummaries(9) select by later.
        s.insert(FaecherCompanion::insert(u"klein"_s, t, {.title = u"Klein"_s, .klassenstufe = 9}));
        s.insert(LernbereicheCompanion::insert(u"klein-lb"_s, t, u"klein"_s));
        s.insert(SequenzenCompanion::insert(u"klein-seq"_s, t, u"klein-lb"_s));
        s.insert(EinheitenCompanion::insert(u"klein-e"_s, t, u"klein-seq"_s));
        s.insert(StundenCompanion::insert(u"klein-s"_s, t, {.einheitId = u"klein-e"_s}));
        // Places the lesson by pointing an existing plan entry at it, so no entry is added. If
        // buildFiveYears stops creating this id, the update matches no row and the lesson stays
        // unplaced without an error.
        s.exec(u"UPDATE wochenplan_items SET stunde_id = 'klein-s' WHERE id = 'eintrag-7'"_s);
    }));
    const ContentRepository& repo = *container.read(contentRepositoryProvider);

    // The largest subject and Lernbereich by lessons, and the first Sequenz of that Lernbereich.
    const auto largest = wait(db.run([](sql::Session& s) {
        // Dereferences the first row unchecked, so each query has to find at least one.
        const auto top = [&](const QString& sql) { return s.selectFirst(sql)->text(u"id"); };
        // Inner joins: only lessons that belong to an Einheit count towards the size; those placed
        // directly in a Sequenz do not.
        const QString lessonsPer = u" FROM stunden st JOIN einheiten e ON e.id = st.einheit_id JOIN sequenzen q ON q.id = e.sequenz_id"
                                   u" JOIN lernbereiche l ON l.id = q.lernbereich_id"_s;
        // The two picks are independent: a subject with two areas of 40 lessons beats one with a
        // single area of 60, yet the 60 is the largest Lernbereich. So largestArea need not lie in
        // largestSubject.
        return QStringList{top(u"SELECT l.fach_id AS id"_s + lessonsPer + u" GROUP BY l.fach_id ORDER BY count(*) DESC LIMIT 1"_s),
                           top(u"SELECT l.id AS id"_s + lessonsPer + u" GROUP BY l.id ORDER BY count(*) DESC LIMIT 1"_s)};
    }));
    const QString largestSubject = largest[0], largestArea = largest[1];
    // at(0) is valid because the query above reached this Lernbereich through at least one
    // Sequenz.
    const QString sequenz = wait(repo.children(ContentLevel::sequenz, {.parentId = largestArea})).at(0).id;
    const QString klasse = u"klasse-0"_s, schuljahr = u"2024/2025"_s;
    const QList<ContentNode> classSubjects = wait(repo.children(ContentLevel::fach, {.parentId = klasse}));
    const QList<ContentNode> smallSubject = wait(repo.subjectsOf(9));

    // ---- Reads
    bench::figure("libraryItems, planningProgress and subjectSummaries");
    int items = 0;
    // Each run overwrites the count, and the last one is printed with the result.
    const double libraryMs = medianOf(kReads, [&] { items = int(wait(repo.libraryItems(classSubjects)).size()); });
    int nodes = 0;
    const double progressMs = medianOf(kReads, [&] {
        nodes = int(wait(repo.planningProgress(std::nullopt, largestSubject, klasse, schuljahr)).nodes.size());
    });
    const double summariesMs = medianOf(kReads, [&] { wait(repo.subjectSummaries(std::nullopt)); });

    // The contents sheet of one Sequenz: its entries, the child counts of its units, the status of its lessons.
    bench::figure("the reads of a contents sheet");
    // Gathered before the clock starts, so the one query per unit here is not part of the
    // measurement. A Sequenz with two units of three lessons and one lesson of its own gives 2
    // unit ids and 7 lesson ids.
    QStringList unitIds, lessonIds;
    for (const auto& entry : wait(repo.sequenzContents(sequenz))) {
        if (entry.level == ContentLevel::einheit) {
            unitIds << entry.node.id;
            for (const auto& lesson : wait(repo.children(ContentLevel::stunde, {.parentId = entry.node.id}))) lessonIds << lesson.id;
        } else {
            lessonIds << entry.node.id;
        }
    }
    // The whole sheet is kept per run, as medians do not add up: parts of 1+5, 2+1 and 5+2 ms have
    // medians 2 and 2, but their sums 6, 3 and 7 have median 6.
    std::vector<double> contents, counts, statuses, sheet;
    for (int i = 0; i < kReads; ++i) {
        const auto t0 = bench::Steady::now();
        wait(repo.sequenzContents(sequenz));
        const auto t1 = bench::Steady::now();
        wait(repo.childCounts(unitIds, ContentLevel::einheit));
        const auto t2 = bench::Steady::now();
        wait(repo.lessonStatus(lessonIds, fixedNow));
        const auto t3 = bench::Steady::now();
        contents.push_back(bench::msSince(t0, t1));
        counts.push_back(bench::msSince(t1, t2));
        statuses.push_back(bench::msSince(t2, t3));
        sheet.push_back(bench::msSince(t0, t3));
    }

    // ---- Statements, small against large
    bench::figure("statements small against large");
    // The calls passed in wait for their futures, so their statements have run before the count is
    // taken.
    const auto statementsOf = [&](auto&& call) { return bench::statementsOf(db, call); };
    // One query per subject or per lesson would make the two counts of a pair differ, so equal
    // counts show that the work is not split by size.
    const quint64 itemsSmall = statementsOf([&] { wait(repo.libraryItems(smallSubject)); });
    const quint64 itemsLarge = statementsOf([&] { wait(repo.libraryItems(classSubjects)); });
    const quint64 progressSmall = statementsOf([&] { wait(repo.planningProgress(std::nullopt, u"klein"_s, u"klasse-1"_s, u"2020/2021"_s)); });
    const quint64 progressLarge = statementsOf([&] { wait(repo.planningProgress(std::nullopt, largestSubject, klasse, schuljahr)); });
    const quint64 summariesSmall = statementsOf([&] { wait(repo.subjectSummaries(9)); });
    const quint64 summariesLarge = statementsOf([&] { wait(repo.subjectSummaries(std::nullopt)); });

    // ---- Deep copies of the largest Lernbereich, with the change reports and the counter they give
    bench::figure("copyNode of the largest Lernbereich");
    waitMs(50);  // the reports of the writes so far reach the UI thread before counting starts
    int reports = 0;
    // With app as the context object the lambda runs on app's thread, so a plain int is enough.
    // Reports from another thread are queued and counted only while the event loop runs.
    QObject::connect(&db, &sql::Database::tablesChanged, &app, [&] { ++reports; });
    int counterValues = 0;
    auto listening = container.listen<AsyncValue<int>>(contentChangesProvider, [&](const AsyncValue<int>& v) {
        // States without a value, such as loading, are not counted.
        if (v.hasValue()) ++counterValues;
    });
    const auto libraryRows = [&] {
        return wait(db.run([](sql::Session& s) {
            qint64 n = 0;
            for (const char* t : {"lernbereiche", "sequenzen", "einheiten", "stunden", "material_items", "stunden_links", "hefteintraege"})
                n += s.selectFirst(u"SELECT count(*) AS n FROM "_s + QString::fromLatin1(t))->integer(u"n");
            return n;
        }));
    };
    // Taken after seeding, so the later difference holds only rows added by the copies.
    const qint64 rowsBefore = libraryRows();
    std::vector<double> copies;
    bool oneReportEach = true, oneValueEach = true;
    quint64 statementsPerCopy = 0;
    for (int i = 0; i < kCopies; ++i) {
        // Compared per copy and not as a total: two reports for one copy and none for the next
        // would add up to the right sum.
        const int reportsBefore = reports, valuesBefore = counterValues;
        const quint64 before = db.statementCount();
        const auto t0 = bench::Steady::now();
        // The source is the same each time and the copies land beside other areas of fach-0, so
        // the source does not grow and every round copies the same tree.
        const QString copy = wait(repo.copyNode(largestArea, ContentLevel::lernbereich, u"fach-0"_s, ContentLevel::fach));
        copies.push_back(bench::msSince(t0));
        // Read before the event loop runs again, so statements that listeners issue in answer to
        // the change are left out. The value of the last copy is the one printed.
        statementsPerCopy = db.statementCount() - before;
        // Also runs the event loop that delivers the reports; without it the two checks below
        // would see no change.
        waitMs(450);  // past the counter's 300 ms
        oneReportEach = oneReportEach && reports - reportsBefore == 1;
        oneValueEach = oneValueEach && counterValues - valuesBefore == 1;
        if (copy.isEmpty()) return 2;
    }
    listening.reset();
    // Exact when every copy adds the same rows: 3,600 new rows over 15 copies are 240 each.
    const qint64 rowsPerCopy = (libraryRows() - rowsBefore) / kCopies;

    const double copyMs = bench::median(copies);
    // Compares unrounded medians, so 16.004 ms prints as 16.00 and still misses the target.
    const bool libraryOk = libraryMs <= kFrameMs, progressOk = progressMs <= kFrameMs, summariesOk = summariesMs <= kFrameMs;
    const bool sheetOk = bench::median(sheet) <= kFrameMs;
    // A fast copy still fails if even one round gave zero or several reports or counter values.
    const bool copyOk = copyMs <= kCopyMs && oneReportEach && oneValueEach;
    const bool statementsOk = itemsSmall == itemsLarge && progressSmall == progressLarge && summariesSmall == summariesLarge;

    std::printf("libraryItems of the %lld subjects of one class (%d items): median %.2f ms over %d (target <= 16 ms) %s\n",
                static_cast<long long>(classSubjects.size()), items, libraryMs, kReads, bench::verdict(libraryOk));
    std::printf("planningProgress of the largest subject (%d nodes): median %.2f ms over %d (target <= 16 ms) %s\n", nodes,
                progressMs, kReads, bench::verdict(progressOk));
    std::printf("subjectSummaries of a grade (12 subjects): median %.2f ms over %d (target <= 16 ms) %s\n", summariesMs, kReads,
                bench::verdict(summariesOk));
    std::printf("contents sheet of a Sequenz (%lld units, %lld lessons): sequenzContents %.2f + childCounts %.2f + lessonStatus "
                "%.2f = median %.2f ms over %d (target <= 16 ms) %s\n",
                static_cast<long long>(unitIds.size()), static_cast<long long>(lessonIds.size()), bench::median(contents),
                bench::median(counts), bench::median(statuses), bench::median(sheet), kReads, bench::verdict(sheetOk));
    std::printf("copyNode of the largest Lernbereich (%lld rows in %llu statements): median %.2f ms, max %.2f ms over %d; "
                "one change report each %s, one counter value each %s (target <= 100 ms) %s\n",
                static_cast<long long>(rowsPerCopy), static_cast<unsigned long long>(statementsPerCopy), copyMs,
                bench::percentile(copies, 1.0), kCopies, oneReportEach ? "yes" : "NO", oneValueEach ? "yes" : "NO",
                bench::verdict(copyOk));
    std::printf("statements small/largest subject: libraryItems %llu/%llu, planningProgress %llu/%llu, subjectSummaries "
                "%llu/%llu (the same for any size) %s\n",
                static_cast<unsigned long long>(itemsSmall), static_cast<unsigned long long>(itemsLarge),
                static_cast<unsigned long long>(progressSmall), static_cast<unsigned long long>(progressLarge),
                static_cast<unsigned long long>(summariesSmall), static_cast<unsigned long long>(summariesLarge),
                bench::verdict(statementsOk));
    // Combined only after every line is printed, so one missed target does not hide the other
    // results.
    const bool ok = libraryOk && progressOk && summariesOk && sheetOk && copyOk && statementsOk;
    return bench::judged(ok);
}
