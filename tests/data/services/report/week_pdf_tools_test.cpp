// The week PDF checked with poppler's tools, as a reader outside this program sees it.

#include "data/services/report/week_pdf.h"
#include "data/services/report/week_pdf_layout.h"

#include "pdf_tools.h"
#include "week_report_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>

using namespace week_fixture;
using namespace Qt::StringLiterals;
using pdf_tools::haveTools;
using pdf_tools::run;

namespace {

QString weekArtifacts() { return pdf_tools::artifacts(u"week-pdf"_s); }

struct Fixture {
    QString name;
    WeekReport report;
    PdfPageFormat format = PdfPageFormat::a4().landscape();
    int pages = 1;
    bool paper = false;  // the page colour is printed
};

const QStringList kLessonLines = {u"Einstieg: Pizza teilen"_s, u"Ziele und Aufgaben"_s, u"Kreise teilen"_s,
                                  u"Rechtecke teilen"_s, QString(), u"Pizzakarton mitbringen"_s, u"Messer bereitlegen"_s};
const QStringList kNoteLines = {u"Elternabend um 19 Uhr"_s, u"Gruppentische aufbauen"_s};

// One period a day: a lesson of seven lines on Monday, forty lines that cannot fit on Tuesday, a day note
// of two lines on Wednesday.
WeekReport lineBreaksWeek() {
    WeekReport r = emptyWeek();
    r.periodsPerDay = 1;
    r.breaksAfter = {};
    QStringList forty;
    for (int i = 1; i <= 40; ++i) forty << u"Zeile %1"_s.arg(i);
    WeekDay monday, tuesday, wednesday;
    monday.weekday = 1;
    monday.entries = {lesson(u"pizza"_s, 0, u"Mathematik"_s, 0xFFE0412F, kLessonLines.join(u'\n'))};
    tuesday.weekday = 2;
    tuesday.entries = {lesson(u"lang"_s, 0, u"Deutsch"_s, 0xFF4F7FD4, forty.join(u"\r\n"_s))};
    wednesday.weekday = 3;
    wednesday.note = kNoteLines.join(u'\n');
    r.plan.days = {monday, tuesday, wednesday};
    return r;
}

// The text rows of `pdftotext -layout` where `line` stands alone: at the row's start or two blanks away
// from the text of the next column.
int rowsWith(const QString& text, const QString& line) {
    const QRegularExpression alone(u"(^\\s*|\\s{2,})"_s + QRegularExpression::escape(line) + u"(\\s{2,}|$)"_s);
    int n = 0;
    for (const QString& row : text.split(u'\n')) n += row.contains(alone) ? 1 : 0;
    return n;
}

QList<Fixture> documents() {
    QList<Fixture> out;
    out.append({u"styled-classic"_s, sampleWeek()});
    WeekReport clean = sampleWeek(PlannerTheme::herbst());
    clean.style = WeekPrintStyle::clean;
    out.append({u"clean"_s, clean});
    WeekReport herbst = sampleWeek(PlannerTheme::herbst());
    herbst.style = WeekPrintStyle::likeScreen;
    out.append({u"likescreen-herbst"_s, herbst, PdfPageFormat::a4().landscape(), 1, true});
    out.append({u"styled-klar"_s, sampleWeek(PlannerTheme::klar())});
    out.append({u"styled-halloween"_s, sampleWeek(PlannerTheme::halloween()), PdfPageFormat::a4().landscape(), 1, true});
    out.append({u"two-sheets"_s, sampleWeek(PlannerTheme::classic(), 40), PdfPageFormat::a4().landscape(), 2});
    WeekReport holidays = sampleWeek();
    for (int d = 1; d <= 5; ++d) holidays.plan.schoolHolidays.insert(d, u"Herbstferien"_s);
    holidays.plan.holidays = holidays.plan.schoolHolidays;
    holidays.plan.holidays.insert(5, u"Allerheiligen"_s);
    out.append({u"holidays"_s, holidays});
    out.append({u"portrait"_s, sampleWeek(PlannerTheme::classic(), 4), PdfPageFormat::a4()});
    out.append({u"line-breaks"_s, lineBreaksWeek()});
    return out;
}

}  // namespace

