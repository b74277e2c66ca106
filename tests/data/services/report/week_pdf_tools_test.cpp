// The week PDF checked with poppler's tools, as a reader outside this program sees it.

#include "data/services/report/week_pdf.h"

#include "week_report_fixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace week_fixture;
using namespace Qt::StringLiterals;

namespace {

QString artifacts() {
    const QString dir = qEnvironmentVariable("MIRVO_TEST_ARTIFACTS", QDir::tempPath()) + u"/week-pdf"_s;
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

struct Fixture {
    QString name;
    WeekReport report;
    PdfPageFormat format = PdfPageFormat::a4().landscape();
    int pages = 1;
    bool paper = false;  // the page colour is printed
};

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
    return out;
}

}  // namespace

TEST(WeekPdfTools, PagesFontsAndTexts) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils fehlen (scripts/install-deps.sh)";
    for (const Fixture& f : documents()) {
        SCOPED_TRACE(f.name.toStdString());
        const QByteArray pdf = buildWeekPdfNow(f.report, f.format);
        const QString path = artifacts() + u"/"_s + f.name + u".pdf"_s;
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
        for (const QString& line : fonts) {
            EXPECT_TRUE(line.contains(bundled)) << line.toStdString();
            const QStringList cols = line.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
            ASSERT_GE(cols.size(), 5);
            EXPECT_EQ(cols.at(cols.size() - 5), u"yes"_s) << line.toStdString();  // emb
        }

        const QString text = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
        EXPECT_TRUE(text.contains(u"Oktober | November"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"KW 44 · 28. Oktober – 3. November 2024"_s));
        EXPECT_TRUE(text.contains(QRegularExpression(u"Mo\\.\\s*28\\.10\\."_s))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"Notizen"_s));
        EXPECT_EQ(text.contains(u"Blatt 1/2"_s), f.pages == 2);
        EXPECT_EQ(text.contains(u"Blatt 2/2"_s), f.pages == 2);
        if (f.name == u"holidays"_s) {
            EXPECT_TRUE(text.contains(u"Herbstferien"_s));
            EXPECT_TRUE(text.contains(u"Allerheiligen"_s));
        }

        // Looked at: PNGs beside the PDF. The page colour shows in a margin corner where it is printed.
        const QString png = artifacts() + u"/"_s + f.name;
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
