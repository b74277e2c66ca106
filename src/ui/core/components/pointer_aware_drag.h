#pragma once

// A drag recognizer for cards and list lines that should drag with a mouse but scroll with a finger:
// a mouse (primary button) starts the drag once it has moved more than 4 px from where it went
// down, and the drag starts from that press position; a click stays a click. Touch and stylus start
// it only after being held `delay` ms within the touch slop; moving farther earlier gives up, so the
// enclosing Flickable scrolls. Once the drag runs, the item holds the grab exclusively.
//
// It watches its children's pointer events (they still get presses and clicks) and its own.
// Escape during a drag cancels it.

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QPointerEvent;

class PointerAwareDragGestureRecognizer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(bool dragging READ dragging NOTIFY draggingChanged)
    Q_PROPERTY(QPointF pressPosition READ pressPosition NOTIFY draggingChanged)

public:
    static constexpr double kMouseSlop = 4;

    explicit PointerAwareDragGestureRecognizer(QQuickItem* parent = nullptr);

    int delay() const { return delay_; }
    void setDelay(int ms);
    bool dragging() const { return phase_ == Phase::dragging; }
    // Where the pointer went down, in this item's coordinates (the grab point of the drag).
    QPointF pressPosition() const { return pressLocal_; }

    // Ends a running drag without a drop.
    Q_INVOKABLE void cancel();

signals:
    void delayChanged();
    void draggingChanged();
    // The drag starts at the press position (scene coordinates); moves and the release follow.
    void dragStarted(QPointF scenePosition);
    void dragMoved(QPointF scenePosition);
    void dragReleased(QPointF scenePosition);
    void dragCanceled();
    // A press on this item itself (no child took it) released without dragging.
    void tapped(QPointF position);

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Phase { idle, pending, held, dragging };

    // True when the event was taken (a running drag's events).
    bool handle(QPointerEvent* event, QQuickItem* target);
    void press(QPointF scene, bool mouse, QQuickItem* target);
    // While a held touch waits for its first move, the item that has the press keeps it, so the
    // enclosing Flickable cannot take that move before this item does.
    void keepPressTarget(bool keep);
    void start(QPointerEvent* event);
    void finish(QPointF scene);
    void setPhase(Phase phase);

    int delay_ = 500;
    Phase phase_ = Phase::idle;
    bool mouse_ = false;
    QPointF pressScene_;
    QPointF pressLocal_;
    QPointer<QQuickItem> pressTarget_;
    QTimer hold_;
};
