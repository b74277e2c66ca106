#pragma once

// Pull-to-refresh for a scrolling page: a drag past the top of a vertical Flickable below this item,
// by mouse or touch, that ends beyond `threshold`, starts a full sync run; `refreshing` holds until that
// run's future (or the running run's) has completed. Only while the sync is usable (idle, syncing,
// failed); in every other phase a pull does nothing.
//
// The pull is read from the Flickable's verticalOvershoot, so the Flickable must let a drag go over its
// top (boundsBehavior DragOverBounds or DragAndOvershootBounds; boundsMovement StopAtBounds keeps the
// content still while the indicator shows the pull). Without `nestedScroll` only the outermost Flickable
// below this item counts (the page's own list); with it, any vertical Flickable under the pointer does.

#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SyncController;

class SyncRefreshArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool nestedScroll READ nestedScroll WRITE setNestedScroll NOTIFY nestedScrollChanged)
    Q_PROPERTY(qreal threshold READ threshold WRITE setThreshold NOTIFY thresholdChanged)
    Q_PROPERTY(qreal pull READ pull NOTIFY pullChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    explicit SyncRefreshArea(QQuickItem* parent = nullptr);
    ~SyncRefreshArea() override;
    void componentComplete() override;

    bool nestedScroll() const { return nestedScroll_; }
    void setNestedScroll(bool nested);
    qreal threshold() const { return threshold_; }
    void setThreshold(qreal threshold);
    // How far the tracked Flickable is dragged over its top now (0 when not).
    qreal pull() const { return pull_; }
    bool refreshing() const { return refreshing_; }

signals:
    void nestedScrollChanged();
    void thresholdChanged();
    void pullChanged();
    void refreshingChanged();

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;

private slots:
    void overshootChanged();
    void draggingChanged();

private:
    // The sync can run: idle, syncing or failed.
    bool usable() const;
    void track(QQuickItem* target);
    void release();
    void setPull(qreal pull);
    void refresh();

    bool nestedScroll_ = false;
    qreal threshold_ = 72;
    qreal pull_ = 0;
    qreal lastDragPull_ = 0;
    bool refreshing_ = false;
    QList<QPointer<QQuickItem>> tracked_;
    bool dragging_ = false;
    std::shared_ptr<SyncController> controller_;
};
