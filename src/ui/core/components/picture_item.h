#pragma once

// An item that shows a picture painted once per look. Painted items paint again on the UI thread during
// the scene-graph sync whenever their look changes; this one keeps its pictures process-wide by look,
// size and pixel ratio, so an item showing a look again (a week paged back to) or another item with the
// same look draws from the kept image, and looks about to be shown can be painted ahead on the thread pool.

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <functional>

class QQuickWindow;
class QTimer;

// (Re)starts the owner's timer that calls `paintAhead` shortly after the frame showing the current look, so
// that the looks painted ahead do not compete with that frame for the processor. Makes the timer on first use.
void paintAheadSoon(QObject* owner, QTimer*& timer, const std::function<void()>& paintAhead);

class PictureItem : public QQuickItem {
    Q_OBJECT
public:
    // Paints the picture in logical units into a clear image of `size`; a copy of the look's fields, so
    // that it may run on another thread.
    using Painting = std::function<void(QPainter*, QSizeF)>;

    explicit PictureItem(QQuickItem* parent = nullptr);

    // The kept picture of a look (the key names everything it shows besides the size and pixel ratio),
    // painted now if it is not kept. Safe on any thread.
    static QImage picture(const QString& key, QSizeF size, qreal devicePixelRatio, const Painting& paint);
    // Paints the look on the thread pool unless it is kept already; with a window, its texture is then
    // made there ahead too (KeptTextures::keepAhead).
    static void prepare(const QString& key, QSizeF size, qreal devicePixelRatio, Painting paint,
                        const QPointer<QQuickWindow>& window = {});

protected:
    virtual QString pictureKey() const = 0;
    virtual Painting painting() const = 0;
    // Call when a field of the look changed.
    void lookChanged() { update(); }
    qreal pixelRatio() const;

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QString shownKey_;  // the look, size and pixel ratio the node shows
};
