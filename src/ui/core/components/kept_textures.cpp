#include "kept_textures.h"

#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <utility>

std::shared_ptr<QSGTexture> KeptTextures::texture(const QImage& image, const Make& make) {
    const qint64 key = image.cacheKey();
    if (const auto found = byKey_.constFind(key); found != byKey_.cend()) {
        kept_.splice(kept_.begin(), kept_, *found);
        std::shared_ptr<QSGTexture> texture = kept_.front().texture;
        dropIdleOverLimit();
        return texture;
    }
    std::shared_ptr<QSGTexture> made(make(image));
    if (!made) return made;
    kept_.push_front({key, image.sizeInBytes(), made});
    byKey_.insert(key, kept_.begin());
    dropIdleOverLimit();
    return made;
}

qsizetype KeptTextures::idleBytes() const {
    qsizetype bytes = 0;
    for (const Kept& k : kept_)
        if (k.texture.use_count() == 1) bytes += k.bytes;
    return bytes;
}

void KeptTextures::clear() {
    byKey_.clear();
    kept_.clear();
}

void KeptTextures::dropIdle() {
    const qsizetype limit = std::exchange(idleLimit_, 0);
    dropIdleOverLimit();
    idleLimit_ = limit;
}

void KeptTextures::dropIdleOverLimit() {
    qsizetype idle = idleBytes();
    for (auto it = kept_.end(); idle > idleLimit_ && it != kept_.begin();) {
        --it;
        if (it->texture.use_count() != 1) continue;
        idle -= it->bytes;
        byKey_.remove(it->key);
        it = kept_.erase(it);
    }
}

namespace {

// About a week of card texts, marks and labels: paging back and forth draws from kept textures, and the
// window's atlas (see chooseAtlasSize) keeps room for those shown.
constexpr qsizetype kIdleBytes = 8 * 1024 * 1024;

struct WindowTextures {
    QMutex mutex;  // windows may render on threads of their own
    QHash<QQuickWindow*, KeptTextures*> byWindow;
};

WindowTextures& windowTextures() {
    static WindowTextures* all = new WindowTextures;  // outlives the windows' last frames
    return *all;
}

}  // namespace

std::shared_ptr<QSGTexture> KeptTextures::of(QQuickWindow* window, const QImage& image) {
    WindowTextures& all = windowTextures();
    KeptTextures* kept = nullptr;
    {
        QMutexLocker lock(&all.mutex);
        kept = all.byWindow.value(window);
        if (!kept) {
            kept = new KeptTextures(kIdleBytes);
            all.byWindow.insert(window, kept);
            // The textures belong to the scene graph: they go with it, on its thread.
            QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [window] {
                QMutexLocker lock(&windowTextures().mutex);
                if (KeptTextures* k = windowTextures().byWindow.value(window)) k->clear();
            }, Qt::DirectConnection);
            QObject::connect(window, &QObject::destroyed, [window] {
                QMutexLocker lock(&windowTextures().mutex);
                delete windowTextures().byWindow.take(window);
            });
        }
    }
    return kept->texture(image, [window, kept](const QImage& i) {
        QSGTexture* made = window->createTextureFromImage(i, QQuickWindow::TextureCanUseAtlas);
        const bool fitsTheAtlas = i.width() < 512 && i.height() < 512;  // well below its size limit
        if (made && !made->isAtlasTexture() && fitsTheAtlas && kept->idleBytes() > 0) {
            // The atlas is full, of idle textures too: they make room for one to be shown, which drawn
            // from the atlas joins the others' batches.
            delete made;
            kept->dropIdle();
            made = window->createTextureFromImage(i, QQuickWindow::TextureCanUseAtlas);
        }
        return made;
    });
}

namespace {

class TextureHolder : public QSGNode {
public:
    std::shared_ptr<QSGTexture> texture;
};

}  // namespace

void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QImage& image) {
    auto* holder = static_cast<TextureHolder*>(node->firstChild());
    if (!holder) {
        holder = new TextureHolder;
        node->appendChildNode(holder);
    }
    std::shared_ptr<QSGTexture> texture = KeptTextures::of(window, image);
    node->setTexture(texture.get());
    holder->texture = std::move(texture);  // the one shown before goes only now
}
