/*
 * Makes the fonts for the printed documents and finds the text they cannot show. Fonts are built
 * without merging, so a missing glyph is not filled in by the system; fallbackRuns finds those
 * places and returns formats for a text layout. Glyph lookups are remembered in one cache for the
 * whole program, guarded by its mutex.
 */
#include "data/services/report/pdf_fonts.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRawFont>
#include <QTextCharFormat>

#include <cmath>
#include <memory>

namespace pdf_fonts {

QFont font(const QString& family, double size, bool bold) {
    QFont f(family);
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferNoShaping));
    // Unhinted glyphs keep their true widths at every size.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

QFont font(const FontFace& face, double size) {
    QFont f = font(face.family, size);
    // The style picks the face; the weight keeps the face's own, so nothing is emboldened on top of it.
    if (!face.style.isEmpty()) f.setStyleName(face.style);
    f.setWeight(QFont::Weight(face.weight));
    return f;
}

namespace {

// Which code points a family (at a weight) has glyphs for; the raw font is only touched under the lock.
struct Coverage {
    QRawFont raw;
    QHash<char32_t, bool> known;
};

struct CoverageCache {
    QMutex mutex;
    QHash<QString, std::shared_ptr<Coverage>> byFont;
};

CoverageCache& cache() {
    static CoverageCache c;
    return c;
}

// The caller must hold the cache's mutex. Misses are remembered as well, and a raw font that is
// not valid reports every character as missing, which sends the text to the fallback.
bool has(Coverage& coverage, char32_t cp) {
    const auto it = coverage.known.constFind(cp);
    if (it != coverage.known.constEnd()) return *it;
    const bool found = coverage.raw.isValid() && coverage.raw.supportsCharacter(cp);
    coverage.known.insert(cp, found);
    return found;
}

}  // namespace

QList<QTextLayout::FormatRange> fallbackRuns(const QString& text, const QFont& primary, const QFont& fallback) {
    QList<QTextLayout::FormatRange> runs;
    if (text.isEmpty()) return runs;
    CoverageCache& c = cache();
    QMutexLocker lock(&c.mutex);
    // Size is left out of the key because it does not change which glyphs exist.
    const QString key = primary.family() + QLatin1Char('/') + QString::number(primary.weight());
    std::shared_ptr<Coverage>& coverage = c.byFont[key];
    if (!coverage) {
        coverage = std::make_shared<Coverage>();
        QFont probe = primary;
        probe.setPixelSize(100);
        coverage->raw = QRawFont::fromFont(probe);
    }
    QTextCharFormat format;
    // All properties are taken from the fallback, so its size applies too, not the primary font's.
    format.setFont(fallback, QTextCharFormat::FontPropertiesAll);
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t cp = text.at(i).unicode();
        qsizetype units = 1;
        // A surrogate pair is one character but two units, and the layout counts in units.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        // Line breaks and other controls have no glyph in any font: they stay with their neighbours.
        const bool missing = cp >= 0x20 && cp != 0x7F && !has(*coverage, cp);
        if (missing) {
            // Neighbouring gaps are joined: in "aαβb" without Greek the result is one run at 1
            // with length 2.
            if (!runs.isEmpty() && runs.last().start + runs.last().length == int(i))
                runs.last().length += int(units);
            else
                runs.append({int(i), int(units), format});
        }
        i += units;
    }
    return runs;
}

const QPaintDevice* pointDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 / 0.0254 is 2834.6, rounded to 2835 dots per metre. The image is static, so the
        // pointer stays valid and callers must not delete it.
        const int dotsPerMetre = int(std::lround(72 / 0.0254));
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return &device;
}

}  // namespace pdf_fonts
