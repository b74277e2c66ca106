#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>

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

    explicit KeptTextures(qsizetype idleBytes) : idleLimit_(idleBytes) {}

    // The texture of `image` (the same QImage, by its cache key), made by `make` unless one is kept.
    std::shared_ptr<QSGTexture> texture(const QImage& image, const Make& make);
    // The bytes of the kept textures no node shows.
    qsizetype idleBytes() const;
    void dropIdle();
    void clear();

    // Images to make textures of ahead, after those added before. Safe on any thread.
    void addAhead(const QList<QImage>& images);
    // Makes the textures of images added ahead, in order, until those made hold `bytes` (kept ones are
    // only taken again); once `make` makes none (no room), drops the rest. Whether images are left.
    bool makeAhead(qsizetype bytes, const Make& make);
    bool hasAhead() const;

    // The textures of `window`, made with its createTextureFromImage (`inAtlas`: into its atlas where it
    // fits); dropped when its scene graph goes.
    static std::shared_ptr<QSGTexture> of(QQuickWindow* window, const QImage& image, bool inAtlas = true);
    // Makes and uploads the window's textures of images about to be shown at its next frames that show
    // nothing new, a few hundred kilobytes a frame, into its atlas while it has room. Safe on any thread.
    static void keepAhead(const QPointer<QQuickWindow>& window, const QList<QImage>& images);

private:
    struct Use;
    struct Kept {
        qint64 key;
        qsizetype bytes;
        std::shared_ptr<QSGTexture> texture;
        std::weak_ptr<Use> use;  // expired: idle
    };
    void dropIdleOverLimit();

    qsizetype idleLimit_;
    std::list<Kept> kept_;  // the most recently asked for first
    QHash<qint64, std::list<Kept>::iterator> byKey_;
    std::shared_ptr<qsizetype> idle_ = std::make_shared<qsizetype>(0);  // the bytes of the idle ones
    mutable QMutex aheadMutex_;
    QList<QImage> ahead_;
};

// Shows the window's kept texture of `image` in `node`, an image node that owns no texture and has no
// other children: a child node keeps the texture for as long as the node shows it, and goes with it on
// the scene graph's thread.
void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QImage& image, bool inAtlas = true);
