#include "ui/core/components/tool_tip_host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickWindow>

#include <algorithm>
#include <optional>

namespace {

// The pointer in each window as its real mouse events leave it: synthetic hovers (an item appearing or
// moving under a resting pointer) are not among them. One for the program, watching from its start, so
// the move that makes a tip wanted is already known.
class PointerTracker : public QObject {
    Q_OBJECT

public:
    static PointerTracker* instance() {
        static QPointer<PointerTracker> tracker;
        if (!tracker && QCoreApplication::instance()) tracker = new PointerTracker(QCoreApplication::instance());
        return tracker;
    }

    std::optional<QPointF> positionIn(const QWindow* window) const {
        const auto it = positions_.constFind(window);
        return it == positions_.cend() ? std::nullopt : std::optional<QPointF>(*it);
    }

signals:
    // After the event has been delivered (hover states are up to date then).
    void moved(QWindow* window);
    void pressed(QWindow* window);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::Leave)
            return false;
        auto* window = qobject_cast<QQuickWindow*>(receiver);
        if (!window) return false;
        if (type == QEvent::Leave) {
            positions_.remove(window);
        } else {
            positions_.insert(window, static_cast<QMouseEvent*>(event)->scenePosition());
            if (type != QEvent::MouseMove) emit pressed(window);
        }
        QMetaObject::invokeMethod(this, [this, w = QPointer<QWindow>(window)] { if (w) emit moved(w); }, Qt::QueuedConnection);
        return false;
    }

private:
    explicit PointerTracker(QObject* parent) : QObject(parent) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    QHash<const QWindow*, QPointF> positions_;
};

enum class Hit { none, target, other };

bool isToolTip(const QQuickItem* item) { return item->parent() && item->parent()->inherits("QQuickToolTip"); }

// Depth first from the top of the stacking order: whether the first item under `scene` that is `target`
// (or lies in it) or covers it belongs to `target`. Covering are the children of the popup layer (a popup,
// a dialog's dimmer; not the layer itself, nor the tooltips in it) and enabled items that take hover (a
// sheet's barrier); an area that only passes presses through does not.
Hit hitTest(QQuickItem* node, QPointF scene, const QQuickItem* target, bool inTarget) {
    if (!node->isVisible() || (!inTarget && isToolTip(node))) return Hit::none;
    inTarget = inTarget || node == target;
    const bool inside = node->contains(node->mapFromScene(scene));
    if (node->clip() && !inside) return Hit::none;
    QList<QQuickItem*> children = node->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (const Hit h = hitTest(*it, scene, target, inTarget); h != Hit::none) return h;
    if (!inside) return Hit::none;
    if (inTarget) return Hit::target;
    const bool inLayer = node->parentItem() && node->parentItem()->inherits("QQuickOverlay");
    if (inLayer || (node->isEnabled() && node->acceptHoverEvents())) return Hit::other;
    return Hit::none;
}

}  // namespace

ToolTipHost::ToolTipHost(QObject* parent) : QObject(parent) { PointerTracker::instance(); }

QQuickItem* ToolTipHost::parentItem() const {
    for (QObject* o = QObject::parent(); o; o = o->parent())
        if (auto* item = qobject_cast<QQuickItem*>(o)) return item;
    return nullptr;
}

bool ToolTipHost::pointerOn(QQuickItem* item) {
    if (!item || !item->window() || !item->isVisible()) return false;
    auto* tracker = PointerTracker::instance();
    const auto position = tracker ? tracker->positionIn(item->window()) : std::nullopt;
    if (!position) return false;
    return hitTest(item->window()->contentItem(), *position, item, false) == Hit::target;
}

void ToolTipHost::setWanted(bool wanted) {
    if (wanted_ == wanted) return;
    wanted_ = wanted;
    if (!wanted) pressed_ = false;
    watch(wanted);
    evaluate(false);
    emit wantedChanged();
}

void ToolTipHost::watch(bool on) {
    for (const auto& c : std::as_const(connections_)) disconnect(c);
    connections_.clear();
    window_.clear();
    QQuickItem* item = parentItem();
    if (!on || !item || !item->window()) return;
    window_ = item->window();
    auto* tracker = PointerTracker::instance();
    if (!tracker) return;
    connections_ << connect(tracker, &PointerTracker::moved, this, [this](QWindow* w) {
                        if (w == window_) evaluate(true);
                    })
                 << connect(tracker, &PointerTracker::pressed, this, [this](QWindow* w) {
                        if (w != window_) return;
                        pressed_ = true;
                        evaluate(false);
                    })
                 // What lies over the item can change without the pointer moving: a sheet opens over it.
                 << connect(window_, &QQuickWindow::afterAnimating, this, [this] {
                        if (shown_) evaluate(false);
                    });
}

void ToolTipHost::evaluate(bool moved) {
    QQuickItem* item = parentItem();
    if (wanted_ && item && item->window() != window_) watch(true);
    setShown(wanted_ && !pressed_ && (moved || shown_) && pointerOn(item));
}

void ToolTipHost::setShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    emit shownChanged();
}

#include "tool_tip_host.moc"
