// The printed sequence laid out, checked on its pieces before anything is painted.

#include "data/services/report/sequence_pdf.h"

#include "data/services/report/pdf_fonts.h"
#include "pdf_tools.h"
#include "sequence_document_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace sequence_pdf;
using namespace sequence_fixture;
using namespace Qt::StringLiterals;

namespace {

const PdfPageFormat kA4 = PdfPageFormat::a4();

// Every text line of the layout, page by page, in drawing order.
QStringList textsOf(const Page& page) {
    QStringList out;
    for (const Piece& p : page.pieces)
        if (p.kind == Piece::text) out << p.line;
    return out;
}

QStringList allTexts(const SequenceLayout& layout) {
    QStringList out;
    for (const Page& page : layout.pages) out << textsOf(page);
    return out;
}

const Piece* find(const SequenceLayout& layout, const QString& text, int* pageOut = nullptr) {
    for (int n = 0; n < layout.pages.size(); ++n)
        for (const Piece& p : layout.pages[n].pieces)
            if (p.kind == Piece::text && p.line.trimmed() == text) {
                if (pageOut) *pageOut = n;
                return &p;
            }
    return nullptr;
}

SequenceDocument withLessons(int count) {
    SequenceDocument doc;
    doc.title = u"Zählen"_s;
    DocumentSection section;
    for (int i = 0; i < count; ++i) {
        DocumentLesson l;
        l.number = i + 1;
        l.title = u"Stunde %1"_s.arg(i + 1);
        section.lessons.append(l);
    }
    doc.sections = {section};
    return doc;
}

// One lesson with only its content filled.
SequenceDocument oneLesson(const QString& content, std::optional<QString> week = u"KW 38"_s, const QString& title = u"Brüche"_s) {
    SequenceDocument doc;
    doc.title = u"Brüche"_s;
    DocumentLesson l;
    l.number = 1;
    l.title = title;
    l.content = content;
    l.weekLabel = std::move(week);
    doc.sections = {DocumentSection{std::nullopt, {l}}};
    return doc;
}

}  // namespace

TEST(SequencePdfLayout, HeadingContextAndCount) {
    struct Case {
        std::optional<int> stufe;
        QString subject, area;
        int lessons;
        QString context, count;
    };
    const Case cases[] = {
        {3, u"Deutsch"_s, u"Texte verfassen"_s, 1, u"Stufe 3 · Deutsch · Texte verfassen"_s, u"1 Stunde"_s},
        {std::nullopt, u"Deutsch"_s, u"Texte verfassen"_s, 0, u"Deutsch · Texte verfassen"_s, u"0 Stunden"_s},
        {7, QString(), u"Lesen"_s, 12, u"Stufe 7 · Lesen"_s, u"12 Stunden"_s},
        {std::nullopt, QString(), QString(), 2, QString(), u"2 Stunden"_s},
    };
    for (const Case& c : cases) {
        SequenceDocument doc = withLessons(c.lessons);
        doc.subjectStufe = c.stufe;
        doc.subjectTitle = c.subject;
        doc.areaTitle = c.area;
        EXPECT_EQ(contextLine(doc), c.context);
        const QStringList texts = textsOf(sequencePdf(doc, allFields(), kA4).pages.first());
        // Context line (only when there is one), title, count.
        const QStringList head = c.context.isEmpty() ? QStringList{u"Zählen"_s, c.count}
                                                     : QStringList{c.context, u"Zählen"_s, c.count};
        EXPECT_EQ(texts.mid(0, head.size()), head) << c.count.toStdString();
    }
}

