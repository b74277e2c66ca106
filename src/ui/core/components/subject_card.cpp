/*
 * Supplies a subject card's corner radius, fill and title font, and paints the mark behind its
 * title as one textured scene graph node. A property or size change schedules an update;
 * updatePaintNode then turns the current look into a text key and replaces the texture only when
 * that key differs from shown_. A texture the window does not keep is made from an image already
 * waiting for upload, or else from image(), which picks one of three painters. Painted images are
 * shared between windows through a cache guarded by a mutex, since each window may render on its
 * own thread.
 */
#include "ui/core/components/subject_card.h"

#include "domain/hand_drawn.h"
#include "ui/core/components/kept_textures.h"
#include "ui/core/components/paint_image.h"

#include <algorithm>

#include <QCache>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include <cmath>

namespace subjectCard {

double radius(const PlannerTheme& theme) { return theme.squareCorners ? 0 : 6; }

QColor fill(const PlannerColors& colors, bool hasBody, const QColor& background) {
    if (background.isValid()) return background;
    QColor card = colors.card();
    if (hasBody) card.setAlphaF(0.85f);
    return card;
}

// Bold is set last, on the font accent() returns, so the weight holds whatever accent() chose.
QFont subjectStyle(const ThemeData& theme) {
    QFont title;
    title.setPixelSize(16);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.15);
    QFont f = theme.planner.accent(title);
    f.setWeight(QFont::Bold);
    return f;
}

QString markKind(const PlannerTheme& theme) {
    switch (theme.cardMark) {
    case CardMark::bar:
        return QStringLiteral("bar");
    case CardMark::drip:
        return QStringLiteral("drip");
    // Leaves the switch for the final return, so a value outside the enum also yields a string.
    case CardMark::highlighter:
        break;
    }
    return QStringLiteral("highlighter");
}

double highlighterBandAlpha(bool dark) { return dark ? 0.45 : 0.28; }
double highlighterStrokeAlpha(bool dark) { return dark ? 0.14 : 0.10; }

}  // namespace subjectCard

// An empty list gives an empty path, because first() must not be called on it. The path stays
// open; painters that fill it as a shape close it themselves.
QPainterPath handPath(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

QString SubjectCards::markOf(const ThemeData& theme) const { return subjectCard::markKind(theme.planner.theme()); }

int SubjectCards::seedOf(const QString& text) const { return int(stableHash(text)); }

SubjectMark::SubjectMark(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph would not call updatePaintNode for the item.
    setFlag(ItemHasContents);
    connect(this, &SubjectMark::changed, this, [this] { update(); });
}

void SubjectMark::setKind(const QString& kind) {
    if (kind_ == kind) return;
    kind_ = kind;
    emit changed();
}

void SubjectMark::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    emit changed();
}

void SubjectMark::setSeed(int seed) {
    if (seed_ == seed) return;
    seed_ = seed;
    emit changed();
}

void SubjectMark::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    emit changed();
}

void SubjectMark::setRadius(double radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    emit changed();
}

void SubjectMark::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    // A mere move keeps the picture valid: only the size enters the key and the node's rectangle.
    if (now.size() != before.size()) update();
}

namespace {

// Replaces the alpha the colour came with rather than multiplying it.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// What a mark's image depends on: the bar ignores seed and darkness, the drip darkness.
struct MarkLook {
    QString kind;
    double width = 0, height = 0;
    QRgb color = 0;
    qint64 seed = 0;
    bool dark = false;
    double radius = 0;
    double devicePixelRatio = 1;

    bool operator==(const MarkLook&) const = default;
};

// The marks painted (ahead, on the thread pool) until their textures are made (a mark is some 20 to 40 KB,
// a full week's about 1 MB), weighed by their bytes; a mark the window keeps a texture of is found by its
// key and its image goes (see the card texts' cache).
constexpr qsizetype kCachedKilobytes = 5 * 1024;

// Inputs a mark ignores are set to fixed values so that marks which look alike share one key: bars
// with seeds 7 and 9 both get seed 0. An unknown kind becomes the highlighter, matching the last
// branch in image(); the two must stay in step.
MarkLook markLook(const QString& kind, QSizeF size, const QColor& color, qint64 seed, bool dark, double radius,
                  double devicePixelRatio) {
    const bool bar = kind == u"bar", drip = kind == u"drip";
    return MarkLook{bar || drip ? kind : QStringLiteral("highlighter"), size.width(), size.height(), color.rgba(),
                    bar ? 0 : seed, !bar && !drip && dark, bar ? radius : 0, devicePixelRatio};
}

}  // namespace

// An opaque red bar of 120 by 24 with radius 6 at ratio 2 gives
// "mark|bar|120x24|ffff0000|0|0|6@2". Anything new that changes the painting must be added here,
// or a stale image would be shown for it.
QString SubjectMark::imageKey(const QString& kind, QSizeF size, const QColor& color, qint64 seed, bool dark, double radius,
                              double devicePixelRatio) {
    const MarkLook l = markLook(kind, size, color, seed, dark, radius, devicePixelRatio);
    return QStringLiteral("mark|") + l.kind + u'|' + QString::number(l.width) + u'x' + QString::number(l.height) + u'|' +
           QString::number(l.color, 16) + u'|' + QString::number(l.seed) + u'|' + QString::number(int(l.dark)) + u'|' +
           QString::number(l.radius) + u'@' + QString::number(l.devicePixelRatio);
}

