/*
 * Works out where a window fits with its frame and applies that twice. fitToScreen sets it at once
 * with the margins reported so far, then leaves an event filter on the window that checks again at
 * the first exposure. The filter is a child of the window, so it goes with it if that exposure
 * never comes.
 */
#include "ui/core/app/window_fit.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

QRect fittedGeometry(QSize wanted, QSize minimum, QRect available, QMargins frame) {
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    // In 1280 × 800 at (0, 0) with a frame of 30 on top and 1 elsewhere, the room is 1278 × 769: a
    // wanted 1400 × 700 becomes 1278 × 700 at (1, 64).
    const QSize size(std::max(minimum.width(), std::min(wanted.width(), roomWidth)),
                     std::max(minimum.height(), std::min(wanted.height(), roomHeight)));
    // If the minimum exceeds the room, the difference is negative; zero keeps the top left corner,
    // and so the title bar, inside the area.
    const int x = available.left() + frame.left() + std::max(0, (roomWidth - size.width()) / 2);
    const int y = available.top() + frame.top() + std::max(0, (roomHeight - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

namespace {

// Waits for the window's first exposure, fits it with its frame if that does not fit, then goes. A size set
// meanwhile (by the window system, or by whoever showed the window) is left as it is.
class FitWhenShown : public QObject {
public:
    FitWhenShown(QWindow* window, QSize fitted) : QObject(window), window_(window), fitted_(fitted) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            fitWithFrame();
            // Deleted later, because this object's own eventFilter is still running.
            deleteLater();
        }
        return false;
    }

private:
    void fitWithFrame() {
        QScreen* screen = window_->screen();
        if (!screen) return;
        const QRect available = screen->availableGeometry();
        if (window_->size() != fitted_ || available.contains(window_->frameGeometry())) return;
        window_->setGeometry(fittedGeometry(window_->size(), window_->minimumSize(), available, window_->frameMargins()));
    }

    QPointer<QWindow> window_;
    QSize fitted_;
};

}  // namespace

void fitToScreen(QWindow* window) {
    if (!window || !window->screen()) return;
    const QRect fitted = fittedGeometry(window->size(), window->minimumSize(), window->screen()->availableGeometry(),
                                        window->frameMargins());
    window->setGeometry(fitted);
    new FitWhenShown(window, fitted.size());
}
