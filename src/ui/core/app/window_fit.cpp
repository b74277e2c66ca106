#include "ui/core/app/window_fit.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

QRect fittedGeometry(QSize wanted, QSize minimum, QRect available, QMargins frame) {
    const int roomWidth = available.width() - frame.left() - frame.right();
    const int roomHeight = available.height() - frame.top() - frame.bottom();
    const QSize size(std::max(minimum.width(), std::min(wanted.width(), roomWidth)),
                     std::max(minimum.height(), std::min(wanted.height(), roomHeight)));
    const int x = available.left() + frame.left() + std::max(0, (roomWidth - size.width()) / 2);
    const int y = available.top() + frame.top() + std::max(0, (roomHeight - size.height()) / 2);
    return QRect(QPoint(x, y), size);
}

namespace {

// Waits for the window's first exposure, fits it with its frame if that does not fit, then goes.
class FitWhenShown : public QObject {
public:
    FitWhenShown(QWindow* window, QSize wanted) : QObject(window), window_(window), wanted_(wanted) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            fitWithFrame();
            deleteLater();
        }
        return false;
    }

private:
    void fitWithFrame() {
        QScreen* screen = window_->screen();
        if (!screen) return;
        const QRect available = screen->availableGeometry();
        if (available.contains(window_->frameGeometry())) return;
        window_->setGeometry(fittedGeometry(wanted_, window_->minimumSize(), available, window_->frameMargins()));
    }

    QPointer<QWindow> window_;
    QSize wanted_;
};

}  // namespace

void fitToScreen(QWindow* window) {
    if (!window || !window->screen()) return;
    const QSize wanted = window->size();
    window->setGeometry(fittedGeometry(wanted, window->minimumSize(), window->screen()->availableGeometry(),
                                       window->frameMargins()));
    new FitWhenShown(window, wanted);
}
