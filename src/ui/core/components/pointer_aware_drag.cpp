/*
 * Funnels mouse and touch events, the item's own and those bound for its children, into handle(),
 * which moves phase_ from idle through pending, and for touch through held, to dragging. A mouse
 * leaves pending by distance, a touch by the hold timer. press() records where the pointer went
 * down, start() takes the grab, and finish() or cancel() gives it up. Phase changes go through
 * setPhase(), which also stops the timer, lifts the press target's grab protection and reports
 * changes of dragging.
 */
#include "ui/core/components/pointer_aware_drag.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QStyleHints>

#include <cmath>

namespace {

// Goes by the device, not the event type: a stylus that arrives as mouse events counts as not a
// mouse and has to be held first.
bool fromMouse(const QPointerEvent* event) {
    return event->pointingDevice() && event->pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}

bool isPress(const QEvent* e) { return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::TouchBegin; }
bool isMove(const QEvent* e) { return e->type() == QEvent::MouseMove || e->type() == QEvent::TouchUpdate; }
bool isRelease(const QEvent* e) { return e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::TouchEnd; }

}  // namespace

PointerAwareDragGestureRecognizer::PointerAwareDragGestureRecognizer(QQuickItem* parent) : QQuickItem(parent) {
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setFlag(ItemIsFocusScope, false);
    hold_.setSingleShot(true);
    connect(&hold_, &QTimer::timeout, this, [this] {
        // Entering pending does not stop the timer, so a mouse press that follows a pending touch
        // may find it still running; mouse_ keeps that timeout from starting a hold.
        if (phase_ != Phase::pending || mouse_) return;
        setPhase(Phase::held);
        keepPressTarget(true);
    });
}

void PointerAwareDragGestureRecognizer::setDelay(int ms) {
    if (delay_ == ms) return;
    // Read at the next press; a hold already being timed keeps its old length.
    delay_ = ms;
    emit delayChanged();
}

void PointerAwareDragGestureRecognizer::keepPressTarget(bool keep) {
    if (!pressTarget_) return;
    pressTarget_->setKeepMouseGrab(keep);
    pressTarget_->setKeepTouchGrab(keep);
}

void PointerAwareDragGestureRecognizer::setPhase(Phase phase) {
    const bool was = dragging();
    // Must run while phase_ still says held, since only a held press has its target's grab
    // protected.
    if (phase_ == Phase::held && phase != Phase::held) keepPressTarget(false);
    phase_ = phase;
    if (phase != Phase::pending) hold_.stop();
    if (was != dragging()) emit draggingChanged();
}

void PointerAwareDragGestureRecognizer::press(QPointF scene, bool mouse, QQuickItem* target) {
    mouse_ = mouse;
    pressTarget_ = target;
    pressScene_ = scene;
    pressLocal_ = mapFromScene(scene);
    setPhase(Phase::pending);
    if (!mouse) hold_.start(delay_);
}

void PointerAwareDragGestureRecognizer::start(QPointerEvent* event) {
    // Comes before the grab flags below: leaving held clears them on the press target, which may
    // be this very item.
    setPhase(Phase::dragging);
    // From here on the drag is ours alone: no Flickable may steal it.
    if (event && event->pointCount() > 0) event->setExclusiveGrabber(event->point(0), this);
    setKeepMouseGrab(true);
    setKeepTouchGrab(true);
    forceActiveFocus(Qt::OtherFocusReason);  // for Escape
    emit dragStarted(pressScene_);
}

void PointerAwareDragGestureRecognizer::finish(QPointF scene) {
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    // The phase is idle before dragReleased is emitted, so its handlers already see dragging as
    // false, and a later loss of the grab finds nothing to cancel.
    setPhase(Phase::idle);
    emit dragReleased(scene);
}