TEST(SequencePdfLayout, AccentOnNumbersUnitTitlesAndBar) {
    for (std::optional<qint64> colour : {std::optional<qint64>(), std::optional<qint64>(0x80E53935)}) {
        SequenceDocument doc = sample();
        doc.color = colour;
        const quint32 accent = colour ? quint32(*colour) : 0xFF455E91u;
        EXPECT_EQ(accentOf(doc), accent);
        const SequenceLayout layout = sequencePdf(doc, allFields(), kA4);
        const Piece* number = find(layout, u"1"_s);
        const Piece* unit = find(layout, u"Ideen sammeln"_s);
        ASSERT_TRUE(number && unit);
        EXPECT_EQ(number->colour, accent);
        EXPECT_EQ(number->face, Face::bold);
        EXPECT_EQ(unit->colour, accent);
        EXPECT_EQ(unit->face, Face::hand);
        EXPECT_DOUBLE_EQ(unit->size, 19);
        const Piece& bar = *std::find_if(layout.pages[0].pieces.begin(), layout.pages[0].pieces.end(),
                                         [](const Piece& p) { return p.kind == Piece::bar; });
        EXPECT_EQ(bar.colour, accent);
        EXPECT_EQ(bar.rect.size(), QSizeF(140, 2));
        EXPECT_EQ(find(layout, u"Wir schreiben Geschichten"_s)->face, Face::hand);
    }
}

