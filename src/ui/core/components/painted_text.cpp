#include "ui/core/components/painted_text.h"

#include "platform/text/elided_line.h"
#include "ui/core/components/kept_textures.h"

#include <QQuickWindow>
#include <QSGImageNode>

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
    auto whole = unwrappedLine(text, font, boldPrefix);
    if (whole->lineCount() == 0 || whole->lineAt(0).naturalTextWidth() <= width) return whole;
    return text::cutWithEllipsis(text, width, [&](const QString& shown) { return unwrappedLine(shown, font, boldPrefix); });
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
