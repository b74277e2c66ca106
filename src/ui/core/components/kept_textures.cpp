#include "kept_textures.h"

#include "platform/desktop/freed_memory.h"

#include <QCoreApplication>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <utility>

// One share of a kept texture's use: the last holder going makes the texture idle.
struct KeptTextures::Use {
    Use(std::shared_ptr<QSGTexture> texture, std::shared_ptr<qsizetype> idle, qsizetype bytes)
        : texture(std::move(texture)), idle(std::move(idle)), bytes(bytes) {}
    ~Use() { *idle += bytes; }
    std::shared_ptr<QSGTexture> texture;
    std::shared_ptr<qsizetype> idle;
    qsizetype bytes;
};

QString KeptTextures::keyOf(const QImage& image) { return u'#' + QString::number(image.cacheKey()); }

namespace {

struct MadeHooks {
    QMutex mutex;
    QList<std::function<void(const QString&)>> hooks;
};
MadeHooks& madeHooks() {
    static MadeHooks* all = new MadeHooks;  // outlives the windows' last frames
    return *all;
}

void tellMade(const QString& key) {
    if (key.startsWith(u'#')) return;  // an image of its own: no cache knows it by a look
    QList<std::function<void(const QString&)>> hooks;
    {
        QMutexLocker lock(&madeHooks().mutex);
        hooks = madeHooks().hooks;
    }
    for (const auto& hook : std::as_const(hooks)) hook(key);
}

}  // namespace

void KeptTextures::onMade(std::function<void(const QString&)> made) {
    QMutexLocker lock(&madeHooks().mutex);
    madeHooks().hooks.append(std::move(made));
}

std::shared_ptr<QSGTexture> KeptTextures::texture(const QString& key, const Paint& paint, const Make& make) {
    if (const auto found = byKey_.constFind(key); found != byKey_.cend()) {
        kept_.splice(kept_.begin(), kept_, *found);
    } else {
        const QImage image = paint();
        if (image.isNull()) return {};
        std::shared_ptr<QSGTexture> made(make(image));
        if (!made) return made;
        kept_.push_front({key, image.sizeInBytes(), std::move(made), {}});
        {
            QMutexLocker lock(&keysMutex_);
            byKey_.insert(key, kept_.begin());
        }
        *idle_ += image.sizeInBytes();
        tellMade(key);
    }
    Kept& k = kept_.front();
    k.round = round_;
    std::shared_ptr<Use> use = k.use.lock();
    if (!use) {
        use = std::make_shared<Use>(k.texture, idle_, k.bytes);
        *idle_ -= k.bytes;
        k.use = use;
    }
    dropIdleOverLimit();
    return std::shared_ptr<QSGTexture>(use, use->texture.get());
}

bool KeptTextures::has(const QString& key) const {
    QMutexLocker lock(&keysMutex_);
    return byKey_.contains(key);
}

qsizetype KeptTextures::idleBytes() const { return *idle_; }

void KeptTextures::clear() {
    {
        QMutexLocker lock(&keysMutex_);
        byKey_.clear();
    }
    kept_.clear();
    idle_ = std::make_shared<qsizetype>(0);  // textures still shown count into the old one
}

void KeptTextures::dropIdle() {
    const qsizetype limit = std::exchange(idleLimit_, 0);
    dropIdleOverLimit();
    idleLimit_ = limit;
}

void KeptTextures::dropIdleOverLimit() {
    for (auto it = kept_.end(); *idle_ > idleLimit_ && it != kept_.begin();) {
        --it;
        if (!it->use.expired()) continue;
        *idle_ -= it->bytes;
        {
            QMutexLocker lock(&keysMutex_);
            byKey_.remove(it->key);
        }
        it = kept_.erase(it);
    }
}

