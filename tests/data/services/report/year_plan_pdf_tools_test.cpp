// The year plan PDF checked with poppler's tools, as a reader outside this program sees it.

#include "data/services/report/year_plan_pdf.h"
#include "domain/bundesland.h"
#include "domain/iso_week.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString artifacts() {
    const QString dir = qEnvironmentVariable("MIRVO_TEST_ARTIFACTS", QDir::tempPath()) + u"/year-plan-pdf"_s;
    QDir().mkpath(dir);
    return dir;
}

bool haveTools() { return !QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty(); }

QString run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

DateTime kw(int week, int year = 2025) { return mondayOfIsoWeek(year, week); }

// 2025/2026 in Bayern: a continued topic, tests, a class date; Musik is hidden (not in the report).
YearPlanReport sampleYear() {
    YearPlanReport r;
    r.classTitle = u"4b"_s;
    r.schoolYear = u"2025/2026"_s;
    r.subjects = {{0xFFE53935, u"de"_s, u"Deutsch"_s}, {0xFF1E88E5, u"ma"_s, u"Mathematik"_s},
                  {std::nullopt, u"su"_s, u"Sachunterricht"_s}};
    const auto topic = [&](const char* id, const char* fach, DateTime from, DateTime to, const char* title) {
        YearTopic t;
        t.id = QString::fromUtf8(id);
        t.fachId = QString::fromUtf8(fach);
        t.from = from;
        t.to = to;
        t.title = QString::fromUtf8(title);
        r.plan.topics.append(t);
    };
    topic("maerchen", "de", kw(38), kw(41), "Märchen und Sagen aus aller Welt");
    topic("zahlen", "ma", kw(38), kw(40), "Zahlen bis 1000");
    topic("addition", "ma", kw(39), kw(47), "Schriftliche Addition");
    topic("wald", "su", kw(43), kw(46), "Der Wald im Herbst");
    const auto date = [&](const char* id, std::optional<QString> fach, DateTime week, const char* title) {
        YearDate d;
        d.id = QString::fromUtf8(id);
        d.fachId = std::move(fach);
        d.week = week;
        d.title = QString::fromUtf8(title);
        d.kind = d.fachId ? YearDateKind::probe : YearDateKind::termin;
        r.plan.dates.append(d);
    };
    date("p1", u"ma"_s, kw(42), "Addition");
    date("p2", u"de"_s, kw(41), "");
    date("e", std::nullopt, kw(41), "Elternabend");
    r.rows = schoolYearRows(2025, Bundesland::byName(u"Bayern"_s));
    return r;
}

QString written(const QString& name, const QByteArray& pdf) {
    const QString path = artifacts() + u"/"_s + name + u".pdf"_s;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(pdf);
    return path;
}

}  // namespace

TEST(YearPlanPdfTools, PagesFontsAndTexts) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils fehlen (scripts/install-deps.sh)";
    const YearPlanReport report = sampleYear();
    const QString path = written(u"year-2025"_s, buildYearPlanPdfNow(report, PdfPageFormat::a4().landscape()));

    const QString info = run(u"pdfinfo"_s, {path});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+6\\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page size:\\s+842 x 595"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page rot:\\s+0\\n"_s))) << info.toStdString();

    const QString fonts = run(u"pdffonts"_s, {path});
    const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.toStdString();
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(u"NotoSans"_s) || line.contains(u"Caveat"_s)) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression(u"\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"_s)))
            << "not embedded: " << line.toStdString();
    }

    const QString text = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    for (const QString& expected : {u"Jahresplanung 2025/26"_s, u"Klasse 4b"_s, u"KW 38 – KW 44 · 15.9. – 31.10.2025"_s,
                                    u"Blatt 1/6"_s, u"Blatt 6/6"_s, u"Probe: Addition"_s, u"Elternabend"_s,
                                    u"geht weiter"_s, u"(Forts.)"_s, u"Herbstferien"_s, u"Woche"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(text.contains(u"Musik"_s));

    // Portrait when the dialog asks for it.
    const QString upright = written(u"year-2025-portrait"_s, buildYearPlanPdfNow(report, PdfPageFormat::a4()));
    EXPECT_TRUE(run(u"pdfinfo"_s, {upright}).contains(QRegularExpression(u"Page size:\\s+595 x 842"_s)));

    // Pictures to look at.
    run(u"pdftoppm"_s, {u"-r"_s, u"100"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"2"_s, path,
                        artifacts() + u"/year-2025"_s});

    // No school weeks: one page that says so.
    YearPlanReport none = report;
    none.rows.clear();
    const QString empty = written(u"year-none"_s, buildYearPlanPdfNow(none, PdfPageFormat::a4().landscape()));
    EXPECT_TRUE(run(u"pdfinfo"_s, {empty}).contains(QRegularExpression(u"Pages:\\s+1\\n"_s)));
    EXPECT_TRUE(run(u"pdftotext"_s, {empty, u"-"_s}).contains(u"Für 2025/2026 sind keine Schulwochen bekannt."_s));
}

TEST(YearPlanPdf, ASubjectsHighlighterIsTheSameOnEverySheet) {
    const YearPlanReport report = sampleYear();
    const year_plan_pdf::Year year = year_plan_pdf::Year::of(report);
    const auto sheets = year_plan_pdf::yearPlanSheets(report.rows);
    ASSERT_GE(sheets.size(), 2);
    const QSizeF area(841.89 - 52, 595.28 - 52);
    const auto marksOf = [&](int sheet, int column) {
        RecordingSurface surface;
        year_plan_pdf::paintSubjectMark(surface, year_plan_pdf::sheetBox(report, year, sheets[sheet], area, {}).columns[column]);
        return surface.ops;
    };
    EXPECT_FALSE(marksOf(0, 0).isEmpty());
    EXPECT_EQ(marksOf(0, 0), marksOf(5, 0));
    EXPECT_NE(marksOf(0, 0), marksOf(0, 1)) << "seeded by the subject";
}