TEST(SequencePdfLayout, FieldsFollowTheSwitches) {
    const SequenceDocument doc = sample();
    // All off: each lesson keeps its head (number, title, week label) and nothing else.
    const QStringList heads = allTexts(sequencePdf(doc, noFields(), kA4));
    EXPECT_FALSE(heads.contains(u"INHALT"_s));
    EXPECT_TRUE(heads.contains(u"Schreibkonferenz"_s));
    EXPECT_TRUE(heads.contains(u"–"_s));  // the lesson without title
    EXPECT_FALSE(std::any_of(heads.begin(), heads.end(), [](const QString& t) { return t.startsWith(u"• "_s); }));

    // All on: the labels in capitals, in print order, indented under the title; the three materials as
    // three bullet lines.
    const SequenceLayout all = sequencePdf(doc, allFields(), kA4);
    const QStringList texts = allTexts(all);
    const int first = int(texts.indexOf(u"Was ist eine Geschichte?"_s));
    ASSERT_GE(first, 0);
    QStringList labels;
    for (int i = first; i < texts.size() && texts[i] != u"2"_s; ++i)
        if (texts[i] == texts[i].toUpper() && texts[i].size() > 4 && !texts[i].contains(u' ')) labels << texts[i];
    EXPECT_EQ(labels, (QStringList{u"INHALT"_s, u"HEFTEINTRAG"_s, u"HAUSAUFGABE"_s, u"MATERIAL"_s, u"DIFFERENZIERUNG"_s,
                                   u"FACHBEGRIFFE"_s, u"AUFWÄRMÜBUNG"_s, u"PSYCHOMOTORIK"_s, u"SCHÜLERBEOBACHTUNG"_s}));
    const int material = int(texts.indexOf(u"MATERIAL"_s, first));
    EXPECT_EQ(texts.mid(material + 1, 4), (QStringList{u"• Arbeitsblatt Cluster"_s, u"• Bildkarten"_s, u"• Wortspeicher"_s,
                                                       u"DIFFERENZIERUNG"_s}));
    const Piece* label = find(all, u"INHALT"_s);
    const Piece* title = find(all, u"Was ist eine Geschichte?"_s);
    EXPECT_DOUBLE_EQ(label->rect.left(), kMarginLeft + kIndent);
    EXPECT_DOUBLE_EQ(title->rect.left(), kMarginLeft + kIndent);
    EXPECT_EQ(label->colour, kLightGrey);
    EXPECT_DOUBLE_EQ(label->size, 7);
    const QFont labelFont = all.paragraphs[std::size_t(label->paragraph)]->font();
    EXPECT_EQ(labelFont.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_NEAR(labelFont.letterSpacing(), 0.6, 0.01);  // QFont keeps it in 1/64
}

TEST(SequencePdfLayout, HeadRowAlignsAtTheBottomAndAWeeklessLessonHasNoLabel) {
    const SequenceLayout layout = sequencePdf(sample(), noFields(), kA4);
    const Piece* number = find(layout, u"1"_s);
    const Piece* title = find(layout, u"Was ist eine Geschichte?"_s);
    const Piece* week = find(layout, u"KW 38"_s);
    ASSERT_TRUE(number && title && week);
    EXPECT_NEAR(number->rect.bottom(), title->rect.bottom(), 0.01);
    EXPECT_NEAR(week->rect.bottom(), title->rect.bottom(), 0.01);
    EXPECT_NEAR(week->rect.right(), kMarginLeft + (kA4.width - kMarginLeft - kMarginRight), 0.01);
    EXPECT_DOUBLE_EQ(number->rect.left(), kMarginLeft);
    // The rule 3 below the row, 1 high, across the width.
    const auto rule = std::find_if(layout.pages[0].pieces.begin(), layout.pages[0].pieces.end(), [&](const Piece& p) {
        return p.kind == Piece::bar && p.colour == kRule && p.rect.top() > title->rect.top();
    });
    ASSERT_NE(rule, layout.pages[0].pieces.end());
    EXPECT_NEAR(rule->rect.top(), title->rect.bottom() + 3, 0.01);
    EXPECT_DOUBLE_EQ(rule->rect.height(), 1);

    // Lesson 4 has no title and no week: "–" beside its number and nothing at the right of its row.
    int page = 0;
    const Piece* untitled = find(layout, u"–"_s, &page);
    ASSERT_TRUE(untitled);
    for (const Piece& p : layout.pages[page].pieces) {
        if (p.kind != Piece::text || std::abs(p.rect.bottom() - untitled->rect.bottom()) > 0.01) continue;
        EXPECT_TRUE(p.line == u"–"_s || p.line == u"4"_s) << p.line.toStdString();
    }
}

TEST(SequencePdfLayout, LinesKeepTheirHeightAndBreaksOfEveryKind) {
    // An empty line between two paragraphs keeps a line's height.
    const SequenceLayout gap = sequencePdf(oneLesson(u"Oben\n\nUnten"_s), allFields(), kA4);
    const Piece* top = find(gap, u"Oben"_s);
    const Piece* bottom = find(gap, u"Unten"_s);
    ASSERT_TRUE(top && bottom);
    const double pitch = top->rect.height() + 1;
    EXPECT_NEAR(bottom->rect.top() - top->rect.top(), 2 * pitch, 0.01);

    // CR LF and a lone CR: line breaks, never a character of a line.
    SequenceDocument doc = oneLesson(u"Eins\r\nZwei\rDrei"_s);
    doc.sections.first().unit = DocumentUnit{u"Einheit"_s, u"Notiz A\r\nNotiz B"_s};
    const QStringList texts = allTexts(sequencePdf(doc, allFields(), kA4));
    for (const QString& line : {u"Eins"_s, u"Zwei"_s, u"Drei"_s, u"Notiz A"_s, u"Notiz B"_s})
        EXPECT_TRUE(texts.contains(line)) << line.toStdString();
    for (const QString& t : texts) EXPECT_FALSE(t.contains(u'\r')) << t.toStdString();
}

TEST(SequencePdfLayout, ALongParagraphBreaksBetweenItsLinesAndStaysInside) {
    // 5,000 characters in one paragraph, then a word wider than the column.
    const QString word(400, u'x');
    const SequenceLayout layout = sequencePdf(oneLesson(prose(5000) + u"\n"_s + word), allFields(), kA4);
    ASSERT_GE(layout.pages.size(), 2);
    int continued = 0;
    for (int n = 0; n < layout.pages.size(); ++n) {
        const QStringList texts = textsOf(layout.pages[n]);
        // Every page ends with the title and its number.
        EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{u"Brüche"_s, u"Seite %1/%2"_s.arg(n + 1).arg(layout.pages.size())}));
        for (const Piece& p : layout.pages[n].pieces) {
            EXPECT_GE(p.rect.left(), kMarginLeft - 0.01);
            EXPECT_LE(p.rect.right(), kA4.width - kMarginRight + 0.01) << p.line.toStdString();
            EXPECT_GE(p.rect.top(), kMarginTop - 0.01);
            EXPECT_LE(p.rect.bottom(), kA4.height - kMarginBottom + 0.01);
        }
        // The flowing lines end 12 above the footer.
        const Piece& footer = layout.pages[n].pieces.last();
        for (qsizetype i = 0; i + 2 < layout.pages[n].pieces.size(); ++i)
            EXPECT_LE(layout.pages[n].pieces[i].rect.bottom(), footer.rect.top() - kFooterGap + 0.01);
        if (n > 0 && layout.pages[n].pieces.first().paragraph == layout.pages[n - 1].pieces[layout.pages[n - 1].pieces.size() - 3].paragraph)
            ++continued;
    }
    EXPECT_GE(continued, 1);  // the paragraph goes on across a page break
    // The wide word wraps inside the column, in pieces of x.
    int xLines = 0;
    for (const QString& t : allTexts(layout)) xLines += t.startsWith(u"xxxx"_s) ? 1 : 0;
    EXPECT_GE(xLines, 2);
}