bool KeptTextures::dropOldestIdle() {
    const quint64 round = round_;
    for (auto it = kept_.end(); it != kept_.begin();) {
        --it;
        if (!it->use.expired() || it->round == round) continue;
        *idle_ -= it->bytes;
        {
            QMutexLocker lock(&keysMutex_);
            byKey_.remove(it->key);
        }
        kept_.erase(it);
        return true;
    }
    return false;
}

void KeptTextures::addAhead(const QList<Keyed>& images) {
    QMutexLocker lock(&aheadMutex_);
    ++round_;
    for (const Keyed& image : images)
        if (!image.image.isNull()) ahead_ << image;
    // Weeks paged past faster than idle frames come would pile up here and keep their images alive: past
    // twice what can be kept idle (some of them are kept already), the oldest go.
    qsizetype bytes = 0;
    for (const Keyed& image : std::as_const(ahead_)) bytes += image.image.sizeInBytes();
    while (bytes > 2 * idleLimit_ && !ahead_.isEmpty()) bytes -= ahead_.takeFirst().image.sizeInBytes();
}

void KeptTextures::addAhead(const QList<QImage>& images) {
    QList<Keyed> keyed;
    keyed.reserve(images.size());
    for (const QImage& image : images) keyed.append({keyOf(image), image});
    addAhead(keyed);
}

bool KeptTextures::hasAhead() const {
    QMutexLocker lock(&aheadMutex_);
    return !ahead_.isEmpty();
}

QImage KeptTextures::aheadImage(const QString& key) const {
    QMutexLocker lock(&aheadMutex_);
    for (const Keyed& k : ahead_)
        if (k.key == key) return k.image;
    return {};
}

bool KeptTextures::makeAhead(qsizetype bytes, const Make& make) {
    qsizetype made = 0;
    while (made < bytes) {
        Keyed image;
        {
            QMutexLocker lock(&aheadMutex_);
            if (ahead_.isEmpty()) return false;
            image = ahead_.takeFirst();
        }
        bool asked = false;
        const bool kept = bool(texture(image.key, [&image] { return image.image; }, [&](const QImage& i) {
            asked = true;
            return make(i);
        }));
        dropIdleOverLimit();  // no one shows it
        if (!kept) {
            QMutexLocker lock(&aheadMutex_);
            ahead_.clear();
            return false;
        }
        if (asked) made += image.image.sizeInBytes();  // one taken again costs nothing
        // Painted again although its texture was kept (the week shown before, painted ahead as a neighbour):
        // the image would stay in its cache, as no texture will be made of it.
        else tellMade(image.key);
    }
    return hasAhead();
}

