/*
 * Draws a single line of text into an image and shows it as a textured node. A change of text or
 * font measures the line anew for the implicit size; what alters the picture requests a polish,
 * where updatePolish() gets the image, and updatePaintNode() then hands it to the scene graph.
 * image() is static and backed by one locked cache, so the labels and the pool tasks that paint
 * coming texts share their results.
 */
#include "week_label.h"

#include "ui/core/components/kept_textures.h"
#include "ui/core/components/paint_image.h"
#include "ui/core/components/picture_item.h"
#include "ui/core/components/painted_text.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QTextLayout>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The text on one line as a one-line Text lays it out (line breaks shown as spaces).
std::unique_ptr<QTextLayout> lineOf(const QString& text, const QFont& font) {
    return unwrappedLine(QString(text).replace(u'\n', u' '), font);
}

double naturalWidth(const QTextLayout& layout) { return layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0; }

// A font's key, kept for the last font asked for on this thread: a week's labels share a few fonts, and
// writing a key out costs more than comparing fonts.
const QString& keyOf(const QFont& font) {
    // Kept per thread because image() also runs on pool threads. The returned reference changes
    // with the next other font on the same thread, so use it at once.
    thread_local std::optional<QFont> last;
    thread_local QString key;
    if (!last || *last != font) {
        key = font.key();
        last = font;
    }
    return key;
}

// Several weeks of labels (a label is a few KB).
constexpr qsizetype kCachedKilobytes = 4 * 1024;

}  // namespace

QImage WeekLabel::image(const QString& text, const QFont& font, const QColor& color, double width, bool elide,
                        double devicePixelRatio) {
    // Looked up before any layout: a shown week's labels come from the cache on every polish.
    const QString key = keyOf(font) + u'\x1e' + QString::number(color.rgba(), 16) + u'\x1e' +
                        QString::number(elide ? width : -1.0) + u'\x1e' + QString::number(devicePixelRatio) + u'\x1e' + text;
    static QMutex mutex;
    static QCache<QString, QImage> cache(kCachedKilobytes);
    {
        QMutexLocker lock(&mutex);
        // Returns a copy, which shares the pixels, so the image stays valid when the cache drops
        // its entry.
        if (const QImage* kept = cache.object(key)) return *kept;
    }
    auto layout = lineOf(text, font);
    if (elide && naturalWidth(*layout) > width) layout = elidedLine(layout->text(), font, width, 0);
    const double height = layout->lineCount() > 0 ? layout->lineAt(0).height() : 0;
    // At least one pixel each way, since a painter cannot open an empty image.
    QImage made = transparentImage(QSizeF(std::max(std::ceil(naturalWidth(*layout)), 1.0), std::max(std::ceil(height), 1.0)),
                                   devicePixelRatio, QImage::Format_RGBA8888_Premultiplied);
    {
        QPainter p(&made);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(color);
        if (layout->lineCount() > 0) layout->lineAt(0).draw(&p, QPointF(0, 0));
    }
    // The lock is not held while painting, so two threads may paint the same label; the later
    // insert replaces the earlier.
    QMutexLocker lock(&mutex);
    // The cost is in kilobytes: 100 by 20 pixels take 8000 bytes and count as 7. The minimum of 1
    // keeps tiny labels from being free. The cache owns the new image.
    cache.insert(key, new QImage(made), std::max<qsizetype>(1, made.sizeInBytes() / 1024));
    return made;
}

double WeekLabel::lineHeight(const QFont& font) {
    const auto layout = lineOf(QString(), font);
    return layout->lineCount() > 0 ? layout->lineAt(0).height() : 0;
}

WeekLabel::WeekLabel(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    measure();
}

void WeekLabel::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    measure();
    lookChanged();
    emit changed();
}

void WeekLabel::setFont(const QFont& font) {
    if (font_ == font && font_.key() == font.key()) return;
    font_ = font;
    measure();
    lookChanged();
    emit changed();
}

void WeekLabel::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    // Colour leaves the size alone, so the line is not measured again.
    polish();
    lookChanged();
    emit changed();
}

void WeekLabel::setElide(bool elide) {
    if (elide_ == elide) return;
    elide_ = elide;
    polish();
    lookChanged();
    emit changed();
}

void WeekLabel::setInAtlas(bool inAtlas) {
    if (inAtlas_ == inAtlas) return;
    inAtlas_ = inAtlas;
    shownKey_ = 0;  // the texture is made again where it now belongs
    update();
    emit changed();
}

void WeekLabel::setTextsAhead(const QStringList& texts) {
    if (textsAhead_ == texts) return;
    textsAhead_ = texts;
    lookChanged();
    emit changed();
}

void WeekLabel::lookChanged() {
    if (textsAhead_.isEmpty()) return;
    paintAheadSoon(this, ahead_, [this] { paintAhead(); });
}

void WeekLabel::paintAhead() {
    if (!isVisible() || !window()) return;
    const double dpr = window()->effectiveDevicePixelRatio();
    const QPointer<QQuickWindow> shownIn = window();
    for (const QString& text : std::as_const(textsAhead_))
        if (!text.isEmpty() && text != text_)
            QThreadPool::globalInstance()->start([text, font = font_, color = color_, width = width(), elide = elide_, dpr, shownIn] {
                KeptTextures::keepAhead(shownIn, {image(text, font, color, width, elide, dpr)});
            });
}

void WeekLabel::setHorizontalAlignment(int alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    update();
    emit changed();
}

void WeekLabel::measure() {
    const auto layout = lineOf(text_, font_);
    natural_ = naturalWidth(*layout);
    // An empty text keeps the line's height, as a Text does.
    const double height = layout->lineCount() > 0 ? layout->lineAt(0).height() : 0;
    // Measured without eliding, so the implicit width remains what the whole text needs.
    setImplicitSize(std::ceil(natural_), height);
    polish();
}

void WeekLabel::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    // With elide the width decides what the image shows; without it the image stays.
    if (now.width() != before.width()) {
        if (elide_) polish();
        else update();  // only the place of a centred text
    }
}

void WeekLabel::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // The image depends on the pixel ratio, so a new window or ratio needs another. Leaving a
    // window does not.
    if ((change == ItemSceneChange && data.window) || change == ItemDevicePixelRatioHasChanged) polish();
}

void WeekLabel::updatePolish() {
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    image_ = text_.isEmpty() ? QImage() : image(text_, font_, color_, width(), elide_, dpr);
    update();
}

QSGNode* WeekLabel::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QSGImageNode* node = paintedTextNode(window(), old, image_, shownKey_, inAtlas_);
    if (!node) return nullptr;
    const QSizeF size = image_.deviceIndependentSize();
    // A text 61 wide in an item 100 wide goes to round(19.5) = 20, a whole position.
    const double x = alignment_ & Qt::AlignHCenter ? std::round((width() - size.width()) / 2) : 0;
    node->setRect(QRectF(x, 0, size.width(), size.height()));
    // The source is in image pixels, the target above in item units: at ratio 2, 122 pixels fill
    // 61 units.
    node->setSourceRect(QRectF(0, 0, image_.width(), image_.height()));
    return node;
}
