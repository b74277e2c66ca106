/*
 * Turns plain numbers into a fly-out panel's motion and keeps no state. One raw animation value
 * feeds two separate curves: panelProgress gives the shape's progress t, contentOpacity the fade
 * of the content. currentRect blends origin and target by t, and hitsRoundedRect tests a point
 * against a rounded rectangle.
 */
#include "ui/core/components/fly_out_geometry.h"

#include <algorithm>
#include <cmath>

namespace flyOut {

namespace {

double bezier(double a, double b, double m) {
    return 3 * a * (1 - m) * (1 - m) * m + 3 * b * (1 - m) * m * m + m * m * m;
}

}  // namespace

double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // Bisection on the curve's parameter; x(m) rises monotonically for control x in 0..1.
    double lo = 0, hi = 1;
    // Halving needs no slope, which is zero where a control point sits on an end. Sixty rounds
    // shrink the bracket to about a double's precision.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        if (bezier(x1, x2, mid) < x) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bezier(y1, y2, (lo + hi) / 2);
}

double easeInOutCubicEmphasized(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // The curve (0,0) (0.05,0) (0.133333,0.06) (0.166666,0.4) and on to (0.208333,0.82) (0.25,1) (1,1),
    // each piece scaled into its own box.
    constexpr double mx = 0.166666, my = 0.4;
    if (x < mx) {
        const double u = x / mx;
        return my * cubicBezier(0.05 / mx, 0, 0.133333 / mx, 0.06 / my, u);
    }
    const double u = (x - mx) / (1 - mx);
    return my + (1 - my) * cubicBezier((0.208333 - mx) / (1 - mx), (0.82 - my) / (1 - my), (0.25 - mx) / (1 - mx), 1, u);
}

double panelProgress(double a, bool closing) {
    a = std::clamp(a, 0.0, 1.0);
    // As a falls from 1 to 0, the panel leaves its open place slowly and speeds up towards the
    // origin; the ends stay exactly 1 and 0.
    if (closing) return 1.0 - cubicBezier(0.55, 0.055, 0.675, 0.19, 1.0 - a);
    return easeInOutCubicEmphasized(a);
}

double contentOpacity(double a) {
    const double u = std::clamp((a - 0.25) / (0.8 - 0.25), 0.0, 1.0);
    return cubicBezier(0.25, 0.1, 0.25, 1.0, u);
}

QRectF targetRect(QSizeF size, QMarginsF safe, double maxWidth) {
    const double width = std::clamp(size.width() - 32, 0.0, maxWidth);
    const double available = std::max(0.0, size.height() - (safe.top() + safe.bottom()) - 32);
    // With no safe area, 1000 × 800 gives available 768 and height 720, so top is 16 + 24 = 40. At
    // 300 high the 268 available is less than 270 and wins.
    const double height = std::min(0.9 * size.height(), available);
    const double left = (size.width() - width) / 2;
    const double top = safe.top() + 16 + (available - height) / 2;
    return {left, top, width, height};
}

QRectF currentRect(const QRectF& origin, const QRectF& target, double t) {
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(QPointF(lerp(origin.left(), target.left()), lerp(origin.top(), target.top())),
                  QPointF(lerp(origin.right(), target.right()), lerp(origin.bottom(), target.bottom())));
}

bool hitsRoundedRect(const QRectF& rect, double radius, QPointF p) {
    if (!rect.contains(p)) return false;
    // Capping r at half the shorter side keeps the bounds of the two clamps below in order. With r
    // = 28 in a square from (0, 0) to (100, 100), point (2, 2) is measured from (28, 28): 1352 >
    // 784, a miss.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    // The nearest corner centre; points within the straight bands are inside.
    const double cx = std::clamp(p.x(), rect.left() + r, rect.right() - r);
    const double cy = std::clamp(p.y(), rect.top() + r, rect.bottom() - r);
    const double dx = p.x() - cx, dy = p.y() - cy;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace flyOut
