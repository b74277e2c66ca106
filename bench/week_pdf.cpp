// The week PDF: a full week (5 days by 7 periods with content, homework and material, two double periods,
// duties, notes and six stickers) built in several looks, a crowded week that needs two sheets, the file
// sizes, and the first preview image through QtPdf.
// Targets: each warm median <= 150 ms, the crowded week <= 300 ms, every document <= 1 MB, build plus
// the first preview image <= 300 ms.
#include "bench_support.h"
#include "../tests/data/services/report/week_report_fixture.h"
#include "data/services/report/week_pdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfDocument>

#include <cstdio>
#include <cstdlib>

namespace {

WeekReport styled(const PlannerTheme& theme, WeekPrintStyle style, int words = 14) {
    WeekReport r = week_fixture::sampleWeek(theme, words);
    r.style = style;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    bench::start(argc, argv);
    const int kRuns = bench::rounds(25, 1);
    bench::useBerlinTime();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const PdfPageFormat format = PdfPageFormat::a4().landscape();
    bool allOk = true;

    const auto t0 = bench::Steady::now();
    buildWeekPdfNow(styled(PlannerTheme::classic(), WeekPrintStyle::styled), format);
    std::printf("first build (cold font caches): %.1f ms\n", bench::msSince(t0));

    struct Look {
        const char* name;
        WeekReport report;
        double target;
    };
    const Look looks[] = {
        {"styled classic", styled(PlannerTheme::classic(), WeekPrintStyle::styled), 150},
        {"likeScreen herbst", styled(PlannerTheme::herbst(), WeekPrintStyle::likeScreen), 150},
        {"styled halloween", styled(PlannerTheme::halloween(), WeekPrintStyle::styled), 150},
        {"clean", styled(PlannerTheme::classic(), WeekPrintStyle::clean), 150},
        {"crowded, two sheets", styled(PlannerTheme::classic(), WeekPrintStyle::styled, 40), 300},
    };
    for (const Look& look : looks) {
        bench::figure(std::string("buildWeekPdf ") + look.name);
        QByteArray bytes = buildWeekPdfNow(look.report, format);
        const double ms = bench::median(bench::timed(kRuns, [&](int) { bytes = buildWeekPdfNow(look.report, format); }));
        const bool ok = ms <= look.target;
        const bool small = bytes.size() <= 1024 * 1024;
        allOk = allOk && ok && small;
        std::printf("buildWeekPdf %s: median %.1f ms over %d builds (target <= %.0f ms) %s; %.0f KB (budget <= 1024 KB) %s\n",
                    look.name, ms, kRuns, look.target, bench::verdict(ok), bytes.size() / 1024.0,
                    bench::verdict(small));
    }

    // Build plus the first preview image at 120 dpi, drawn onto white as the dialog does.
    bench::figure("build plus the first preview image");
    const WeekReport first = styled(PlannerTheme::classic(), WeekPrintStyle::styled);
    double rasterMs = 0;
    const double previewMs = bench::median(bench::timed(kRuns, [&](int) {
        const QByteArray pdf = buildWeekPdfNow(first, format);
        const auto r0 = bench::Steady::now();
        QBuffer buffer;
        buffer.setData(pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument doc;
        doc.load(&buffer);
        const QSizeF pts = doc.pagePointSize(0);
        QImage page(QSize(int(pts.width() * 120 / 72), int(pts.height() * 120 / 72)), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.drawImage(0, 0, doc.render(0, page.size()));
        rasterMs = bench::msSince(r0);
    }));
    const bool previewOk = previewMs <= 300;
    allOk = allOk && previewOk;
    std::printf("rasterising page 1 at 120 dpi: %.1f ms (last run)\n", rasterMs);
    std::printf("build plus first preview image: median %.1f ms over %d runs (target <= 300 ms) %s\n", previewMs, kRuns,
                bench::verdict(previewOk));
    return bench::judged(allOk);
}
