#include "ui/shared/pickers/hit_text.h"

#include "ui/core/components/paint_image.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The hits of [from, to) as formats of a layout holding that part of the text.
QList<QTextLayout::FormatRange> hitFormats(const QList<int>& hits, int from, int to, const QColor& colour) {
    QList<QTextLayout::FormatRange> out;
    for (qsizetype i = 0; i + 1 < hits.size(); i += 2) {
        const int start = std::max(hits[i], from), end = std::min(hits[i + 1], to);
        if (start >= end) continue;
        QTextLayout::FormatRange f;
        f.start = start - from;
        f.length = end - start;
        f.format.setFontWeight(QFont::Bold);
        f.format.setForeground(colour);
        out << f;
    }
    return out;
}

std::unique_ptr<QTextLayout> makeLayout(const QString& text, const QFont& font, bool wrap,
                                        const QList<QTextLayout::FormatRange>& formats) {
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    return layout;
}

}  // namespace

HitText::HitText(QQuickItem* parent) : QQuickItem(parent), font_(QGuiApplication::font()) {
    setFlag(ItemHasContents);
    // In pixels, as QML sets the size (a point size left beside it draws a warning).
    font_.setPixelSize(QFontInfo(font_).pixelSize());
}

HitText::~HitText() = default;

void HitText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
    emit changed();
}

void HitText::setHits(const QList<int>& hits) {
    if (hits == hits_) return;
    hits_ = hits;
    relayout();
    emit changed();
}

void HitText::setFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    relayout();
    emit changed();
}

void HitText::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    repaint();
    emit changed();
}

void HitText::setHitColor(const QColor& color) {
    if (color == hitColor_) return;
    hitColor_ = color;
    relayout();  // the colour is part of the formats
    emit changed();
}

void HitText::setHitBackground(const QColor& color) {
    if (color == hitBackground_) return;
    hitBackground_ = color;
    repaint();
    emit changed();
}

void HitText::setMaximumLineCount(int lines) {
    if (lines == maxLines_) return;
    maxLines_ = lines;
    relayout();
    emit changed();
}

QStringList HitText::lines() const {
    QStringList out;
    if (!layout_) return out;
    for (int i = 0; i < shownLines_; ++i) {
        const QTextLine line = layout_->lineAt(i);
        if (elided_ && i == shownLines_ - 1)
            out << elided_->text();
        else
            out << text_.mid(line.textStart(), line.textLength()).trimmed();
    }
    return out;
}

void HitText::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.width() != laidWidth_) relayout();
    else if (now.size() != before.size()) repaint();
}

void HitText::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window) repaint();  // the image is made for a window's pixel ratio
}

// Laid out at once, so the height is known to the layouts above before they place the row; painted at the
// next polish, once per frame whatever changed meanwhile.
void HitText::componentComplete() {
    QQuickItem::componentComplete();
    relayout();
}

