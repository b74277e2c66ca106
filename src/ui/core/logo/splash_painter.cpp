#include "ui/core/logo/splash_painter.h"

#include "platform/desktop/freed_memory.h"

#include <QPainter>

SplashPainter::SplashPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

// The picture is the window's size (4 MB at 1280 x 800); its texture goes with a frame after this one.
SplashPainter::~SplashPainter() { returnFreedMemorySoon(); }

void SplashPainter::set(double& field, double v) {
    if (field == v) return;
    field = v;
    emit pictureChanged();
    update();
}

void SplashPainter::paint(QPainter* painter) { logo::paintSplash(*painter, width(), height(), picture_); }

void SplashTimeline::setT(double t) {
    if (t == t_) return;
    t_ = t;
    frame_ = logo::splashFrameAt(t);
    emit tChanged();
}
