// The year plan PDF: one class of 2025/2026 in Bavaria (38 school weeks and 5 holiday blocks, 6 sheets)
// with 12 subjects of 12 topics each in up to three lanes, 40 tests and 15 class dates, one subject without
// colour, read from a temporary database as the print does.
// Prints the first build (cold font caches), then the warm medians in A4 landscape and in A4 portrait and
// each document's size.
// Targets: each warm median <= 250 ms, each document <= 1 MB.
#include "bench_support.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/report/year_plan_pdf.h"
#include "domain/bundesland.h"
#include "domain/school_year_weeks.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Subjects are numbered 0 to 11, and the highest index is the one left without colour.
constexpr int kSubjects = 12;

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kRuns = bench::rounds(25, 1);
    bench::useBerlinTime();
    // Set before QGuiApplication is built, because Qt picks its platform plugin there; a value
    // already in the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    const QList<SchoolYearRow> rows = schoolYearRows(2025, Bundesland::bayern);
    QList<DateTime> weeks;
    int holidays = 0;
    // A row that holds no SchoolWeek counts as a holiday block, so only teaching Mondays reach the
    // plan builder.
    for (const SchoolYearRow& row : rows) {
        if (const auto* week = std::get_if<SchoolWeek>(&row))
            weeks << week->monday;
        else
            ++holidays;
    }

    QTemporaryDir dir;
    AppDatabase db(dir.filePath(u"year-plan-pdf.sqlite"_s));
    bench::YearPlanOptions options = bench::defaultYearPlans(weeks, 1);
    options.schoolYear = u"2025/2026"_s;
    options.subjects = kSubjects;
    options.colourless = [](int f) { return f == kSubjects - 1; };
    options.timetable = false;
    // A reference into options, so the settings below reach buildYearPlans and klasse.id can be
    // read again for loadPlan.
    bench::YearPlanClass& klasse = options.classes[0];
    klasse.title = u"4b"_s;
    klasse.lanes = 3;
    klasse.tests = 40;
    klasse.events = 15;
    // Waiting keeps options alive for the lambda that borrows it and has the data written before
    // loadPlan reads it.
    db.run([&options](sql::Session& s) { bench::buildYearPlans(s, options); }).waitForFinished();

    // The clock is fixed, so the plan does not depend on the day the bench runs.
    const YearPlanRepository plans(db, [] { return DateTime::local(2025, 10, 1, 8); });
    YearPlanReport report;
    report.classTitle = klasse.title;
    report.schoolYear = options.schoolYear;
    // The colour choice mirrors options.colourless. The others step by 0x1F3: subject 0 gets
    // 0xFF1E88E5, subject 1 gets 0xFF1E8AD8.
    for (int f = 0; f < kSubjects; ++f)
        report.subjects.append({f == kSubjects - 1 ? std::nullopt : std::optional<qint64>(0xFF1E88E5 + 0x1F3 * f),
                                bench::yearPlanSubjectId(f), u"Fach %1"_s.arg(f)});
    report.plan = plans.loadPlan(klasse.id).takeResult();
    report.rows = rows;
    const qsizetype sheets = year_plan_pdf::yearPlanSheets(rows).size();
    std::printf("year plan 2025/2026 (Bayern): %lld school weeks, %d holiday blocks, %lld sheets; %d subjects, "
                "%lld topics, %lld dates\n",
                qint64(weeks.size()), holidays, qint64(sheets), kSubjects, qint64(report.plan.topics.size()),
                qint64(report.plan.dates.size()));
    // Expects 6 sheets, 12 * 12 = 144 topics and 40 + 15 = 55 dates. Any other workload exits with
    // 2 before a build is timed, so figures stay comparable between runs.
    if (sheets != 6 || report.plan.topics.size() != kSubjects * 12 || report.plan.dates.size() != 55) return 2;

    const PdfPageFormat landscape = PdfPageFormat::a4().landscape();
    // No PDF may be built before this point, or the figure would no longer show cold font caches.
    const auto t0 = bench::Steady::now();
    buildYearPlanPdfNow(report, landscape);
    std::printf("first buildYearPlanPdf (cold font caches): %.1f ms\n", bench::msSince(t0));

    bool allOk = true;
    const struct {
        const char* name;
        PdfPageFormat format;
    } formats[] = {{"A4 landscape", landscape}, {"A4 portrait", PdfPageFormat::a4()}};
    for (const auto& f : formats) {
        bench::figure(std::string("buildYearPlanPdf ") + f.name);
        // One untimed build per format comes first, so the median covers warm builds only.
        QByteArray bytes = buildYearPlanPdfNow(report, f.format);
        const double ms =
            bench::median(bench::timed(kRuns, [&](int) { bytes = buildYearPlanPdfNow(report, f.format); }));
        const bool fast = ms <= 250;
        const bool small = bytes.size() <= 1024 * 1024;
        // A missed target stays recorded, yet the other format is still measured and printed.
        allOk = allOk && fast && small;
        std::printf("buildYearPlanPdf %s: median %.1f ms over %d builds (target <= 250 ms) %s\n", f.name, ms, kRuns,
                    bench::verdict(fast));
        std::printf("year plan PDF %s: %.0f KB (target <= 1024 KB) %s\n", f.name, bytes.size() / 1024.0,
                    bench::verdict(small));
    }
    return bench::judged(allOk);
}
