#include "planner_paper.h"

#include "domain/planner_palette.h"
#include "domain/planner_theme.h"

#include "ui/core/components/notebook.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

RulingLines rulingLines(double step, double width, double height) {
    RulingLines lines;
    if (step <= 0) return lines;
    for (double y = step; y < height; y += step) lines.horizontal << y;
    for (double x = step; x < width; x += step) lines.vertical << x;
    return lines;
}

// The ruling's lines as rectangles one logical pixel wide, as a stroke of width 1 without antialiasing
// covers them.
static QList<QRectF> rulingRects(double step, QSizeF size) {
    const RulingLines lines = rulingLines(step, size.width(), size.height());
    QList<QRectF> rects;
    rects.reserve(lines.horizontal.size() + lines.vertical.size());
    for (double y : lines.horizontal) rects << QRectF(0, y, size.width(), 1);
    for (double x : lines.vertical) rects << QRectF(x, 0, 1, size.height());
    return rects;
}

namespace {

// The textures of the last pictures shown, per window and by source, colour and pixel size, newest first:
// a theme met again while paging, or the window given its size again, shows its picture at once. The
// pictures themselves are dropped once uploaded: kept beside their textures they only doubled the memory
// (some 3.4 MB each at 1058 × 800).
class KeptPictures {
public:
    using Texture = std::shared_ptr<QSGTexture>;

    // GUI thread: whether a picture of that key is kept.
    bool has(const QQuickWindow* window, const QString& key) {
        QMutexLocker lock(&mutex_);
        const auto kept = byWindow_.constFind(window);
        return kept != byWindow_.cend() && std::any_of(kept->cbegin(), kept->cend(), [&](const auto& k) { return k.first == key; });
    }
    // Render thread, in a sync: the kept texture of that key, now the newest.
    Texture take(QQuickWindow* window, const QString& key) {
        QMutexLocker lock(&mutex_);
        auto& kept = byWindow_[window];
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (kept[i].first != key) continue;
            kept.move(i, 0);
            return kept.first().second;
        }
        return {};
    }
    // Render thread, in a sync; the oldest beyond kKept go (the nodes showing them hold theirs).
    void keep(QQuickWindow* window, const QString& key, Texture texture) {
        QMutexLocker lock(&mutex_);
        if (!byWindow_.contains(window)) {
            // The textures belong to the scene graph: they go with it, on its thread.
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [this, window] { forget(window); },
                             Qt::DirectConnection);
            QObject::connect(window, &QObject::destroyed, qApp, [this, window] { forget(window); });
        }
        auto& kept = byWindow_[window];
        kept.prepend({key, std::move(texture)});
        while (kept.size() > kKept) kept.removeLast();
    }

private:
    static constexpr int kKept = 4;
    void forget(const QQuickWindow* window) {
        QMutexLocker lock(&mutex_);
        byWindow_.remove(window);
    }
    QMutex mutex_;  // windows may render on threads of their own
    QHash<const QQuickWindow*, QList<std::pair<QString, Texture>>> byWindow_;
};

KeptPictures& keptPictures() {
    static KeptPictures* kept = new KeptPictures;  // outlives the windows' last frames
    return *kept;
}

// The page's node: the picture's texture is shared with the kept ones and held here while shown.
struct PaperNode : QSGNode {
    KeptPictures::Texture texture;
    QString key;
};

QSize pixelSize(QSizeF size, qreal dpr) {
    return QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
}

}  // namespace

PaperPicture::PaperPicture(QQuickItem* parent) : QQuickItem(parent), settle_(new QTimer(this)) {
    setFlag(ItemHasContents);
    // A resize or a moving colour (a change to dark) draws once it stands still.
    settle_->setSingleShot(true);
    settle_->setInterval(40);
    connect(settle_, &QTimer::timeout, this, &PaperPicture::start);
}

PaperPicture::~PaperPicture() = default;

void PaperPicture::setSource(const QString& source) {
    if (source_ == source) return;
    source_ = source;
    emit changed();
    schedule();
}

void PaperPicture::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    emit changed();
    schedule();
}

void PaperPicture::setRulingStep(double step) {
    if (rulingStep_ == step) return;
    rulingStep_ = step;
    emit changed();
    schedule();
}

