// The sequence PDF checked with poppler's tools, as a reader outside this program sees it.

#include "data/services/report/sequence_pdf.h"

#include "pdf_tools.h"
#include "sequence_document_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace sequence_fixture;
using namespace Qt::StringLiterals;
using pdf_tools::haveTools;
using pdf_tools::run;

namespace {

QString sequenceArtifacts() { return pdf_tools::artifacts(u"sequence-pdf"_s); }

QString written(const QString& name, const QByteArray& pdf) {
    const QString path = sequenceArtifacts() + u"/"_s + name + u".pdf"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(pdf);
    return path;
}

}  // namespace

// Five A4 pages: their count and size, the fonts, the texts; page images to look at.
TEST(SequencePdfTools, PagesFontsAndTexts) {
    if (!haveTools()) GTEST_SKIP() << "poppler-utils fehlen (scripts/install-deps.sh)";
    SequenceDocument doc = sample(8);  // twelve lessons
    doc.title = u"Wir schreiben Geschichten – Ω und α"_s;  // letters the hand font lacks
    // The lessons after the fourth with their content alone; the first with a long paragraph, as long as it
    // takes to fill five pages, so one crosses a page break.
    for (DocumentSection& section : doc.sections)
        for (DocumentLesson& l : section.lessons)
            if (l.number > 4) {
                l.homework = l.differentiation = l.observation = l.terms = l.warmUp = l.psy = l.notebookEntry = QString();
                l.material.clear();
            }
    const PdfPageFormat a4 = PdfPageFormat::a4();
    const QString firstContent = doc.sections.first().lessons.first().content;
    int pages = 0;
    for (int chars = 0; chars < 20000 && pages < 5; chars += 400) {
        doc.sections.first().lessons.first().content = firstContent + u"\n"_s + prose(chars);
        pages = int(sequencePdf(doc, allFields(), a4).pages.size());
    }
    ASSERT_EQ(pages, 5);
    const QString path = written(u"sequence"_s, buildSequencePdfNow(doc, allFields(), a4));
    ASSERT_FALSE(path.isEmpty());

    const QString info = run(u"pdfinfo"_s, {path});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+5\\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(u"595 x 842 pts"_s)) << info.toStdString();  // pdfinfo rounds to whole points
    EXPECT_TRUE(info.contains(QRegularExpression(u"Page rot:\\s+0"_s))) << info.toStdString();

    // Only Noto Sans Regular and Bold and Caveat, each embedded.
    const QStringList fonts = run(u"pdffonts"_s, {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QStringList names;
    for (const QString& line : fonts) {
        const QStringList cols = line.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 5);
        EXPECT_EQ(cols.at(cols.size() - 5), u"yes"_s) << line.toStdString();  // emb
        names << cols.first().section(u'+', -1);
    }
    names.removeDuplicates();
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Caveat-Regular"_s, u"NotoSans-Bold"_s, u"NotoSans-Regular"_s}));

    const QString text = run(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    for (const QString& want : {u"Stufe 3 · Deutsch · Texte verfassen"_s, u"12 Stunden"_s, u"INHALT"_s,
                                u"• Arbeitsblatt Cluster"_s, u"Seite 2/5"_s, u"Seite 5/5"_s, u"Ω und α"_s})
        EXPECT_TRUE(text.contains(want)) << want.toStdString();
    EXPECT_FALSE(text.contains(u"Seite 6/"_s));

    // Looked at: PNGs beside the PDF. Outside the margins the pages stay white.
    run(u"pdftoppm"_s, {u"-r"_s, u"100"_s, u"-png"_s, path, sequenceArtifacts() + u"/sequence"_s});
    for (int n = 1; n <= 5; ++n) {
        const QImage page(sequenceArtifacts() + u"/sequence-%1.png"_s.arg(n));
        ASSERT_FALSE(page.isNull()) << n;
        const int right = int(page.width() * (1 - 40.0 / 595));
        for (int y = 0; y < page.height(); y += 4) ASSERT_EQ(page.pixelColor(right, y), QColor(Qt::white)) << n << " " << y;
    }
}
