#include "ui/features/lessons/view_models/contents_line_face.h"

#include "ui/core/components/paint_image.h"
#include "ui/core/components/text_fit.h"
#include "ui/core/components/painted_text.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGTextureMaterial>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

using Mark = ContentsLineFace::Mark;

// Logical size of each mark's texture.
QSizeF markSize(Mark mark) {
    switch (mark) {
    case Mark::leaderDot: return {6, 4};  // one dot of the leader; the quad repeats it every 6
    case Mark::check: return {20, 16};
    case Mark::menu: return {6, 18};
    case Mark::handle: return {10, 16};
    }
    return {};
}

// The textures a window's lines share, by mark, colour and pixel ratio. They go with the window's scene graph.
struct SharedTextures {
    QMutex mutex;
    QHash<QQuickWindow*, QHash<QString, QSGTexture*>> byWindow;

    QSGTexture* get(QQuickWindow* window, Mark mark, const QColor& color) {
        const double dpr = window->effectiveDevicePixelRatio();
        const QString key = QString::number(int(mark)) + color.name(QColor::HexArgb) + QString::number(dpr);
        QMutexLocker lock(&mutex);
        auto found = byWindow.find(window);
        if (found == byWindow.end()) {
            found = byWindow.insert(window, {});
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [this, window] { drop(window); },
                             Qt::DirectConnection);
            // Gone without an invalidated scene graph: nothing left to release them on; forget them.
            QObject::connect(window, &QObject::destroyed, window, [this, window] {
                QMutexLocker lock(&mutex);
                byWindow.remove(window);
            }, Qt::DirectConnection);
        }
        if (QSGTexture* t = found->value(key)) return t;
        QSGTexture* t = window->createTextureFromImage(ContentsLineFace::markImage(mark, color, dpr));
        found->insert(key, t);
        return t;
    }
    void drop(QQuickWindow* window) {
        QMutexLocker lock(&mutex);
        qDeleteAll(byWindow.take(window));
    }
};

SharedTextures& sharedTextures() {
    static SharedTextures textures;
    return textures;
}

// A textured quad; `repeats` times the texture across its width (the leader), once otherwise.
QSGGeometryNode* quadNode(QSGNode* old, QSGTexture* texture, const QRectF& rect, double repeats) {
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        node->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4));
        auto* material = new QSGTextureMaterial;
        material->setFiltering(QSGTexture::Linear);
        material->setHorizontalWrapMode(QSGTexture::Repeat);
        node->setMaterial(material);
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    }
    auto* material = static_cast<QSGTextureMaterial*>(node->material());
    if (material->texture() != texture) {
        material->setTexture(texture);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    QSGGeometry::updateTexturedRectGeometry(node->geometry(), rect, QRectF(0, 0, repeats, 1));
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}


double lineHeightOf(const QFont& font) {
    const QFontMetricsF fm(font);
    return fm.ascent() + fm.descent() + std::max(0.0, fm.leading());
}

// Draws one line of text with its top left at `at`.
void drawLine(QPainter& p, const QString& text, const QFont& font, const QColor& color, QPointF at) {
    if (text.isEmpty()) return;
    QTextLayout layout(text, font);
    layout.setTextOption(textLayoutOption(QTextOption::NoWrap));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    p.setPen(color);
    layout.draw(&p, at);
}

// An image of `width` and `height`, ready to be painted at the pixel ratio.
QImage blankImage(double width, double height, double dpr) {
    if (width <= 0 || height <= 0) return {};
    return transparentImage(QSizeF(width, height), dpr);
}

// The rows of a line its texts cover, widened to whole device pixels so the texts land on the same pixels
// as in an image of the full line. The images hold only these rows: a long sheet's texts then stay in the
// scene graph's atlas and draw in a few batches, instead of a texture and a draw call per line.
struct Band {
    double top = 1e9, bottom = -1e9;
    void add(double y, double height) {
        top = std::min(top, y);
        bottom = std::max(bottom, y + height);
    }
    // Two pixels more on each side for marks above the ascent and antialiasing; snapped to device pixels
    // and kept inside the line.
    void snap(double lineHeight, double dpr) {
        if (bottom <= top) {
            top = bottom = 0;
            return;
        }
        top = std::max(0.0, std::floor((top - 2) * dpr) / dpr);
        bottom = std::min(lineHeight, std::ceil((bottom + 2) * dpr) / dpr);
    }
    double height() const { return std::max(0.0, bottom - top); }
};

QFont sized(double pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(int(pixelSize));
    font.setWeight(weight);
    return font;
}

