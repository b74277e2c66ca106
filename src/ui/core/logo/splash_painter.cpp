#include "ui/core/logo/splash_painter.h"

#include <QPainter>

SplashPainter::SplashPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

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
