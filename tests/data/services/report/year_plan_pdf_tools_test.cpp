// The year plan PDF checked with poppler's tools, as a reader outside this program sees it, and its
// painted sheets as pictures.

#include "data/services/report/pdf_fonts.h"
#include "data/services/report/week_print_style.h"
#include "data/services/report/year_plan_pdf.h"
#include "domain/bundesland.h"
#include "domain/iso_week.h"
#include "pdf_tools.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

// A namespace of its own: the folder's test files compile together.
namespace year_plan_pdf_tools {
namespace {

using pdf_tools::haveTools;
using pdf_tools::run;

QString artifacts() { return pdf_tools::artifacts(u"year-plan-pdf"_s); }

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

// Every bundled font registered, as the program does at its start for the screen: Caveat's Regular face
// is there beside the Bold one the year plan prints with.
void registerScreenFonts() {
    static const bool done = [] {
        QDirIterator it(u":/assets/fonts"_s, {u"*.ttf"_s}, QDir::Files);
        while (it.hasNext()) QFontDatabase::addApplicationFont(it.next());
        return true;
    }();
    (void)done;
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
    registerScreenFonts();
    ASSERT_TRUE(QFontDatabase::styles(u"Caveat"_s).contains(u"Regular"_s));
    const YearPlanReport report = sampleYear();
    const QString path = written(u"year-2025"_s, buildYearPlanPdfNow(report, PdfPageFormat::a4().landscape()));

    const QString info = run(u"pdfinfo"_s, {path});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+6\\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page size:\\s+842 x 595"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page rot:\\s+0\\n"_s))) << info.toStdString();

    // Noto Sans Regular and Bold and the hand font Caveat Bold, each embedded, by their full names.
    const QString fonts = run(u"pdffonts"_s, {path});
    const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty()) << fonts.toStdString();
    QStringList names;
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(QRegularExpression(u"\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"_s)))
            << "not embedded: " << line.toStdString();
        names << line.section(u' ', 0, 0).section(u'+', -1);
    }
    names.removeDuplicates();
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Caveat-Bold"_s, u"NotoSans-Bold"_s, u"NotoSans-Regular"_s})) << fonts.toStdString();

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

namespace {

// Six subjects, so that the columns are narrow: their titles and labels run out of them.
YearPlanReport narrowColumns(QList<SchoolYearRow> rows) {
    YearPlanReport r;
    r.classTitle = u"4b"_s;
    r.schoolYear = u"2025/2026"_s;
    r.subjects = {{0xFFFFE082, u"ma"_s, u"Mathematik und Rechnen mit Größen, Formen und Daten im Alltag"_s},
                  {0xFFFFE082, u"de"_s, QString()},
                  {0xFFFFE082, u"su"_s, u"Sachunterricht"_s},
                  {0xFFFFE082, u"mu"_s, u"Musik"_s},
                  {0xFFFFE082, u"ku"_s, u"Kunst"_s},
                  {0xFFFFE082, u"sp"_s, u"Sport"_s}};
    r.rows = std::move(rows);
    return r;
}

// The sheet painted at `scale` pixels per point on white.
QImage painted(const year_plan_pdf::SheetBox& sheet, double scale) {
    QImage image((sheet.area * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    year_plan_pdf::paintSheet(painter, sheet);
    return image;
}

// Pixels inside `box` (in points) for which `test` holds.
int pixelsIn(const QImage& image, const QRectF& box, double scale, const std::function<bool(QColor)>& test) {
    const QRect r = QRectF(box.topLeft() * scale, box.size() * scale).toAlignedRect().intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixelColor(x, y));
    return n;
}

}  // namespace

TEST(YearPlanPdfTools, AWrappedLabelKeepsHalfAPointBetweenItsLines) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils fehlen (scripts/install-deps.sh)";
    YearPlanReport report = narrowColumns({SchoolWeek{kw(38)}, SchoolWeek{kw(39)}, SchoolWeek{kw(40)}});
    YearTopic t;
    t.id = u"lang"_s;
    t.fachId = u"su"_s;
    t.from = kw(38);
    t.to = kw(40);
    t.title = u"Wetterbeobachtung Wolkenformen Niederschlag Thermometer Windrichtung"_s;
    report.plan.topics = {t};
    const QString path = written(u"year-label"_s, buildYearPlanPdfNow(report, PdfPageFormat::a4().landscape()));

    // The label's words by line: top of line → words.
    const QString boxes = run(u"pdftotext"_s, {u"-bbox"_s, path, u"-"_s});
    const QStringList words = t.title.split(u' ');
    std::map<double, QStringList> lines;
    static const QRegularExpression word(u"<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\"[^>]*>([^<]+)</word>"_s);
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (words.contains(m.captured(2))) lines[m.captured(1).toDouble()].append(m.captured(2));
    }
    ASSERT_GE(lines.size(), 2u) << boxes.toStdString();
    QStringList found;
    for (const auto& [top, line] : lines) found += line;
    EXPECT_EQ(found, words) << "every word once, in order";
    const double pitch = std::next(lines.begin())->first - lines.begin()->first;
    const QFontMetricsF bold(pdf_fonts::font(week_print::PrintFonts::text(), 7, true), pdf_fonts::pointDevice());
    EXPECT_NEAR(pitch, bold.height() + 0.5, 0.05);
}

TEST(YearPlanPdf, TestChipsAndSubjectTitlesStayInTheirBoxes) {
    // Eight tests in one week: more chips than the week's height holds.
    const QList<SchoolYearRow> rows{SchoolWeek{kw(38)}, SchoolWeek{kw(39)}, SchoolWeek{kw(40)}};
    YearPlanReport report = narrowColumns(rows);
    for (int i = 0; i < 8; ++i) {
        YearDate d;
        d.id = u"p%1"_s.arg(i);
        d.fachId = u"ma"_s;
        d.week = kw(39);
        d.title = u"Probe %1"_s.arg(i);
        d.kind = YearDateKind::probe;
        report.plan.dates.append(d);
    }
    const year_plan_pdf::Year year = year_plan_pdf::Year::of(report);
    const year_plan_pdf::SheetBox sheet =
        year_plan_pdf::sheetBox(report, year, rows, QSizeF(841.89 - 52, 595.28 - 52), {});
    constexpr double scale = 3;
    const QImage image = painted(sheet, scale);
    image.save(artifacts() + u"/year-clipped.png"_s);

    const auto red = [](QColor c) { return c.red() - c.blue() > 60; };
    const auto dark = [](QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; };
    const auto& ma = sheet.columns[0];
    const auto& de = sheet.columns[1];
    // The chips are drawn in their week, and none reaches into the week above.
    const auto& above = sheet.rows[0];
    const auto& own = sheet.rows[1];
    EXPECT_GT(pixelsIn(image, QRectF(ma.left, own.top, ma.width, own.height), scale, red), 0);
    EXPECT_EQ(pixelsIn(image, QRectF(ma.left + 1, above.top + 1, ma.width - 2, above.height - 2), scale, red), 0);
    // The long title is written in its own header and stays out of the next one, which has no title.
    EXPECT_GT(pixelsIn(image, QRectF(ma.left, 34, ma.width, 22), scale, dark), 0);
    EXPECT_EQ(pixelsIn(image, QRectF(de.left + 1, 34, de.width - 2, 22), scale, dark), 0);
}

}  // namespace year_plan_pdf_tools