QImage SubjectMark::image(const QString& kind, QSizeF size, const QColor& color, qint64 seed, bool dark, double radius,
                          double devicePixelRatio) {
    const bool bar = kind == u"bar", drip = kind == u"drip";
    // Marks are painted during the scene-graph sync, which runs on a render thread of each window.
    static QMutex mutex;
    static QCache<QString, QImage>* const cache = paintedUntilUploaded<QImage>(mutex, kCachedKilobytes);
    const QString key = imageKey(kind, size, color, seed, dark, radius, devicePixelRatio);
    {
        // Held for the lookup only, so other threads need not wait while a mark is painted. The
        // image is copied out under the lock, as the cache may delete its own object once the lock
        // is released.
        QMutexLocker lock(&mutex);
        if (const QImage* kept = cache->object(key)) return *kept;
    }
    // In the texture's byte order: uploaded without a conversion.
    QImage image = transparentImage(size, devicePixelRatio, QImage::Format_RGBA8888_Premultiplied);
    {
        // The inner block ends the painter before the image is copied into the cache.
        QPainter p(&image);
        if (bar) paintBar(p, size, color, radius);
        else if (drip) paintDrip(p, size, color, seed);
        else paintHighlighter(p, size, color, seed, dark);
    }
    QMutexLocker lock(&mutex);
    if (const QImage* kept = cache->object(key)) return *kept;  // painted meanwhile on another thread
    // The cost is in kilobytes and at least 1, so tiny images count too: 200 by 48 pixels of 4
    // bytes are 38400 bytes, cost 37. The cache owns the new object and may drop it at once, hence
    // the local image is returned.
    cache->insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

QSGNode* SubjectMark::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGImageNode*>(old);
    if (width() <= 0 || height() <= 0 || !window()) {
        // Nothing to draw: the old node is deleted here, so null must be returned, and shown_ is
        // reset to match.
        delete node;
        shown_ = {};
        return nullptr;
    }
    // Read on each pass, so a window that moves to a screen of another ratio gets a new key and a
    // sharp picture.
    const double dpr = window()->effectiveDevicePixelRatio();
    const QString key = imageKey(kind_, size(), color_, seed_, dark_, radius_, dpr);
    if (!node) {
        node = window()->createImageNode();
        node->setFiltering(QSGTexture::Linear);
        shown_ = {};
    }
    // An unchanged look keeps its texture; a look shown a moment ago takes the one the window kept, and
    // only a look it keeps none of is painted.
    if (!node->texture() || key != shown_) {
        showKeptTexture(window(), node, key, [&] {
            // Painted ahead and not uploaded yet, it is not painted again.
            const QImage waiting = KeptTextures::waiting(window(), key);
            return waiting.isNull() ? image(kind_, size(), color_, seed_, dark_, radius_, dpr) : waiting;
        });
        // A node left without a texture is removed, and the cleared key lets the next update try
        // again.
        if (!node->texture()) {
            delete node;
            shown_.clear();
            return nullptr;
        }
        // In texture pixels, so it has to follow each change of texture.
        node->setSourceRect(QRectF(QPointF(0, 0), node->texture()->textureSize()));
        shown_ = key;
    }
    node->setRect(boundingRect());
    return node;
}

void SubjectMark::paintHighlighter(QPainter& p, QSizeF size, const QColor& color, qint64 seed, bool dark) {
    const HighlighterShape shape = HighlighterShape::of(seed, size.width(), size.height());
    QPainterPath band = handPath(shape.band);
    band.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(band, withAlpha(color, subjectCard::highlighterBandAlpha(dark)));
    // Keeps the streaks' round caps and width inside the band; restore() lifts the clip again.
    p.setClipPath(band);
    QPen pen(withAlpha(color, subjectCard::highlighterStrokeAlpha(dark)), shape.strokeWidth, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    for (const QLineF& line : shape.strokes) p.drawLine(line);
    p.restore();
}

void SubjectMark::paintDrip(QPainter& p, QSizeF size, const QColor& color, qint64 seed) {
    QPainterPath outline = handPath(DripShape::of(seed, size.width(), size.height()).outline);
    outline.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline, withAlpha(color, 1));
    p.restore();
}

void SubjectMark::paintBar(QPainter& p, QSizeF size, const QColor& color, double radius) {
    const QRectF r(QPointF(0, 0), size);
    QPainterPath path;
    // The path runs one radius past the bottom and the clip cuts it there: at height 24 and radius
    // 6 it ends at 30, and its lower corners only start to curve at 24.
    path.addRoundedRect(r.adjusted(0, 0, 0, radius), radius, radius);  // only the top corners show
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r);
    p.fillPath(path, withAlpha(color, 1));
    p.restore();
}
