/*
 * Strokes a growing check mark: the painter eases the progress, cuts the curve to that share of
 * its length and draws it with round ends.
 */
#include "tick_mark.h"

#include <QPainter>

#include <cmath>

// Scales with the box: at 100 by 50 it starts at (6, 26), turns at (36, 46) and ends at (98, 2).
QPainterPath tickMark::path(QSizeF box) {
    const double w = box.width(), h = box.height();
    QPainterPath p(QPointF(0.06 * w, 0.52 * h));
    p.quadTo(QPointF(0.22 * w, 0.66 * h), QPointF(0.36 * w, 0.92 * h));
    p.quadTo(QPointF(0.58 * w, 0.40 * h), QPointF(0.98 * w, 0.04 * h));
    return p;
}

QPainterPath tickMark::partial(const QPainterPath& path, double fraction) {
    QPainterPath out;
    if (fraction <= 0) return out;
    const double length = path.length();
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        // Going through the length spaces the points evenly along the curves. With fraction 0.5,
        // step 32 of 64 lies at a quarter of the length.
        const QPointF point = path.pointAtPercent(path.percentAtLength(length * std::min(fraction, 1.0) * i / steps));
        if (i == 0)
            out.moveTo(point);
        else
            out.lineTo(point);
    }
    return out;
}

// Symmetric about the middle: 0.25 gives 0.0625, 0.75 gives 0.9375.
double tickMark::easeInOutCubic(double t) {
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

void TickMark::setProgress(double p) {
    if (p == progress_) return;
    progress_ = p;
    emit changed();
    update();
}

void TickMark::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    emit changed();
    update();
}

void TickMark::paint(QPainter* painter) {
    const double p = tickMark::easeInOutCubic(std::clamp(progress_, 0.0, 1.0));
    if (p <= 0) return;
    QPen pen(color_, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tickMark::partial(tickMark::path(size()), p));
}