TEST(WeekPdfTools, PagesFontsAndTexts) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils fehlen (scripts/install-deps.sh)";
    for (const Fixture& f : documents()) {
        SCOPED_TRACE(f.name.toStdString());
        const QByteArray pdf = buildWeekPdfNow(f.report, f.format);
        const QString path = weekArtifacts() + u"/"_s + f.name + u".pdf"_s;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        file.close();

        const QString info = run(u"pdfinfo"_s, {path});
        EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+%1\\n"_s.arg(f.pages)))) << info.toStdString();
        const bool landscape = f.format.width > f.format.height;
        // pdfinfo rounds to whole points.
        EXPECT_TRUE(info.contains(landscape ? u"842 x 595 pts"_s : u"595 x 842 pts"_s)) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(u"Page rot:\\s+0"_s))) << info.toStdString();

        // Every font embedded, and only the bundled families.
        const QStringList fonts = run(u"pdffonts"_s, {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        EXPECT_FALSE(fonts.isEmpty());
        static const QRegularExpression bundled(u"NotoSans|Caveat|ArchivoBlack|Creepster|Griffy|PatrickHand"_s);
        QStringList names;
        for (const QString& line : fonts) {
            EXPECT_TRUE(line.contains(bundled)) << line.toStdString();
            const QStringList cols = line.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
            ASSERT_GE(cols.size(), 5);
            EXPECT_EQ(cols.at(cols.size() - 5), u"yes"_s) << line.toStdString();  // emb
            names << cols.first().section(u'+', -1);
        }
        // The classic theme's two hand faces, each by its own style: the lesson titles in the bold one.
        if (f.name == u"styled-classic"_s) {
            EXPECT_TRUE(names.contains(u"Caveat-Bold"_s)) << names.join(u' ').toStdString();
            EXPECT_TRUE(names.contains(u"Caveat-Regular"_s)) << names.join(u' ').toStdString();
        }

        const QString text = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        EXPECT_TRUE(text.contains(u"Oktober | November"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"KW 44 · 28. Oktober – 3. November 2024"_s));
        EXPECT_TRUE(text.contains(QRegularExpression(u"Mo\\.\\s*28\\.10\\."_s))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Notizen"_s));
        EXPECT_EQ(text.contains(u"Blatt 1/2"_s), f.pages == 2);
        EXPECT_EQ(text.contains(u"Blatt 2/2"_s), f.pages == 2);
        if (f.name == u"line-breaks"_s) {
            // Every line of the lesson and of the note on a row of its own, as on the week card.
            for (const QString& line : kLessonLines + kNoteLines) {
                if (!line.isEmpty()) {
                    EXPECT_EQ(rowsWith(text, line), 1) << line.toStdString() << "\n" << text.toStdString();
                }
            }
            // The text that does not fit ends in the cut mark on its last row.
            EXPECT_EQ(rowsWith(text, u"Zeile 1"_s), 1);
            EXPECT_EQ(rowsWith(text, u"Zeile 40"_s), 0);
            EXPECT_TRUE(text.contains(QRegularExpression(u"Zeile \\d+ [^\\n]*…"_s))) << text.toStdString();
        }
        if (f.name == u"holidays"_s) {
            EXPECT_TRUE(text.contains(u"Herbstferien"_s));
            EXPECT_TRUE(text.contains(u"Allerheiligen"_s));
        }

        // Looked at: PNGs beside the PDF. The page colour shows in a margin corner where it is printed.
        const QString png = weekArtifacts() + u"/"_s + f.name;
        run(u"pdftoppm"_s, {u"-r"_s, u"100"_s, u"-png"_s, path, png});
        const QImage page(png + u"-1.png"_s);
        ASSERT_FALSE(page.isNull());
        const QColor corner = page.pixelColor(page.width() - 3, page.height() / 2);
        if (f.paper) {
            const QColor expected = QColor::fromRgba(f.report.theme->page);
            EXPECT_NEAR(corner.red(), expected.red(), 12);
            EXPECT_NEAR(corner.green(), expected.green(), 12);
            EXPECT_NEAR(corner.blue(), expected.blue(), 12);
        } else {
            EXPECT_EQ(corner, QColor(Qt::white));
        }
    }
}

TEST(WeekPdfTools, BothLinesOfADayNoteLieWholeInTheNotesBox) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils fehlen (scripts/install-deps.sh)";
    const WeekReport report = lineBreaksWeek();
    const PdfPageFormat format = PdfPageFormat::a4().landscape();
    const week_pdf::WeekLayout layout = week_pdf::bestLayout(week_print::PrintStyle::of(report), format, {});
    ASSERT_EQ(layout.sheets.size(), 1);
    const QRectF box = *layout.sheets.first().columns.at(2).notes;
    const QString path = weekArtifacts() + u"/note.pdf"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildWeekPdfNow(report, format));
    file.close();
    // Looked at: note-1.png, 300 dpi.
    constexpr double kScale = 300.0 / 72;
    run(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-png"_s, path, weekArtifacts() + u"/note"_s});
    const QImage page(weekArtifacts() + u"/note-1.png"_s);
    ASSERT_FALSE(page.isNull());
    // The box without its rounded corners, in pixels; its fill is the colour at its right end, where no
    // text reaches.
    const int left = int(std::ceil((box.left() + 6) * kScale)), right = int((box.right() - 6) * kScale);
    const int top = int(std::ceil(box.top() * kScale)), edge = int(box.bottom() * kScale);
    const QColor fill = page.pixelColor(right, (top + edge) / 2);
    const auto inked = [&](int y) {
        for (int x = left; x <= right; ++x) {
            const QColor c = page.pixelColor(x, y);
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 90)
                return true;
        }
        return false;
    };
    // The lowest ink (the descenders of the second line) ends half a point above the box's edge, where the
    // box would clip it.
    int lowest = -1;
    for (int y = top; y < edge; ++y)
        if (inked(y)) lowest = y;
    ASSERT_GT(lowest, (top + edge) / 2) << "no second line";
    EXPECT_LT(lowest, edge - 0.5 * kScale) << "ink down to pixel row " << lowest << ", the box ends at " << edge;
}

TEST(WeekPdfTools, DocumentsStaySmall) {
    for (const Fixture& f : documents()) {
        EXPECT_LT(buildWeekPdfNow(f.report, f.format).size(), 1024 * 1024) << f.name.toStdString();
    }
}

TEST(WeekPdfTools, MissingPaperFailsTheBuild) {
    PlannerTheme broken = PlannerTheme::herbst();
    broken.key = u"gibt-es-nicht"_s;
    EXPECT_THROW(_Paper::load(broken), std::runtime_error);
    EXPECT_NO_THROW(_Paper::load(PlannerTheme::herbst()));
}