void HitText::relayout() {
    if (!isComponentComplete()) return;  // laid out once all properties are set
    const double width = this->width();
    laidWidth_ = width;
    elided_.reset();
    shownLines_ = 0;
    inkWidth_ = 0;
    if (text_.isEmpty()) {
        layout_.reset();
        setImplicitSize(0, 0);
        repaint();
        emit laidOut();
        return;
    }
    const int maxLines = std::max(1, maxLines_);
    layout_ = makeLayout(text_, font_, maxLines > 1, hitFormats(hits_, 0, int(text_.size()), hitColor_));
    double y = 0;
    layout_->beginLayout();
    for (; shownLines_ < maxLines; ++shownLines_) {
        QTextLine line = layout_->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(width, 1.0));
        line.setPosition({0, y});
        y += line.height();
    }
    layout_->endLayout();
    // Text left over: the last line shown ends in "…" where the rest of it no longer fits.
    const QTextLine last = layout_->lineAt(shownLines_ - 1);
    const int lastStart = last.textStart();
    if (last.textStart() + last.textLength() < text_.size() || last.naturalTextWidth() > width + 0.5) {
        const int end = int(text_.size());
        auto rest = makeLayout(text_.mid(lastStart), font_, false, hitFormats(hits_, lastStart, end, hitColor_));
        rest->beginLayout();
        QTextLine line = rest->createLine();
        rest->endLayout();
        const double room = std::max(0.0, width - QFontMetricsF(font_).horizontalAdvance(u'…'));
        int cut = line.xToCursor(room, QTextLine::CursorBetweenCharacters);
        // The cut's character must fit whole.
        while (cut > 0 && line.cursorToX(cut) > room) --cut;
        QString kept = text_.mid(lastStart, cut);
        while (!kept.isEmpty() && kept.back().isSpace()) kept.chop(1);
        const int keptEnd = lastStart + int(kept.size());
        elided_ = makeLayout(kept + u'…', font_, false, hitFormats(hits_, lastStart, keptEnd, hitColor_));
        elided_->beginLayout();
        QTextLine e = elided_->createLine();
        e.setPosition(last.position());
        elided_->endLayout();
    }
    for (int i = 0; i < shownLines_; ++i) {
        const QTextLine line = elided_ && i == shownLines_ - 1 ? elided_->lineAt(0) : layout_->lineAt(i);
        inkWidth_ = std::max(inkWidth_, line.naturalTextWidth());
    }
    // The widest line as the natural width: a layout above gives the row its width, this only says how
    // much of it the text would take.
    double natural = 0;
    if (shownLines_ == 1 && !elided_)
        natural = layout_->lineAt(0).naturalTextWidth();
    else
        natural = QFontMetricsF(font_).horizontalAdvance(text_);
    setImplicitSize(std::ceil(natural), std::ceil(y));
    repaint();
    emit laidOut();
}

void HitText::repaint() {
    if (window()) polish();
}

void HitText::updatePolish() {
    // As wide as the lines reach (a bold glyph may stand a pixel or two past its advance): every pixel of
    // the image is blended into each frame, and a title rarely fills its row.
    const QSizeF size(std::ceil(std::min(width(), inkWidth_ + 3)), std::ceil(std::max(height(), implicitHeight())));
    if (!layout_ || size.isEmpty() || !window()) {
        image_ = QImage();
        imageNew_ = true;
        update();
        return;
    }
    image_ = transparentImage(size, window()->effectiveDevicePixelRatio());
    QPainter p(&image_);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Hit backgrounds first, as high as the line, from the first to the last character of the hit.
    for (int i = 0; i < shownLines_; ++i) {
        const bool isElided = elided_ && i == shownLines_ - 1;
        const QTextLine line = isElided ? elided_->lineAt(0) : layout_->lineAt(i);
        const int base = isElided ? layout_->lineAt(i).textStart() : 0;
        const int from = base + line.textStart(), to = base + line.textStart() + line.textLength() - (isElided ? 1 : 0);
        for (qsizetype h = 0; h + 1 < hits_.size(); h += 2) {
            const int start = std::max(hits_[h], from), end = std::min(hits_[h + 1], to);
            if (start >= end) continue;
            const double x0 = line.cursorToX(start - base), x1 = line.cursorToX(end - base);
            p.fillRect(QRectF(x0, line.y(), x1 - x0, line.height()), hitBackground_);
        }
    }
    p.setPen(color_);
    for (int i = 0; i < shownLines_; ++i) {
        if (elided_ && i == shownLines_ - 1)
            elided_->lineAt(0).draw(&p, {0, 0});
        else
            layout_->lineAt(i).draw(&p, {0, 0});
    }
    p.end();
    imageNew_ = true;
    update();
}

QSGNode* HitText::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    if (!imageNew_) {
        // A new scene graph without a new image (the old nodes went with the old one): painted again.
        if (!node && layout_) QMetaObject::invokeMethod(this, &QQuickItem::polish, Qt::QueuedConnection);
        return node;
    }
    imageNew_ = false;
    delete node;
    if (image_.isNull()) return nullptr;
    QSGImageNode* image = window()->createImageNode();
    image->setTexture(window()->createTextureFromImage(image_));
    image->setOwnsTexture(true);
    image->setFiltering(QSGTexture::Linear);
    image->setRect(QRectF(QPointF(0, 0), image_.deviceIndependentSize()));
    image_ = QImage();  // the texture holds it now
    return image;
}
