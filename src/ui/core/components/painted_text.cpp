/*
 * Builds one-line text layouts and keeps a scene-graph image node in step with the picture shown.
 * elidedLine() measures complete trial layouts made by unwrappedLine(), so the widths it compares
 * include the bold prefix. paintedTextNode() takes back the node and key of the previous call; the
 * two must stay together, as the key alone decides whether the texture is replaced.
 */
#include "ui/core/components/painted_text.h"

#include "ui/core/components/kept_textures.h"

#include <QQuickWindow>
#include <QSGImageNode>

using namespace Qt::StringLiterals;

QList<QTextLayout::FormatRange> boldPrefixFormat(int length) {
    if (length <= 0) return {};
    QTextLayout::FormatRange bold;
    bold.start = 0;
    bold.length = length;
    bold.format.setFontWeight(QFont::Bold);
    return {bold};
}

std::unique_ptr<QTextLayout> unwrappedLine(const QString& text, const QFont& font, int boldPrefix) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    layout->setFormats(boldPrefixFormat(std::min<int>(boldPrefix, int(text.size()))));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

std::unique_ptr<QTextLayout> elidedLine(const QString& text, const QFont& font, double width, int boldPrefix) {
    const auto make = [&](const QString& shown) { return unwrappedLine(shown, font, boldPrefix); };
    const auto fits = [&](const QTextLayout& l) { return l.lineCount() == 0 || l.lineAt(0).naturalTextWidth() <= width; };
    const auto cut = [&](qsizetype n) {
        // A cut between the two halves of a surrogate pair would leave half a character, so it
        // moves back by one.
        if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
        QString left = text.left(n);
        while (!left.isEmpty() && left.back().isSpace()) left.chop(1);
        return left + u"…"_s;
    };
    auto whole = make(text);
    if (fits(*whole)) return whole;
    // The fallback when not even one character fits beside the ellipsis; it is returned even if it
    // is itself wider than the width.
    std::unique_ptr<QTextLayout> best = make(u"…"_s);
    // Binary search for the longest fitting cut: of 10 characters it tries 5 first, then 7 if that
    // fits or 2 if not.
    qsizetype low = 1, high = text.size() - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        auto candidate = make(cut(mid));
        if (fits(*candidate)) {
            best = std::move(candidate);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return best;
}

QSGImageNode* paintedTextNode(QQuickWindow* window, QSGNode* old, const QImage& image, qint64& shownKey,
                              bool inAtlas) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (image.isNull() || !window) {
        delete node;
        shownKey = 0;
        return nullptr;
    }
    if (!node) {
        node = window->createImageNode();
        node->setFiltering(QSGTexture::Nearest);
        shownKey = 0;
    }
    if (image.cacheKey() != shownKey) {
        showKeptTexture(window, node, image, inAtlas);
        shownKey = image.cacheKey();
    }
    return node;
}