// Lessons that print only their heads (every switch off, or every field empty) fill each page as far as it
// goes: a head without blocks is kept with nothing, so a run of them does not move to the next page as one.
// Checked on the layout and, page by page, in the printed text.
TEST(SequencePdfLayout, HeadsWithoutBlocksFillEveryPage) {
    const auto lessons = [](int count, bool filled) {
        SequenceDocument doc = withLessons(count);
        if (filled)
            for (DocumentLesson& l : doc.sections.first().lessons) {
                const int number = l.number;
                l = fullLesson(l.title, std::nullopt);
                l.number = number;
            }
        return doc;
    };
    // The lessons of each page by their numbers, and how far the flow reaches down each page.
    struct Pages {
        QList<QList<int>> numbers;
        QList<double> bottoms;
        double pitch = 0;  // from one head's rule to the next one's
    };
    const auto pagesOf = [](const SequenceLayout& layout) {
        Pages out;
        for (const Page& page : layout.pages) {
            QList<int> numbers;
            QList<double> rules;
            for (const Piece& p : page.pieces) {
                if (p.kind == Piece::bar && p.colour == kRule) rules << p.rect.bottom();
                if (p.kind == Piece::text && p.line.startsWith(u"Stunde "_s)) numbers << p.line.mid(7).toInt();
            }
            if (rules.size() >= 2) out.pitch = rules[1] - rules[0];
            out.numbers << numbers;
            out.bottoms << (rules.isEmpty() ? 0.0 : rules.last());
        }
        return out;
    };
    struct Case {
        const char* what;
        int lessons;
        bool filled;  // every field filled, every switch off; otherwise every field empty, every switch on
        int pages;
    };
    // How many heads page 1 holds below the heading: the 30 lessons show it.
    const Pages thirty = pagesOf(sequencePdf(lessons(30, false), allFields(), kA4));
    ASSERT_EQ(thirty.numbers.size(), 2);
    const int first = int(thirty.numbers[0].size());
    ASSERT_GT(first, 10);
    const Case cases[] = {
        {"as many as page 1 holds, fields empty", first, false, 1},
        {"as many as page 1 holds, switches off", first, true, 1},
        {"22, fields empty", 22, false, 2},
        {"22, switches off", 22, true, 2},
        {"30, fields empty", 30, false, 2},
        {"30, switches off", 30, true, 2},
        {"one more than page 1 holds", first + 1, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SequenceDocument doc = lessons(c.lessons, c.filled);
        const DocumentFields fields = c.filled ? noFields() : allFields();
        const SequenceLayout layout = sequencePdf(doc, fields, kA4);
        const Pages pages = pagesOf(layout);
        ASSERT_EQ(pages.numbers.size(), c.pages);
        // Every lesson once, in order; page 1 holds as many as fit below the heading.
        QList<int> all;
        for (const QList<int>& numbers : pages.numbers) all << numbers;
        QList<int> expected;
        for (int n = 1; n <= c.lessons; ++n) expected << n;
        EXPECT_EQ(all, expected);
        EXPECT_EQ(pages.numbers[0].size(), std::min(c.lessons, first));
        // A page ends when the next head does not fit below its last one.
        for (int n = 0; n + 1 < pages.numbers.size(); ++n)
            EXPECT_GT(pages.bottoms[n] + pages.pitch, layout.content.bottom()) << "page " << n + 1;

        if (!pdf_tools::haveTools()) continue;
        const QString path = pdf_tools::artifacts(u"sequence-pdf"_s) + u"/heads-%1-%2.pdf"_s.arg(c.lessons).arg(c.filled);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buildSequencePdfNow(doc, fields, kA4));
        file.close();
        static const QRegularExpression title(u"\\bStunde (\\d+)\\b"_s);
        for (int n = 0; n < pages.numbers.size(); ++n) {
            const QString text = pdf_tools::run(u"pdftotext"_s, {u"-f"_s, QString::number(n + 1), u"-l"_s,
                                                                 QString::number(n + 1), path, u"-"_s});
            QList<int> printed;
            for (auto it = title.globalMatch(text); it.hasNext();) printed << it.next().captured(1).toInt();
            EXPECT_EQ(printed, pages.numbers[n]) << "printed page " << n + 1;
            EXPECT_TRUE(text.contains(u"Seite %1/%2"_s.arg(n + 1).arg(pages.numbers.size())));
        }
    }
}