// Replaces the root's child at i (a placeholder or an earlier node) by `node`.
void replaceChild(QSGNode* root, int i, QSGNode* node) {
    QSGNode* old = root->childAtIndex(i);
    if (node == old) return;
    root->insertChildNodeAfter(node, old);
    root->removeChildNode(old);
    delete old;
}

}  // namespace

QImage ContentsLineFace::markImage(Mark mark, const QColor& color, double devicePixelRatio) {
    const QSizeF size = markSize(mark);
    QImage image = transparentImage(size, devicePixelRatio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (mark) {
    case Mark::leaderDot:
        p.drawEllipse(QPointF(2, 2), 1, 1);
        break;
    case Mark::menu:  // three dots one above the other
        for (int k = -1; k <= 1; ++k) p.drawEllipse(QPointF(3, 9 + 6 * k), 1.8, 1.8);
        break;
    case Mark::handle:  // two columns of three
        for (int column : {-1, 1})
            for (int k = -1; k <= 1; ++k) p.drawEllipse(QPointF(5 + 3 * column, 8 + 5 * k), 1.6, 1.6);
        break;
    case Mark::check: {
        QPainterPath check;
        check.moveTo(3, 8);
        check.lineTo(7.5, 12.5);
        check.lineTo(17, 3);
        p.strokePath(check, QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        break;
    }
    }
    return image;
}

ContentsLineFace::ContentsLineFace(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &ContentsLineFace::changed, this, [this] {
        polish();
        if (menuX() == toldMenuX_ && handleX() == toldHandleX_) return;
        toldMenuX_ = menuX();
        toldHandleX_ = handleX();
        emit placesChanged();
    });
}

double ContentsLineFace::menuX() const {
    const double marginX = width() - marginWidth_;
    return marginX + (compact_ ? marginWidth_ - menuWidth : marginWidth_ - handleWidth - 4 - menuWidth);
}

ContentsLineFace::TitleLayout ContentsLineFace::layoutTitle(const QString& title, const QFont& font, double maxWidth,
                                                          int maxLines) {
    TitleLayout out;
    if (maxWidth <= 0 || title.isEmpty()) return out;
    const double natural = naturalTextWidth(title, font);
    out.width = std::min(std::ceil(natural), maxWidth);
    out.lines = natural <= maxWidth ? QStringList{title} : fitLines(title, font, maxWidth, maxLines).split(u'\n');
    return out;
}

void ContentsLineFace::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) emit changed();  // the menu and handle places follow the width
}

void ContentsLineFace::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window) polish();  // the images are made for a window
}

