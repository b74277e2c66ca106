#include "ui/core/components/week_card_text.h"

#include "ui/core/components/painted_text.h"

#include "domain/planner_theme.h"
#include "ui/core/components/kept_textures.h"
#include "ui/core/components/paint_image.h"
#include "ui/core/components/subject_card.h"
#include "ui/core/theme/theme_data.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGTextureMaterial>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QFont sans(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont f(u"Noto Sans"_s);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

}  // namespace

WeekCardFonts WeekCardFonts::of(const PlannerTheme& theme) {
    WeekCardFonts f;
    f.title = subjectCard::subjectStyle(AppTheme::forPlanner(theme));  // the font the subject card draws its title in
    f.badge = sans(11, QFont::Bold);
    f.subtitle = sans(12, QFont::DemiBold);
    f.body = sans(12);
    f.extraLabel = sans(12, QFont::Bold);
    f.slotLabel = sans(11);
    return f;
}

namespace {

// A text laid out as the card's Text items did: wrapped at word boundaries (or anywhere) unless it has one
// line, line breaks kept, at most maxLines lines (0: no limit). `cut` when text is left after the last
// line shown (or the one line is wider than the width): that line is drawn elided.
struct LaidOut {
    std::unique_ptr<QTextLayout> layout;
    int lines = 0;
    double height = 0;
    bool cut = false;
};

LaidOut layOut(const QString& text, const QFont& font, double width, int maxLines, int boldPrefix) {
    LaidOut out;
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    out.layout = std::make_unique<QTextLayout>(shown, font);
    out.layout->setFormats(boldPrefixFormat(boldPrefix));
    QTextOption option;
    option.setWrapMode(maxLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(option);
    width = std::max(width, 1.0);
    out.layout->beginLayout();
    int end = 0;
    for (; maxLines <= 0 || out.lines < maxLines; ++out.lines) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, out.height));
        out.height += line.height();
        end = line.textStart() + line.textLength();
        if (maxLines == 1 && line.naturalTextWidth() > width + 0.01) out.cut = true;  // one line: elided, not wrapped
    }
    out.layout->endLayout();
    if (end < shown.size() && !QStringView(shown).mid(end).trimmed().isEmpty()) out.cut = true;
    return out;
}

}  // namespace

namespace {

// The room a drawn line's ink may take beyond its advance (bearings, antialiasing).
constexpr double kInkMargin = 2;

QRectF inkOf(const QTextLine& line, QPointF at) {
    return QRectF(at.x() + line.x() - kInkMargin, at.y() + line.y() - 1, line.naturalTextWidth() + 2 * kInkMargin,
                  line.height() + 2);
}

// Draws the laid out text with its top left at `at`, its last line elided when text is left; adds where
// each line's ink lies to `inked`.
void drawText(QPainter& p, const LaidOut& text, const QFont& font, double width, int boldPrefix, QPointF at,
              QList<QRectF>& inked) {
    const QString& source = text.layout->text();
    for (int i = 0; i < text.lines; ++i) {
        const QTextLine line = text.layout->lineAt(i);
        if (i < text.lines - 1 || !text.cut) {
            line.draw(&p, at);
            inked << inkOf(line, at);
            continue;
        }
        QString rest = source.mid(line.textStart());
        rest.replace(QChar::LineSeparator, u' ');
        const auto elided = elidedLine(rest, font, width, boldPrefix - line.textStart());
        elided->draw(&p, at + line.position());
        if (elided->lineCount() > 0) inked << inkOf(elided->lineAt(0), at + line.position());
    }
}

double naturalWidth(const LaidOut& text) { return text.lines > 0 ? text.layout->lineAt(0).naturalTextWidth() : 0; }

}  // namespace

double textHeight(const QString& text, const QFont& font, double width, int maxLines, int boldPrefix) {
    return layOut(text, font, width, maxLines, boldPrefix).height;
}