void PaperPicture::setRulingColour(const QColor& colour) {
    if (rulingColour_ == colour) return;
    rulingColour_ = colour;
    emit changed();
    schedule();
}

QString PaperPicture::key() const {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = pixelSize(size(), dpr);
    return shownPrefix() + QString::number(pixels.width()) + u'x' + QString::number(pixels.height()) + u'@' +
           QString::number(dpr);
}

// What a picture must have been drawn with to be shown, stretched or not: source, colour and ruling.
QString PaperPicture::shownPrefix() const {
    return source_ + u'|' + colour_.name(QColor::HexArgb) + u'|' + QString::number(rulingStep_) + u'|' +
           rulingColour_.name(QColor::HexArgb) + u'|';
}

QImage PaperPicture::paint(const QString& source, const QColor& colour, QSize pixels, qreal devicePixelRatio,
                           double rulingStep, const QColor& rulingColour) {
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(QColor(colour.red(), colour.green(), colour.blue()));
    if (image.isNull()) return image;
    const QSizeF size = QSizeF(pixels) / devicePixelRatio;
    QPainter painter(&image);
    // Only pictures bundled with the program.
    if (source.startsWith(u"qrc:/"_qs)) {
        QSvgRenderer svg(source.mid(3));
        if (svg.isValid()) {
            svg.setAspectRatioMode(Qt::IgnoreAspectRatio);  // stretched, width and height apart
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter, QRectF(QPointF(0, 0), size));
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    for (const QRectF& line : rulingRects(rulingStep, size)) painter.fillRect(line, rulingColour);
    return image;
}

void PaperPicture::schedule() {
    if (width() <= 0 || height() <= 0 || !window()) return;
    if (imageKey_ == key()) {
        settle_->stop();
        return;
    }
    if (keptPictures().has(window(), key())) {
        settle_->stop();
        image_ = QImage();
        imageKey_ = key();
        imageChanged_ = true;
        update();
        emit loadedChanged();
        return;
    }
    update();  // the plain colour while the picture is drawn
    settle_->start();
}

void PaperPicture::start() {
    if (running_ || width() <= 0 || height() <= 0 || !window()) return;
    const QString want = key();
    if (imageKey_ == want) return;
    running_ = true;
    const qreal dpr = window()->effectiveDevicePixelRatio();
    QPointer<PaperPicture> self(this);
    QThreadPool::globalInstance()->start(
        [self, want, source = source_, colour = colour_, pixels = pixelSize(size(), dpr), dpr, step = rulingStep_,
         ruling = rulingColour_] {
            const QImage image = paint(source, colour, pixels, dpr, step, ruling);
            QMetaObject::invokeMethod(
                qApp, [self, want, image] {
                    if (self) self->deliver(want, image);
                },
                Qt::QueuedConnection);
        });
}

void PaperPicture::deliver(const QString& key, const QImage& image) {
    running_ = false;
    if (key != this->key()) {
        schedule();  // drawn for a size or colour it no longer has
        return;
    }
    image_ = image;
    imageKey_ = key;
    imageChanged_ = true;
    update();
    emit loadedChanged();
}

void PaperPicture::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) schedule();
}

void PaperPicture::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) schedule();
}