namespace {

// The week shown before and the weeks before and after the shown one (some 3.5 MB each): paging back and
// forth or on draws from kept textures, and the window's atlas (see chooseAtlasSize) has room for those
// and the ones shown.
constexpr qsizetype kIdleBytes = 16 * 1024 * 1024;
// What a frame nobody waits for makes ahead: on software OpenGL, a week's 5 MB uploaded in one frame
// made it some 12 ms longer.
constexpr qsizetype kAheadBytesPerFrame = 1024 * 1024;

struct Window {
    KeptTextures kept{kIdleBytes};
    bool showsNew = false;  // the frame being drawn made textures to show: one someone waits for
};

struct WindowTextures {
    QMutex mutex;  // windows may render on threads of their own
    QHash<QQuickWindow*, Window*> byWindow;
};

WindowTextures& windowTextures() {
    static WindowTextures* all = new WindowTextures;  // outlives the windows' last frames
    return *all;
}

void requestFrame(QQuickWindow* window) {
    QMetaObject::invokeMethod(window, [window] { window->update(); }, Qt::QueuedConnection);
}

// Before the frame's render pass, on its thread: the atlas uploads the textures made into it then along
// with those the frame draws from it.
void makeSomeAhead(QQuickWindow* window, Window* w) {
    if (!w->kept.hasAhead()) return;
    const bool left = w->showsNew || w->kept.makeAhead(kAheadBytesPerFrame, [window, w](const QImage& i) -> QSGTexture* {
        for (;;) {
            QSGTexture* made = window->createTextureFromImage(i, QQuickWindow::TextureCanUseAtlas);
            if (made && made->isAtlasTexture()) return made;
            // Outside the atlas it would be drawn in a batch of its own; the atlas's room is for those shown.
            delete made;
            // The weeks about to be shown come before those shown longer ago: without their textures, their
            // painted images would wait in memory until they are shown.
            if (!w->kept.dropOldestIdle()) return nullptr;
        }
    });
    if (left) requestFrame(window);
    else returnFreedMemorySoon();  // the images made ahead, uploaded, are dropped by their caches in time
}

Window* windowOf(QQuickWindow* window) {
    WindowTextures& all = windowTextures();
    QMutexLocker lock(&all.mutex);
    if (Window* w = all.byWindow.value(window)) return w;
    auto* w = new Window;
    all.byWindow.insert(window, w);
    // The textures belong to the scene graph: they go with it, on its thread.
    QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, [w] { w->kept.clear(); },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [w] { w->showsNew = false; },
                     Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::beforeRendering, window, [window, w] {
        // Something new shown (another week): what the one before held is freed once the window rests.
        if (w->showsNew) returnFreedMemorySoon();
        makeSomeAhead(window, w);
    }, Qt::DirectConnection);
    QObject::connect(window, &QObject::destroyed, [window] {
        QMutexLocker lock(&windowTextures().mutex);
        delete windowTextures().byWindow.take(window);
    });
    return w;
}

}  // namespace

std::shared_ptr<QSGTexture> KeptTextures::of(QQuickWindow* window, const QImage& image, bool inAtlas) {
    return of(window, keyOf(image), [&image] { return image; }, inAtlas);
}

std::shared_ptr<QSGTexture> KeptTextures::of(QQuickWindow* window, const QString& key, const Paint& paint, bool inAtlas) {
    Window* w = windowOf(window);
    KeptTextures* kept = &w->kept;
    return kept->texture(key, paint, [window, w, kept, inAtlas](const QImage& i) {
        w->showsNew = true;
        if (!inAtlas) return window->createTextureFromImage(i, {});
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

bool KeptTextures::keeps(QQuickWindow* window, const QString& key) { return window && windowOf(window)->kept.has(key); }

QImage KeptTextures::waiting(QQuickWindow* window, const QString& key) {
    return window ? windowOf(window)->kept.aheadImage(key) : QImage();
}

void KeptTextures::keepAhead(const QPointer<QQuickWindow>& window, const QList<QImage>& images) {
    QList<Keyed> keyed;
    keyed.reserve(images.size());
    for (const QImage& image : images) keyed.append({keyOf(image), image});  // the images themselves
    keepAhead(window, keyed);
}

void KeptTextures::keepAhead(const QPointer<QQuickWindow>& window, const QList<Keyed>& images) {
    if (images.isEmpty()) return;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [window, images] {
        if (!window) return;
        windowOf(window)->kept.addAhead(images);
        window->update();
    }, Qt::QueuedConnection);
}

namespace {

class TextureHolder : public QSGNode {
public:
    std::shared_ptr<QSGTexture> texture;
};

}  // namespace

void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QImage& image, bool inAtlas) {
    showKeptTexture(window, node, KeptTextures::keyOf(image), [&image] { return image; }, inAtlas);
}

void showKeptTexture(QQuickWindow* window, QSGImageNode* node, const QString& key, const KeptTextures::Paint& paint,
                     bool inAtlas) {
    auto* holder = static_cast<TextureHolder*>(node->firstChild());
    if (!holder) {
        holder = new TextureHolder;
        node->appendChildNode(holder);
    }
    std::shared_ptr<QSGTexture> texture = KeptTextures::of(window, key, paint, inAtlas);
    node->setTexture(texture.get());
    holder->texture = std::move(texture);  // the one shown before goes only now
}