double cardHeightFor(const WeekCardFonts& fonts, const CardTexts& texts, double laneWidth) {
    namespace L = WeekCardLayout;
    const double x = std::max(laneWidth - L::textInset, 1.0);
    const double title = textHeight(texts.title, fonts.title, x, 1);
    const double badge = textHeight(u"4a"_s, fonts.badge, x, 1) + L::badgePadding;
    double h = std::max(title, badge) + L::titleBand;
    const bool subtitle = !texts.subtitle.isEmpty();
    if (subtitle) h += textHeight(texts.subtitle, fonts.subtitle, x, 1);
    if (!texts.content.isEmpty()) h += textHeight(texts.content, fonts.body, x, 0) + (subtitle ? L::lineGap : 0);
    for (const CardExtra& extra : texts.extras)
        h += textHeight(extra.label + u" "_s + extra.text, fonts.body, x, extra.maxLines, int(extra.label.size()) + 1) +
             L::lineGap;
    return h + L::bottomSlack;
}

namespace {

// The part of a cache key that names the card fonts the texts are laid out in; made once per thread and
// set of fonts (a font's key is slow to write out, and a grid asks for it card after card).
const QString& fontsKey(const WeekCardFonts& fonts) {
    thread_local std::optional<WeekCardFonts> last;
    thread_local QString key;
    if (!last || !(*last == fonts)) {
        key.clear();
        for (const QFont* f : {&fonts.title, &fonts.badge, &fonts.subtitle, &fonts.body}) key += f->key() + u'\x1e';
        last = fonts;
    }
    return key;
}

// Everything the measure depends on. Compared field by field: writing it out as one text (the width as
// digits among it) cost more than most lookups save.
struct MeasureKey {
    QString fonts;  // fontsKey
    double width = 0;
    CardTexts texts;  // the badge left out
    bool operator==(const MeasureKey&) const = default;
};

size_t qHash(const MeasureKey& k, size_t seed = 0) {
    seed = qHashMulti(seed, k.fonts, k.width, k.texts.title, k.texts.subtitle, k.texts.content);
    for (const CardExtra& x : k.texts.extras) seed = qHashMulti(seed, x.label, x.text, x.maxLines);
    return seed;
}

// Far more than the cards of the weeks paged through in a session.
constexpr qsizetype kKeptHeights = 8000;

}  // namespace

double keptCardHeight(const WeekCardFonts& fonts, const CardTexts& texts, double laneWidth) {
    MeasureKey key{fontsKey(fonts), laneWidth, texts};
    key.texts.badge.clear();
    static QMutex mutex;
    static QCache<MeasureKey, double> kept(kKeptHeights);  // drops the least recently used
    {
        QMutexLocker lock(&mutex);
        if (const double* h = kept.object(key)) return *h;
    }
    const double h = cardHeightFor(fonts, texts, laneWidth);
    QMutexLocker lock(&mutex);
    kept.insert(key, new double(h));
    return h;
}

// ---- Drawing

namespace {

// Everything the image depends on.
QString lookKey(const WeekCardFonts& fonts, const CardTexts& texts, const CardInks& inks, double width, double dpr) {
    QString key;
    key.reserve(256);
    key += fontsKey(fonts);
    for (const QColor* c : {&inks.title, &inks.ink, &inks.muted, &inks.badge, &inks.badgePaper})
        key += QString::number(c->rgba(), 16) + u'\x1e';
    key += QString::number(width) + u'\x1e' + QString::number(dpr) + u'\x1e' + texts.title + u'\x1e' + texts.badge + u'\x1e' +
           texts.subtitle + u'\x1e' + texts.content;
    for (const CardExtra& x : texts.extras) key += u'\x1e' + x.label + u'\x1f' + x.text + u'\x1f' + QString::number(x.maxLines);
    return key;
}

}  // namespace