// The picture while it was drawn for this source, colour and ruling (stretched over a new size until the
// next one comes), else the plain colour with the ruling's rectangles; either is opaque.
QSGNode* PaperPicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* root = old ? static_cast<PaperNode*>(old) : new PaperNode;
    const KeptPictures::Texture before = root->texture;  // alive until the node shows another
    if (imageChanged_) {
        // The delivered picture: its kept texture, or one made of it now and kept.
        imageChanged_ = false;
        KeptPictures::Texture texture = keptPictures().take(window(), imageKey_);
        if (!texture && !image_.isNull()) {
            texture.reset(window()->createTextureFromImage(image_));
            keptPictures().keep(window(), imageKey_, texture);
        }
        image_ = QImage();  // the texture holds it until it is uploaded
        if (texture) {
            root->texture = std::move(texture);
            root->key = imageKey_;
        } else {
            // Its kept texture went for newer ones meanwhile: drawn again.
            imageKey_.clear();
            QMetaObject::invokeMethod(this, [this] { schedule(); }, Qt::QueuedConnection);
        }
    }
    const bool picture = root->texture && root->key.startsWith(shownPrefix());
    if (!picture) {
        root->texture.reset();  // the kept ones still hold it
        root->key.clear();
    }
    QSGNode* child = root->firstChild();
    const bool isPicture = dynamic_cast<QSGImageNode*>(child) != nullptr;
    if (child && isPicture != picture) {
        while (QSGNode* gone = root->firstChild()) {
            root->removeChildNode(gone);
            delete gone;
        }
        child = nullptr;
    }
    if (picture) {
        auto* node = static_cast<QSGImageNode*>(child);
        if (!node) {
            node = window()->createImageNode();
            root->appendChildNode(node);
        }
        if (node->texture() != root->texture.get()) node->setTexture(root->texture.get());
        node->setRect(boundingRect());
        // Drawn texel for pixel, nearest sampling gives the same pixels and spares llvmpipe filtering a
        // page-sized quad on every frame; stretched until the next picture comes, it is filtered.
        const qreal dpr = window()->effectiveDevicePixelRatio();
        node->setFiltering(root->texture->textureSize() == pixelSize(size(), dpr) ? QSGTexture::Nearest : QSGTexture::Linear);
    } else {
        auto* node = static_cast<QSGRectangleNode*>(child);
        if (!node) {
            node = window()->createRectangleNode();
            root->appendChildNode(node);
        }
        node->setRect(boundingRect());
        node->setColor(colour_);
        // The ruling over the plain colour, until the picture with its own comes.
        QSGNode* ruling = node->nextSibling();
        const QList<QRectF> rects = rulingRects(rulingStep_, size());
        if (rects.isEmpty() && ruling) {
            root->removeChildNode(ruling);
            delete ruling;
        } else if (!rects.isEmpty()) {
            QSGGeometryNode* lines = rectanglesNode(ruling, rects, rulingColour_);
            if (!ruling) root->appendChildNode(lines);
        }
    }
    return root;
}

double columnTilesStart(int weekday, double tileHeight) { return -PlannerPalette::columnMotifStart(weekday) * tileHeight; }

ColumnMotif::ColumnMotif(QQuickItem* parent) : QQuickPaintedItem(parent) {}

std::shared_ptr<QSvgRenderer> ColumnMotif::tile(const QString& assetPath) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> tiles;  // for the whole run, failures included
    const auto it = tiles.constFind(assetPath);
    if (it != tiles.constEnd()) return *it;
    auto renderer = std::make_shared<QSvgRenderer>(u":/"_qs + assetPath);
    if (!renderer->isValid()) renderer.reset();
    tiles.insert(assetPath, renderer);
    return renderer;
}

void ColumnMotif::setThemeKey(const QString& key) {
    if (themeKey_ == key) return;
    themeKey_ = key;
    const PlannerTheme& theme = PlannerTheme::byKey(key);
    picture_ = theme.hasColumnMotif ? tile(theme.columnMotifAsset()) : nullptr;
    emit changed();
    update();
}

void ColumnMotif::setWeekday(int weekday) {
    if (weekday_ == weekday) return;
    weekday_ = weekday;
    emit changed();
    update();
}

void ColumnMotif::setCornerRadius(double radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    emit changed();
    update();
}

QSGNode* ColumnMotif::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    // Without a motif, or hidden, there is nothing to show: no image the height of the grid is made,
    // cleared and uploaded again whenever another week changes the grid's height.
    if (!picture_ || !isVisible()) {
        delete old;
        return nullptr;
    }
    return QQuickPaintedItem::updatePaintNode(old, data);
}

void ColumnMotif::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged && data.boolValue) update();
}

void ColumnMotif::paint(QPainter* painter) {
    if (!picture_) return;
    const QSizeF picture = picture_->defaultSize();
    const double W = width(), H = height();
    if (picture.width() <= 0 || picture.height() <= 0 || W <= 0 || H <= 0) return;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, W, H), radius_, radius_);
    painter->setClipPath(clip);
    const double s = W / picture.width();
    const double t = picture.height() * s;
    for (double y = columnTilesStart(weekday_, t); y < H; y += t) picture_->render(painter, QRectF(0, y, W, t));
}
