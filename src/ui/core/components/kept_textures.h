#pragma once

#include <QHash>
#include <QImage>

#include <functional>
#include <list>
#include <memory>

class QQuickWindow;
class QSGImageNode;
class QSGTexture;

// The textures of painted images a window showed, kept a while after no node shows them any more, so an
// image shown again (the week paged back to) draws from its texture instead of being uploaded anew.
// Textures still shown are never dropped; of the others, the least recently asked for go first once they
// take more than `idleBytes`. Used on the window's render thread only.
class KeptTextures {
public:
    using Make = std::function<QSGTexture*(const QImage&)>;

    explicit KeptTextures(qsizetype idleBytes) : idleLimit_(idleBytes) {}

    // The texture of `image` (the same QImage, by its cache key), made by `make` unless one is kept.
    std::shared_ptr<QSGTexture> texture(const QImage& image, const Make& make);
    // The bytes of the kept textures no node shows.
    qsizetype idleBytes() const;
    void dropIdle();
    void clear();

    // The textures of `window`, made with its createTextureFromImage (into its atlas where it fits);
    // dropped when its scene graph goes.
    static std::shared_ptr<QSGTexture> of(QQuickWindow* window, const QImage& image);

private:
    struct Kept {
        qint64 key;
        qsizetype bytes;
        std::shared_ptr<QSGTexture> texture;
    };
    void dropIdleOverLimit();

    qsizetype idleLimit_;
    std::list<Kept> kept_;  // the most recently asked for first
    QHash<qint64, std::list<Kept>::iterator> byKey_;
};

// Shows the window's kept texture of `image` in `node`, an image node that owns no texture and has no
// other children: a child node keeps the texture for as long as the node shows it, and goes with it on
// the scene graph's thread.
void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QImage& image);