// The places match the card's former item layout: the title strip 4 inside the card with the title 3
// below its top and 8 from the card's sides, the body 4 below the strip and 8 from the sides.
CardTextsImage paintedCardTexts(const WeekCardFonts& fonts, const CardTexts& texts, const CardInks& inks, double width,
                                double dpr) {
    namespace L = WeekCardLayout;
    CardTextsImage out;
    const double x = std::max(width - L::textInset, 1.0);
    const double left = L::textInset / 2;
    const bool badge = !texts.badge.isEmpty();
    // The badge: its text plus 10, at most 72 wide; the title takes the rest of the line, centred.
    const LaidOut badgeText = layOut(badge ? texts.badge : u"4a"_s, fonts.badge, 1e6, 1, 0);
    const double badgeHeight = badgeText.height + L::badgePadding;
    const double badgeWidth = badge ? std::min(std::ceil(naturalWidth(badgeText)) + 10, 72.0) : 0;
    const double titleWidth = std::max(x - (badge ? badgeWidth + 6 : 0), 1.0);
    const LaidOut title = layOut(texts.title, fonts.title, titleWidth, 1, 0);
    out.titleHeight = std::max(title.height, badgeHeight);
    const double titleTop = L::stripInset + L::titleInset;

    // The body below the strip (4 + title + 6) and its own top inset of 4.
    const double bodyTop = titleTop + out.titleHeight + L::titleInset + 4;
    double y = bodyTop;
    struct Placed {
        LaidOut text;
        const QFont* font;
        QColor ink;
        int boldPrefix;
        double top;
    };
    std::vector<Placed> body;
    const auto add = [&](const QString& text, const QFont& font, const QColor& ink, int maxLines, int boldPrefix) {
        LaidOut laid = layOut(text, font, x, maxLines, boldPrefix);
        const double h = laid.height;
        body.push_back({std::move(laid), &font, ink, boldPrefix, y});
        y += h;
    };
    if (!texts.subtitle.isEmpty()) add(texts.subtitle, fonts.subtitle, inks.ink, 1, 0);
    if (!texts.content.isEmpty()) {
        if (!texts.subtitle.isEmpty()) y += L::lineGap;
        add(texts.content, fonts.body, inks.ink, 0, 0);
    }
    for (const CardExtra& extra : texts.extras) {
        y += L::lineGap;
        add(extra.label + u" "_s + extra.text, fonts.body, inks.muted, extra.maxLines, int(extra.label.size()) + 1);
    }
    out.bodyHeight = y - bodyTop + 4 + 6;

    // In the texture's byte order: showing another week uploads it without converting it first.
    out.image = transparentImage(QSizeF(std::max(width, 1.0), std::ceil(y) + 1), dpr, QImage::Format_RGBA8888_Premultiplied);
    out.size = out.image.deviceIndependentSize();
    out.imageSize = out.size;
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    // The title, centred in its width; cut with an ellipsis when too long.
    {
        p.setPen(inks.title);
        if (title.cut) {
            const auto elided = elidedLine(QString(texts.title).replace(u'\n', u' '), fonts.title, titleWidth, 0);
            const double at = left + std::round((titleWidth - elided->lineAt(0).naturalTextWidth()) / 2);
            elided->draw(&p, QPointF(at, titleTop));
            out.inked << inkOf(elided->lineAt(0), QPointF(at, titleTop));
        } else {
            drawText(p, title, fonts.title, titleWidth, 0, QPointF(left + std::round((titleWidth - naturalWidth(title)) / 2), titleTop),
                     out.inked);
        }
    }
    if (badge) {
        const QRectF rect(left + titleWidth + 6, titleTop + title.height / 2 - badgeHeight / 2, badgeWidth, badgeHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(inks.badgePaper);
        p.drawRoundedRect(rect, 6, 6);
        out.inked << rect.adjusted(-1, -1, 1, 1);
        const double textWidth = std::min(std::ceil(naturalWidth(badgeText)), badgeWidth - 10);
        p.setPen(inks.badge);
        QList<QRectF> inBadge;  // inside the badge's rectangle
        drawText(p, badgeText, fonts.badge, textWidth,  0,
                 QPointF(rect.x() + (badgeWidth - textWidth) / 2, rect.y() + L::badgePadding / 2), inBadge);
    }
    for (const Placed& placed : body) {
        p.setPen(placed.ink);
        drawText(p, placed.text, *placed.font, x, placed.boldPrefix, QPointF(left, placed.top), out.inked);
    }
    // Within the image, and no line drawn twice where two touch.
    const QRectF bounds(QPointF(0, 0), out.image.deviceIndependentSize());
    QList<QRectF> inked;
    for (const QRectF& r : std::as_const(out.inked))
        if (const QRectF in = r & bounds; !in.isEmpty()) inked << in;
    std::sort(inked.begin(), inked.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    for (int i = 1; i < inked.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (inked[j].intersects(inked[i]) && inked[i].top() < inked[j].bottom()) {
                // Overlapping lines (the title's and the badge's boxes are side by side, so only rows
                // below each other overlap): the lower one starts where the upper one ends.
                if (inked[j].left() < inked[i].right() && inked[i].left() < inked[j].right())
                    inked[i].setTop(std::min(inked[j].bottom(), inked[i].bottom()));
            }
    out.inked.clear();
    for (const QRectF& r : std::as_const(inked))
        if (!r.isEmpty()) {
            out.inked << r;
            out.inImage << r.topLeft();
        }
    return out;
}

CardTextsImage packedCardTexts(const CardTextsImage& painted) {
    const double dpr = painted.image.devicePixelRatio();
    // Each part's whole pixels: moved by whole pixels, every pixel a part shows samples the texel it did.
    QList<QRect> pixels;
    for (qsizetype i = 0; i < painted.inked.size(); ++i) {
        const QRectF r(painted.inImage[i], painted.inked[i].size());
        const int left = int(std::floor(r.left() * dpr)), top = int(std::floor(r.top() * dpr));
        const int right = int(std::ceil(r.right() * dpr)), bottom = int(std::ceil(r.bottom() * dpr));
        pixels << (QRect(left, top, right - left, bottom - top) & painted.image.rect());
    }
    // On shelves, the tallest parts first: the lines of a card are about equally tall, the long ones take a
    // shelf each and the short ones share one.
    QList<qsizetype> order(pixels.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return pixels[a].height() > pixels[b].height(); });
    int width = 1;
    for (const QRect& r : std::as_const(pixels)) width = std::max(width, r.width());
    QList<QPoint> at(pixels.size());
    int x = 0, shelfTop = 0, shelfHeight = 0;
    for (qsizetype i : std::as_const(order)) {
        if (pixels[i].isEmpty()) continue;
        if (x + pixels[i].width() > width) {
            shelfTop += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        at[i] = QPoint(x, shelfTop);
        x += pixels[i].width();
        shelfHeight = std::max(shelfHeight, pixels[i].height());
    }
    const int bytes = painted.image.depth() / 8;
    CardTextsImage out = painted;
    out.image = QImage(width, std::max(shelfTop + shelfHeight, 1), painted.image.format());
    out.image.fill(Qt::transparent);
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        const QRect& from = pixels[i];
        for (int y = 0; y < from.height(); ++y)
            std::memcpy(out.image.scanLine(at[i].y() + y) + at[i].x() * bytes,
                        painted.image.constScanLine(from.top() + y) + from.left() * bytes, size_t(from.width()) * bytes);
        // The part's top left, moved by the whole pixels its pixels moved.
        out.inImage[i] = painted.inImage[i] + QPointF(at[i] - from.topLeft()) / dpr;
    }
    out.image.setDevicePixelRatio(dpr);
    out.imageSize = out.image.deviceIndependentSize();
    return out;
}

namespace {

// The images painted (ahead, on the thread pool, for the weeks before and after) until their textures are
// made: once the window keeps a texture of a look, it is found by the look's key and the image goes.
constexpr qsizetype kCachedKilobytes = 12 * 1024;
// The heights and inked parts of the looks, some hundred bytes each: a card shown again from its kept
// texture is placed without painting it.
constexpr int kLaidOutLooks = 4096;

QMutex cacheMutex;
QCache<QString, CardTextsImage>& laidOut() {
    static QCache<QString, CardTextsImage> cache(kLaidOutLooks);  // without the images
    return cache;
}
QCache<QString, CardTextsImage>& painted() {
    static QCache<QString, CardTextsImage>* cache = paintedUntilUploaded<CardTextsImage>(cacheMutex, kCachedKilobytes);
    return *cache;
}

}  // namespace

CardTextsImage cardTextsImage(const WeekCardFonts& fonts, const CardTexts& texts, const CardInks& inks, double width,
                              double devicePixelRatio) {
    const QString key = lookKey(fonts, texts, inks, width, devicePixelRatio);
    QCache<QString, CardTextsImage>& cache = painted();
    {
        QMutexLocker lock(&cacheMutex);
        if (const CardTextsImage* kept = cache.object(key)) return *kept;
    }
    CardTextsImage made = packedCardTexts(paintedCardTexts(fonts, texts, inks, width, devicePixelRatio));
    made.key = key;
    QMutexLocker lock(&cacheMutex);
    if (const CardTextsImage* kept = cache.object(key)) return *kept;  // painted meanwhile on another thread
    cache.insert(key, new CardTextsImage(made), std::max<qsizetype>(1, made.image.sizeInBytes() / 1024));
    auto* laid = new CardTextsImage(made);
    laid->image = QImage();
    laidOut().insert(key, laid);
    return made;
}

CardTextsImage cardTextsShown(QQuickWindow* window, const WeekCardFonts& fonts, const CardTexts& texts,
                              const CardInks& inks, double width, double devicePixelRatio) {
    const QString key = lookKey(fonts, texts, inks, width, devicePixelRatio);
    std::optional<CardTextsImage> laid;
    {
        QMutexLocker lock(&cacheMutex);
        if (const CardTextsImage* known = laidOut().object(key)) laid = *known;
    }
    if (laid) {
        if (KeptTextures::keeps(window, key)) return *laid;
        // Painted ahead and not uploaded yet: the image waits for its texture.
        laid->image = KeptTextures::waiting(window, key);
        if (!laid->image.isNull()) return *laid;
    }
    return cardTextsImage(fonts, texts, inks, width, devicePixelRatio);
}

WeekCardTexts::WeekCardTexts(QQuickItem* parent) : QQuickItem(parent), fonts_(WeekCardFonts::of(PlannerTheme::classic())) {
    setFlag(ItemHasContents);
    connect(this, &WeekCardTexts::changed, this, [this] { polish(); });
}

void WeekCardTexts::setLook(const WeekCardLook& look) {
    if (look == look_) return;
    look_ = look;
    emit changed();
}

void WeekCardTexts::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.width() != before.width()) polish();
    else if (now.height() != before.height()) update();  // only the cut at the bottom
}

