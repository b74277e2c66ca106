/*
 * Turns a report into the fonts and colours it prints with, and estimates text widths and line
 * counts from glyph advances alone. PrintStyle::of first settles the drawn report, then asks
 * loadFace for each face, which serves it from one process-wide, locked cache or registers it.
 * Loading the regular text font also sets up the measuring font that advanceOf, _widthOf and
 * _wrappedLines share. Measuring therefore gives real widths only after the text fonts are loaded;
 * before that it falls back to half an em per UTF-16 unit.
 */
#include "data/services/report/week_print_style.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace week_print {

WeekReport drawnReport(const WeekReport& report) {
    if (report.style != WeekPrintStyle::clean) return report;
    return report.withPrintOptions(PlannerTheme::classic(), {});
}

// The result is 64 bits wide so that -1 stays apart from every 32-bit colour; in 32 bits it would
// equal opaque white, 0xFFFFFFFF.
qint64 printedPageColour(const WeekReport& drawn) {
    if (drawn.style == WeekPrintStyle::likeScreen || drawn.theme->isDark) return drawn.theme->page;
    return -1;
}

namespace {

const QString kRegular = QStringLiteral("assets/fonts/NotoSans-Regular.ttf");
const QString kBold = QStringLiteral("assets/fonts/NotoSans-Bold.ttf");

// The mutex guards the three other members. The measuring font is set once and not replaced, so
// advances stored from it stay valid.
struct FontCache {
    QMutex mutex;
    QHash<QString, pdf_fonts::FontFace> faces;  // asset -> its face
    std::shared_ptr<const QRawFont> measure;  // regular text font at 1 em = 1000 px
    QHash<char32_t, double> advances;
};

FontCache& cache() {
    static FontCache c;
    return c;
}

QByteArray readAsset(const QString& asset) {
    QFile file(QStringLiteral(":/") + asset);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Schrift nicht lesbar: " + asset.toStdString());
    return file.readAll();
}

// A font that fails to load throws before anything is stored, so a later call tries again.
pdf_fonts::FontFace loadFace(const QString& asset) {
    FontCache& c = cache();
    {
        QMutexLocker lock(&c.mutex);
        const auto it = c.faces.constFind(asset);
        if (it != c.faces.constEnd()) return *it;
    }
    const QByteArray bytes = readAsset(asset);
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) throw std::runtime_error("Schrift nicht lesbar: " + asset.toStdString());
    // The file's own style and weight, as the font database registered it.
    const QRawFont raw(bytes, 12);
    // If the raw font cannot read the bytes, the registered family is still used, with no style
    // name and normal weight.
    const pdf_fonts::FontFace face{families.first(), raw.isValid() ? raw.styleName() : QString(),
                                   raw.isValid() ? raw.weight() : int(QFont::Normal)};
    QMutexLocker lock(&c.mutex);
    c.faces.insert(asset, face);
    // At 1000 pixels per em, an advance of 560 is 0.56 em.
    if (asset == kRegular && !c.measure) c.measure = std::make_shared<const QRawFont>(bytes, 1000);
    return face;
}

QString loadFamily(const QString& asset) { return loadFace(asset).family; }

double advanceOf(char32_t codePoint) {
    FontCache& c = cache();
    QMutexLocker lock(&c.mutex);
    // This estimate is not stored, so the same character gets its real advance once the font is
    // there.
    if (!c.measure) return 0.5;
    const auto it = c.advances.constFind(codePoint);
    if (it != c.advances.constEnd()) return *it;
    double em = 0.5;
    char16_t units[2];
    const bool pair = QChar::requiresSurrogates(codePoint);
    if (pair) {
        units[0] = QChar::highSurrogate(codePoint);
        units[1] = QChar::lowSurrogate(codePoint);
    } else {
        units[0] = char16_t(codePoint);
    }
    quint32 glyph = 0;
    int count = 1;
    // Glyph 0 is the font's missing-glyph entry, so such a character keeps the half em.
    if (c.measure->glyphIndexesForChars(reinterpret_cast<const QChar*>(units), pair ? 2 : 1, &glyph, &count) &&
        count >= 1 && glyph != 0) {
        const QList<QPointF> adv = c.measure->advancesForGlyphIndexes(QList<quint32>{glyph});
        if (!adv.isEmpty()) em = adv.first().x() / 1000.0;
    }
    c.advances.insert(codePoint, em);
    return em;
}

}  // namespace

QString PrintFonts::family(const QString& asset) { return loadFamily(asset); }

pdf_fonts::FontFace PrintFonts::face(const QString& asset) { return loadFace(asset); }

void PrintFonts::loadText() {
    // This call also sets up the measuring font, so PrintStyle::of, which asks for the text
    // family, leaves measuring ready.
    loadFamily(kRegular);
    loadFamily(kBold);
}

QString PrintFonts::text() {
    loadText();
    return loadFamily(kRegular);
}

PrintStyle PrintStyle::of(const WeekReport& report) {
    PrintStyle s;
    s.report = drawnReport(report);
    s.theme = s.report.theme;
    s.clean = s.report.style == WeekPrintStyle::clean;
    s.printedPage = printedPageColour(s.report);
    s.textFamily = PrintFonts::text();
    s.accentFace = PrintFonts::face(s.theme->accentFontAsset);
    s.accentBoldFace = PrintFonts::face(s.theme->accentBoldAsset);
    s.displayFace = s.theme->displayFontAsset ? PrintFonts::face(*s.theme->displayFontAsset) : s.accentFace;
    return s;
}

double _accentSize(const PlannerTheme& theme, double nominal) {
    // The size only ever shrinks: a scale of 0.92 turns 10 into 8, while 1.15 or more leaves 10.
    return nominal * std::min(theme.accentScale / 1.15, 1.0);
}

double PrintStyle::accentSize(double nominal) const { return _accentSize(*theme, nominal); }

double _widthOf(const QString& text) {
    {
        // The lock ends with this block, because advanceOf takes the same non-recursive mutex and
        // would otherwise deadlock.
        FontCache& c = cache();
        QMutexLocker lock(&c.mutex);
        if (!c.measure) return 0.5 * double(text.size());
    }
    double em = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        }
        em += advanceOf(cp);
    }
    return em;
}

// Fills lines greedily. At width 100, words of 60 and 50 need two lines, as 60 plus a space plus
// 50 does not fit.
int _wrappedLines(const QString& text, double width) {
    // Besides being meaningless, a width of zero would keep the loop for overlong words from
    // ending.
    if (width <= 0) return 1;
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // The pair comes first so that "\r\n" counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const double spaceWidth = _widthOf(QStringLiteral(" ")) * 7.5;
    // Each line of the text starts a line of its own, an empty one too; blank lines at the end show
    // nothing and take no room.
    QStringList paragraphs = text.split(lineBreak);
    while (paragraphs.size() > 1 && paragraphs.last().trimmed().isEmpty()) paragraphs.removeLast();
    int lines = 0;
    for (const QString& paragraph : paragraphs) {
        ++lines;
        double x = 0;
        for (const QString& word : paragraph.split(space, Qt::SkipEmptyParts)) {
            const double w = _widthOf(word) * 7.5;
            const double candidate = x > 0 ? x + spaceWidth + w : w;
            if (candidate > width) {
                if (x > 0) ++lines;
                x = w;
                // A word wider than the line is broken across lines: 250 at width 100 adds two
                // lines and leaves 50 on the last, where the next word continues.
                while (x > width) {
                    ++lines;
                    x -= width;
                }
            } else {
                x = candidate;
            }
        }
    }
    return lines;
}

}  // namespace week_print