// The places match the line's former item layout: number and title at the left, the margin's texts between
// the check mark's room and the menu button, the handle at the right end.
void ContentsLineFace::updatePolish() {
    const double w = width(), h = height();
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double numberWidth = compact_ ? 28 : 36;
    const double marginX = w - marginWidth_;
    const double menuLeft = menuX() - marginX;  // in the margin
    const double textsX = lesson_ ? 26 : 0;
    const double textsWidth = menuLeft - 4 - textsX;
    const auto centred = [h](double textHeight) { return (h - std::ceil(textHeight)) / 2; };

    // Number and title.
    const QFont titleFont = sized(15, QFont::DemiBold);
    const TitleLayout title = layoutTitle(title_, titleFont, std::max(0.0, w - numberWidth - marginWidth_ - 24), compact_ ? 4 : 2);
    const double numberHeight = lineHeightOf(numberFont_);
    const double lineHeight = lineHeightOf(titleFont);
    // On a whole pixel, as Text shows it (drawn here, a half pixel would round down a line lower).
    const double ascent = QFontMetricsF(titleFont).ascent();
    const double top = std::floor(centred(lineHeight * title.lines.size()) + ascent) - ascent;
    Band leftBand;
    leftBand.add(centred(numberHeight), numberHeight);
    if (!title.lines.isEmpty()) leftBand.add(top, lineHeight * title.lines.size());
    leftBand.snap(h, dpr);
    left_ = {blankImage(numberWidth + title.width, leftBand.height(), dpr), {0, leftBand.top}};
    if (!left_.image.isNull()) {
        QPainter p(&left_.image);
        p.translate(0, -leftBand.top);
        drawLine(p, QString::number(number_), numberFont_, numberColor_, {0, centred(numberHeight)});
        for (int i = 0; i < title.lines.size(); ++i)
            drawLine(p, title.lines[i], titleFont, ink_, {numberWidth, top + i * lineHeight});
    }

    // The margin: the lesson's week (shrunk to fit, down to 10 px) and material chip, or the count.
    struct Piece {
        QString text;
        QFont font;
        QColor color;
        double x;
    };
    QList<Piece> margin;
    if (lesson_) {
        const bool chipShown = !compact_ && !chip_.isEmpty();
        QFont font = placementFont_;
        const double natural = naturalTextWidth(placement_, font);
        const double placementWidth = chipShown ? std::min(std::ceil(natural), textsWidth) : textsWidth;
        for (int size = font.pixelSize(); size > 10 && naturalTextWidth(placement_, font) > placementWidth; --size)
            font.setPixelSize(size - 1);
        margin.append({elidedText(placement_, font, placementWidth), font, placed_ ? marginInk_ : faintInk_, 0});
        if (chipShown) {
            const QFont chipFont = sized(11);
            const double x = placementWidth + 4;
            margin.append({elidedText(chip_, chipFont, std::max(0.0, textsWidth - x)), chipFont, chipDone_ ? faintInk_ : mutedInk_, x});
        }
    } else {
        const QFont countFont = sized(14);
        margin.append({elidedText(count_, countFont, std::max(0.0, textsWidth - 8)), countFont, mutedInk_, 8});
    }
    Band rightBand;
    for (const Piece& piece : margin)
        if (!piece.text.isEmpty()) rightBand.add(centred(lineHeightOf(piece.font)), lineHeightOf(piece.font));
    rightBand.snap(h, dpr);
    right_ = {blankImage(std::max(0.0, textsWidth), rightBand.height(), dpr), {marginX + textsX, rightBand.top}};
    if (!right_.image.isNull()) {
        QPainter p(&right_.image);
        p.translate(0, -rightBand.top);
        for (const Piece& piece : margin) drawLine(p, piece.text, piece.font, piece.color, {piece.x, centred(lineHeightOf(piece.font))});
    }

    leaderFrom_ = numberWidth + title.width + 6;
    leaderTo_ = marginX - 10;
    checkX_ = lesson_ && taught_ ? marginX + 11 : -1;
    menuGlyphX_ = menuX() + menuWidth / 2;
    handleGlyphX_ = compact_ ? -1 : handleX() + handleWidth / 2;
    update();
}

// Children of the root: leader, check mark, menu glyph, handle glyph, then the two text images. A part left
// out keeps a plain node in its place.
QSGNode* ContentsLineFace::updatePaintNode(QSGNode* root, UpdatePaintNodeData*) {
    if (!window()) return root;
    if (!root) {
        root = new QSGNode;
        for (int i = 0; i < 6; ++i) root->appendChildNode(new QSGNode);
    }
    const double cy = height() / 2;
    auto& textures = sharedTextures();
    // A mark centred on x; the leader starts at x and repeats its dot.
    const auto place = [&](int i, Mark mark, const QColor& color, double x, double repeats) {
        const QSizeF s = markSize(mark);
        QRectF rect;
        if (x >= 0 && repeats > 0)
            rect = mark == Mark::leaderDot ? QRectF(x, cy - s.height() / 2, s.width() * repeats, s.height())
                                           : QRectF(x - s.width() / 2, cy - s.height() / 2, s.width(), s.height());
        QSGNode* old = root->childAtIndex(i);
        replaceChild(root, i, quadNode(old->type() == QSGNode::GeometryNodeType ? old : nullptr,
                                       textures.get(window(), mark, color), rect, std::max(1.0, repeats)));
    };
    // Dots at 2, 8, 14 … below the leader's width, as notebook::leaderDots counts them.
    const double span = leaderTo_ - leaderFrom_;
    place(0, Mark::leaderDot, outline_, span > 2 ? leaderFrom_ : -1, span > 2 ? std::ceil((span - 2) / 6) : 0);
    place(1, Mark::check, marginInk_, checkX_, 1);
    place(2, Mark::menu, faintInk_, menuGlyphX_, 1);
    place(3, Mark::handle, faintInk_, handleGlyphX_, 1);
    // The texts: the shared painted-text node, its texture made again only for a new image.
    int i = 4;
    for (Block* block : {&left_, &right_}) {
        QSGNode* old = root->childAtIndex(i);
        QSGNode* node = nullptr;
        if (block->image.isNull()) {
            node = old->type() == QSGNode::BasicNodeType ? old : new QSGNode;
            block->shownKey = 0;
        } else {
            QSGImageNode* image = paintedTextNode(window(), old->type() == QSGNode::GeometryNodeType ? old : nullptr,
                                                  block->image, block->shownKey);
            image->setRect(QRectF(block->at, block->image.deviceIndependentSize()));
            node = image;
        }
        replaceChild(root, i++, node);
    }
    return root;
}