void WeekCardTexts::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if ((change == ItemSceneChange && data.window) || change == ItemDevicePixelRatioHasChanged) polish();
}

void WeekCardTexts::updatePolish() {
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    CardTextsImage made;
    if (width() > 0) made = cardTextsShown(window(), fonts_, look_.texts, look_.inks, width(), dpr);
    key_ = made.size.isEmpty() ? QString() : made.key;
    image_ = made.image;
    size_ = made.size;
    imageSize_ = made.imageSize;
    polishedWidth_ = width();
    polishedDpr_ = dpr;
    inked_ = made.inked;
    inImage_ = made.inImage;
    update();
    if (made.titleHeight != titleHeight_ || made.bodyHeight != bodyHeight_) {
        titleHeight_ = made.titleHeight;
        bodyHeight_ = made.bodyHeight;
        emit laidOut();
    }
}

namespace {

// The inked parts of a card's texts image, as one geometry over the image's texture.
class InkedPartsNode : public QSGGeometryNode {
public:
    InkedPartsNode() : geometry_(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0) {
        geometry_.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&geometry_);
        material_.setFiltering(QSGTexture::Nearest);  // one texel per pixel keeps the glyphs sharp
        setMaterial(&material_);
    }
    // The texture of the look `key`, made again only for another look; one the window kept is taken
    // again, else `paint` gives the image to make it of. Whether there is one.
    bool show(QQuickWindow* window, const QString& key, const KeptTextures::Paint& paint) {
        if (texture_ && key == shownKey_) return true;
        texture_ = KeptTextures::of(window, key, paint);
        material_.setTexture(texture_.get());
        shownKey_ = texture_ ? key : QString();
        markDirty(DirtyMaterial);
        return bool(texture_);
    }
    // The parts above `bottom`, in item coordinates (the texts' top left lies at the item's), each drawn
    // from its pixels at `inImage` in the image.
    void place(const QList<QRectF>& parts, const QList<QPointF>& inImage, QSizeF size, QSizeF imageSize, double bottom) {
        const QRectF sub = texture_->normalizedTextureSubRect();
        QList<std::pair<QRectF, QPointF>> shown;  // the part's shown rectangle and its top left in the image
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QRectF& r = parts[i];
            if (const QRectF cut = r & QRectF(0, 0, size.width(), bottom); !cut.isEmpty())
                shown.append({cut, inImage[i] + (cut.topLeft() - r.topLeft())});
        }
        geometry_.allocate(int(shown.size()) * 6);
        QSGGeometry::TexturedPoint2D* v = geometry_.vertexDataAsTexturedPoint2D();
        const auto texel = [&](double x, double y) {
            return QPointF(sub.x() + sub.width() * x / imageSize.width(), sub.y() + sub.height() * y / imageSize.height());
        };
        for (const auto& [r, from] : shown) {
            const QPointF tl = texel(from.x(), from.y()), br = texel(from.x() + r.width(), from.y() + r.height());
            const float l = float(r.left()), t = float(r.top()), rt = float(r.right()), b = float(r.bottom());
            const float tl_x = float(tl.x()), tl_y = float(tl.y()), br_x = float(br.x()), br_y = float(br.y());
            (v++)->set(l, t, tl_x, tl_y);
            (v++)->set(rt, t, br_x, tl_y);
            (v++)->set(l, b, tl_x, br_y);
            (v++)->set(rt, t, br_x, tl_y);
            (v++)->set(rt, b, br_x, br_y);
            (v++)->set(l, b, tl_x, br_y);
        }
        markDirty(DirtyGeometry);
    }

private:
    QSGGeometry geometry_;
    QSGTextureMaterial material_;
    std::shared_ptr<QSGTexture> texture_;
    QString shownKey_;
};

}  // namespace

QSGNode* WeekCardTexts::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<InkedPartsNode*>(old);
    if (key_.isEmpty() || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) node = new InkedPartsNode;
    // Without the image, the window kept its texture at the polish; one dropped meanwhile is painted again.
    const bool shown = node->show(window(), key_, [this] {
        return image_.isNull() ? cardTextsImage(fonts_, look_.texts, look_.inks, polishedWidth_, polishedDpr_).image : image_;
    });
    image_ = QImage();  // the texture holds it now
    if (!shown) {
        delete node;
        return nullptr;
    }
    // What lies below the card's bottom is cut off, as the body clipped its texts.
    node->place(inked_, inImage_, size_, imageSize_, height());
    return node;
}
