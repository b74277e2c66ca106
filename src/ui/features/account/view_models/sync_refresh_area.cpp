#include "sync_refresh_area.h"

#include "data/services/sync/sync_controller.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"

#include <QEvent>

namespace {

// A Flickable that scrolls vertically: told by its direction, and for a ListView by its orientation.
bool scrollsVertically(const QQuickItem* item) {
    if (!item->inherits("QQuickFlickable")) return false;
    const QVariant orientation = item->property("orientation");
    if (orientation.isValid() && orientation.toInt() == Qt::Horizontal) return false;
    switch (item->property("flickableDirection").toInt()) {
    case 1: return false;  // HorizontalFlick
    case 2:                // VerticalFlick
    case 3: return true;   // HorizontalAndVerticalFlick
    default: return item->property("contentHeight").toReal() != item->height();  // AutoFlickDirection
    }
}

bool dragging(const QQuickItem* item) { return item && item->property("dragging").toBool(); }

}  // namespace

SyncRefreshArea::SyncRefreshArea(QQuickItem* parent) : QQuickItem(parent) { setFiltersChildMouseEvents(true); }

SyncRefreshArea::~SyncRefreshArea() = default;

void SyncRefreshArea::componentComplete() {
    QQuickItem::componentComplete();
    if (auto* c = AppScope::of(this)) controller_ = c->read(syncControllerProvider);
    // A pull under way when the sync stops being usable (signed out meanwhile) shows no more.
    if (controller_)
        connect(controller_.get(), &SyncController::statusChanged, this, [this] {
            if (!usable()) release();
        });
}

bool SyncRefreshArea::usable() const {
    if (!controller_) return false;
    const SyncPhase phase = controller_->status().phase;
    return phase == SyncPhase::idle || phase == SyncPhase::syncing || phase == SyncPhase::failed;
}

void SyncRefreshArea::setNestedScroll(bool nested) {
    if (nestedScroll_ == nested) return;
    nestedScroll_ = nested;
    emit nestedScrollChanged();
}

void SyncRefreshArea::setThreshold(qreal threshold) {
    if (qFuzzyCompare(threshold_, threshold)) return;
    threshold_ = threshold;
    emit thresholdChanged();
}

bool SyncRefreshArea::childMouseEventFilter(QQuickItem* item, QEvent* event) {
    // Only watches: every event goes on to the item it was meant for.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin) track(item);
    return false;
}

void SyncRefreshArea::track(QQuickItem* target) {
    if (dragging_) return;
    release();
    // Where nothing would sync, the pull is not followed at all: no indicator comes down.
    if (!usable()) return;
    QList<QQuickItem*> chain;  // outermost first
    for (QQuickItem* it = target; it && it != this; it = it->parentItem())
        if (scrollsVertically(it)) chain.prepend(it);
    if (chain.isEmpty()) return;
    if (!nestedScroll_) chain = {chain.first()};
    for (QQuickItem* flickable : chain) {
        tracked_ << flickable;
        connect(flickable, SIGNAL(verticalOvershootChanged()), this, SLOT(overshootChanged()));
        connect(flickable, SIGNAL(draggingChanged()), this, SLOT(draggingChanged()));
    }
}

void SyncRefreshArea::release() {
    for (const auto& flickable : std::as_const(tracked_))
        if (flickable) disconnect(flickable, nullptr, this, nullptr);
    tracked_.clear();
    dragging_ = false;
    lastDragPull_ = 0;
    setPull(0);
}

void SyncRefreshArea::overshootChanged() {
    qreal pull = 0;
    for (const auto& flickable : std::as_const(tracked_))
        if (flickable) pull = std::max(pull, -flickable->property("verticalOvershoot").toReal());
    if (dragging_) lastDragPull_ = pull;
    setPull(pull);
}

void SyncRefreshArea::draggingChanged() {
    bool now = false;
    for (const auto& flickable : std::as_const(tracked_)) now = now || dragging(flickable);
    if (now == dragging_) return;
    dragging_ = now;
    if (dragging_) return;
    // The drag ended: what counts is how far it was pulled when let go.
    const bool pulledFar = lastDragPull_ >= threshold_;
    lastDragPull_ = 0;
    if (pulledFar) refresh();
}

void SyncRefreshArea::setPull(qreal pull) {
    if (qFuzzyCompare(pull_ + 1, pull + 1)) return;
    pull_ = pull;
    emit pullChanged();
}

void SyncRefreshArea::refresh() {
    if (refreshing_ || !usable()) return;
    refreshing_ = true;
    emit refreshingChanged();
    // A run in progress answers its own future: the indicator spins until that run ends.
    sql::deliver(controller_->syncNow(true), this, [this](QFuture<void> run) {
        try {
            run.waitForFinished();
        } catch (...) {
            // A failed run is shown by the status texts, not here.
        }
        refreshing_ = false;
        emit refreshingChanged();
    });
}