TEST(SequencePdfLayout, APageTooSmallFailsWithAMessage) {
    PdfPageFormat label;
    label.width = 60;
    label.height = 40;
    try {
        sequencePdf(sample(), allFields(), label);
        FAIL() << "laid out on a 60 x 40 page";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Das Papierformat ist zu klein für dieses Dokument."_s);
    }
    // A wide but low page fails the same way; the future carries the message.
    PdfPageFormat strip = kA4;
    strip.height = 120;
    EXPECT_THROW(sequencePdf(sample(), allFields(), strip), std::runtime_error);
    QFuture<QByteArray> future = buildSequencePdf(sample(), allFields(), strip);
    EXPECT_THROW(future.waitForFinished(), std::runtime_error);
}

TEST(SequencePdfLayout, ALongTitleIsCutInTheFooter) {
    SequenceDocument doc = sample();
    doc.title = prose(300);
    const SequenceLayout layout = sequencePdf(doc, allFields(), kA4);
    const QList<Piece>& pieces = layout.pages.first().pieces;
    const Piece& title = pieces[pieces.size() - 2];
    const Piece& number = pieces.last();
    EXPECT_TRUE(title.line.endsWith(u"…"_s)) << title.line.toStdString();
    EXPECT_LT(title.rect.right(), number.rect.left());
    EXPECT_NEAR(title.rect.center().y(), number.rect.center().y(), 0.01);
    // In the heading the whole title wraps over several lines.
    EXPECT_GE(textsOf(layout.pages.first()).indexOf(u"5 Stunden"_s) - 1, 2);
}

TEST(SequencePdfLayout, PagesTakeTheFormatsSizeWithTheDocumentsMargins) {
    PdfPageFormat letter;
    letter.width = 612;
    letter.height = 792;
    letter.marginLeft = letter.marginRight = 18;
    const PdfPageFormat formats[] = {kA4, kA4.landscape(), letter};
    for (const PdfPageFormat& f : formats) {
        const SequenceLayout layout = sequencePdf(sample(6), allFields(), f);
        EXPECT_EQ(layout.format, f);
        EXPECT_DOUBLE_EQ(layout.content.left(), 48);
        EXPECT_DOUBLE_EQ(layout.content.top(), 44);
        EXPECT_DOUBLE_EQ(layout.content.width(), f.width - 96);
        const Piece& number = layout.pages.first().pieces.last();
        EXPECT_NEAR(number.rect.right(), f.width - 48, 0.01);
        EXPECT_LE(number.rect.bottom(), f.height - 36 + 0.01);
        EXPECT_GT(number.rect.bottom(), f.height - 36 - 2);
    }
    // The landscape page holds less per page, so it needs more of them.
    EXPECT_GT(sequencePdf(sample(6), allFields(), kA4.landscape()).pages.size(),
              sequencePdf(sample(6), allFields(), kA4).pages.size());
}

TEST(SequencePdfLayout, HandLetteringFallsBackForGlyphsItLacks) {
    SequenceDocument doc = sample();
    doc.title = u"Winkel α und β"_s;
    const SequenceLayout layout = sequencePdf(doc, allFields(), kA4);
    const Piece* title = find(layout, u"Winkel α und β"_s);
    ASSERT_TRUE(title);
    const QList<QTextLayout::FormatRange> runs = layout.paragraphs[std::size_t(title->paragraph)]->formats();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].start, 7);
    EXPECT_EQ(runs[0].length, 1);
    EXPECT_EQ(runs[1].start, 13);
    EXPECT_EQ(runs[0].format.font().family(), u"Noto Sans"_s);
    // Latin text needs no fallback.
    const Piece* unit = find(layout, u"Ideen sammeln"_s);
    EXPECT_TRUE(layout.paragraphs[std::size_t(unit->paragraph)]->formats().isEmpty());
}
