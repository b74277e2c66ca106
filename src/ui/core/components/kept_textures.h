#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>

class QQuickWindow;
class QSGImageNode;
class QSGTexture;

// The textures of painted images a window showed, kept a while after no node shows them any more, so an
// image shown again (the week paged back to) draws from its texture instead of being uploaded anew; and
// those of images about to be shown (the weeks before and after), made ahead in frames nobody waits for.
// Textures still shown are never dropped; of the others, the least recently asked for go first once they
// take more than `idleBytes`. Used on the window's render thread only, but for addAhead.
class KeptTextures {
public:
    // Makes a texture of the image; null when it cannot (or, ahead, should not) be made.
    using Make = std::function<QSGTexture*(const QImage&)>;
    // Paints the image of a look, only when no texture of it is kept.
    using Paint = std::function<QImage()>;
    // An image with the key of the look it shows (everything its pixels depend on): a look painted again
    // finds the texture made of the image before, so the painted images need not be kept once uploaded.
    struct Keyed {
        QString key;
        QImage image;
    };
    // The key of an image that names no look: the image itself (the same QImage, by its cache key).
    static QString keyOf(const QImage& image);
    // Called with a look's key once a texture of it was made, on the thread that made it: a cache of
    // painted images drops the look's image then. Registered once per cache, before any window draws.
    static void onMade(std::function<void(const QString&)> made);

    explicit KeptTextures(qsizetype idleBytes) : idleLimit_(idleBytes) {}

    // The texture of the look `key`, made by `make` of the image `paint` gives unless one is kept.
    std::shared_ptr<QSGTexture> texture(const QString& key, const Paint& paint, const Make& make);
    std::shared_ptr<QSGTexture> texture(const QImage& image, const Make& make) {
        return texture(keyOf(image), [&image] { return image; }, make);
    }
    // Whether a texture of the look is kept. Safe on any thread.
    bool has(const QString& key) const;
    // The bytes of the kept textures no node shows.
    qsizetype idleBytes() const;
    void dropIdle();
    // Drops the idle texture asked for least recently, of those not asked for since images were last
    // added ahead (the ones made or taken for them stay); whether one went.
    bool dropOldestIdle();
    void clear();

    // Images to make textures of ahead, after those added before. Safe on any thread.
    void addAhead(const QList<Keyed>& images);
    void addAhead(const QList<QImage>& images);
    // Makes the textures of images added ahead, in order, until those made hold `bytes` (kept ones are
    // only taken again); once `make` makes none (no room), drops the rest. Whether images are left.
    bool makeAhead(qsizetype bytes, const Make& make);
    bool hasAhead() const;
    // The image of the look `key` waiting to be made ahead; null when none waits. Safe on any thread.
    QImage aheadImage(const QString& key) const;

    // The textures of `window`, made with its createTextureFromImage (`inAtlas`: into its atlas where it
    // fits); dropped when its scene graph goes.
    static std::shared_ptr<QSGTexture> of(QQuickWindow* window, const QImage& image, bool inAtlas = true);
    static std::shared_ptr<QSGTexture> of(QQuickWindow* window, const QString& key, const Paint& paint, bool inAtlas = true);
    // Whether the window keeps a texture of the look. Safe on any thread.
    static bool keeps(QQuickWindow* window, const QString& key);
    // The image of the look waiting to be made ahead for the window (see aheadImage).
    static QImage waiting(QQuickWindow* window, const QString& key);
    // Makes and uploads the window's textures of images about to be shown at its next frames that show
    // nothing new, a few hundred kilobytes a frame, into its atlas while it has room. Safe on any thread.
    static void keepAhead(const QPointer<QQuickWindow>& window, const QList<QImage>& images);
    static void keepAhead(const QPointer<QQuickWindow>& window, const QList<Keyed>& images);

private:
    struct Use;
    struct Kept {
        QString key;
        qsizetype bytes;
        std::shared_ptr<QSGTexture> texture;
        std::weak_ptr<Use> use;  // expired: idle
        quint64 round = 0;  // the round of images added ahead when last asked for
    };
    void dropIdleOverLimit();

    qsizetype idleLimit_;
    std::list<Kept> kept_;  // the most recently asked for first
    mutable QMutex keysMutex_;  // byKey_ is written on the render thread, read on any
    QHash<QString, std::list<Kept>::iterator> byKey_;
    std::shared_ptr<qsizetype> idle_ = std::make_shared<qsizetype>(0);  // the bytes of the idle ones
    mutable QMutex aheadMutex_;
    QList<Keyed> ahead_;
    std::atomic<quint64> round_ = 0;  // counts the calls of addAhead
};

// Shows the window's kept texture of `image` in `node`, an image node that owns no texture and has no
// other children: a child node keeps the texture for as long as the node shows it, and goes with it on
// the scene graph's thread.
void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QImage& image, bool inAtlas = true);
// The same for the look `key`, painted by `paint` only when the window keeps no texture of it.
void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QString& key, const KeptTextures::Paint& paint,
                     bool inAtlas = true);

// A cache of painted images of looks, at most `kilobytes` (the least recently used go first), that drops a
// look's image once a texture of it was made. `mutex` guards it; made once, before any window draws.
template <class Image>
QCache<QString, Image>* paintedUntilUploaded(QMutex& mutex, qsizetype kilobytes) {
    auto* cache = new QCache<QString, Image>(kilobytes);
    KeptTextures::onMade([cache, &mutex](const QString& key) {
        QMutexLocker lock(&mutex);
        cache->remove(key);
    });
    return cache;
}