void PointerAwareDragGestureRecognizer::cancel() {
    if (phase_ == Phase::idle) return;
    // Remembered because the phase is reset before ungrabbing: giving up the grab can call the
    // ungrab handlers, which come back here and must find the phase idle. Only a running drag
    // reports dragCanceled; a pending or held press ends silently.
    const bool was = dragging();
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    setPhase(Phase::idle);
    if (was) {
        ungrabMouse();
        ungrabTouchPoints();
        emit dragCanceled();
    }
}

bool PointerAwareDragGestureRecognizer::handle(QPointerEvent* event, QQuickItem* target) {
    const bool own = target == this;
    if (!isEnabled() || event->pointCount() == 0) return false;
    const QEventPoint& point = event->point(0);
    const QPointF scene = point.scenePosition();
    if (isPress(event)) {
        // Only the first point is followed, so a press that begins with several fingers starts
        // nothing.
        if (event->pointCount() > 1) return false;
        if (auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
            // Primary button alone; the right button never drags.
            if (mouse->button() != Qt::LeftButton) return false;
        }
        press(scene, fromMouse(event), target);
        if (own) event->setExclusiveGrabber(point, this);
        // Not taken, so a child still receives its press and can turn it into a click.
        return false;
    }
    if (isMove(event)) {
        switch (phase_) {
        case Phase::idle:
            return false;
        case Phase::pending: {
            const QPointF moved = scene - pressScene_;
            const double distance = std::hypot(moved.x(), moved.y());
            if (mouse_) {
                // The distance must exceed the slop: 4 px straight to the right is still a click,
                // while 3 px across and 4 px down makes 5 and starts the drag.
                if (distance > kMouseSlop) {
                    start(event);
                    emit dragMoved(scene);
                    return true;
                }
            } else if (distance > QGuiApplication::styleHints()->startDragDistance()) {
                setPhase(Phase::idle);  // moved before the hold: it scrolls instead
            }
            return false;
        }
        // The hold has already decided, so the first move starts the drag however short it is.
        case Phase::held:
            start(event);
            emit dragMoved(scene);
            return true;
        case Phase::dragging:
            emit dragMoved(scene);
            return true;
        }
    }
    if (isRelease(event)) {
        switch (phase_) {
        case Phase::dragging:
            finish(scene);
            return true;
        case Phase::pending:
        case Phase::held:
            setPhase(Phase::idle);
            // A child's press handles its own click, so only a press on this item counts as a tap.
            if (own) emit tapped(mapFromScene(scene));
            return false;
        case Phase::idle:
            return false;
        }
    }
    return false;
}

// Returning true keeps the event from the child; false lets it through, which is the case until a
// drag runs.
bool PointerAwareDragGestureRecognizer::childMouseEventFilter(QQuickItem* item, QEvent* event) {
    if (!event->isPointerEvent()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return handle(static_cast<QPointerEvent*>(event), item);
    case QEvent::TouchCancel:
        cancel();
        return false;
    default:
        return false;
    }
}

void PointerAwareDragGestureRecognizer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    handle(event, this);
    // Accepted whatever handle() returned, because an item that ignores the press gets no moves or
    // release for it.
    event->accept();
}

void PointerAwareDragGestureRecognizer::mouseMoveEvent(QMouseEvent* event) { handle(event, this); }

void PointerAwareDragGestureRecognizer::mouseReleaseEvent(QMouseEvent* event) { handle(event, this); }

// Losing the grab (a Flickable took a touch swipe, the window lost the pointer) ends what was going on.
void PointerAwareDragGestureRecognizer::mouseUngrabEvent() { cancel(); }

void PointerAwareDragGestureRecognizer::touchEvent(QTouchEvent* event) {
    if (event->type() == QEvent::TouchCancel) {
        cancel();
        return;
    }
    handle(event, this);
    event->accept();
}

void PointerAwareDragGestureRecognizer::touchUngrabEvent() { cancel(); }

void PointerAwareDragGestureRecognizer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && dragging()) {
        cancel();
        event->accept();
        return;
    }
    QQuickItem::keyPressEvent(event);
}
