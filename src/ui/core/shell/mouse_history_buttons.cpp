#include "ui/core/shell/mouse_history_buttons.h"

#include "ui/core/app_scope.h"

#include <QMouseEvent>
#include <QPointingDevice>

MouseHistoryButtons::MouseHistoryButtons(QQuickItem* parent) : QQuickItem(parent) {
    // Presses no view below wants come here; presses a view wants are seen on their way to it.
    setAcceptedMouseButtons(Qt::BackButton | Qt::ForwardButton);
    setFiltersChildMouseEvents(true);
}

void MouseHistoryButtons::classBegin() {
    QQuickItem::classBegin();
    if (auto* c = AppScope::of(this)) history_ = c->read(navigationHistoryProvider);
}

void MouseHistoryButtons::pressed(const QSinglePointEvent& event) {
    if (!history_) return;
    // A press a child saw and then ignored arrives here a second time.
    const quint64 stamp = event.timestamp();
    if (stamp != 0 && stamp == lastHandled_) return;
    lastHandled_ = stamp;
    const bool isMouse = event.device() && event.device()->type() == QInputDevice::DeviceType::Mouse;
    switch (routing::historyButtonFor(isMouse, int(event.buttons()))) {
    case routing::HistoryButton::Back: history_->back(); break;
    case routing::HistoryButton::Forward: history_->forward(); break;
    case routing::HistoryButton::None: break;
    }
}

void MouseHistoryButtons::mousePressEvent(QMouseEvent* event) {
    pressed(*event);
    event->accept();
}

bool MouseHistoryButtons::childMouseEventFilter(QQuickItem* item, QEvent* event) {
    // A press made from a touch reaches the filter as a plain single-point event, not a QMouseEvent.
    if (event->type() == QEvent::MouseButtonPress && event->isSinglePointEvent())
        pressed(*static_cast<QSinglePointEvent*>(event));
    return QQuickItem::childMouseEventFilter(item, event);
}
