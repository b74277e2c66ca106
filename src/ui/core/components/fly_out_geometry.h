#pragma once

// The numbers of a fly-out panel: its timing curves, where the open panel stands, where it stands
// on its way, and which points it covers. Pure functions, so tests need no window.

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace flyOut {

constexpr int kOpenMs = 380;
constexpr int kCloseMs = 280;
constexpr double kMaxWidth = 640;
constexpr double kOpenRadius = 28;
constexpr double kShadowElevation = 6;

// A cubic Bézier easing curve from (0, 0) to (1, 1) with the control points (x1, y1) and (x2, y2).
double cubicBezier(double x1, double y1, double x2, double y2, double x);
// Material 3's emphasized easing: two cubic pieces through (0.166666, 0.4).
double easeInOutCubicEmphasized(double x);

// t: the panel's progress from the origin (0) to the open panel (1) for the raw animation value a.
// Closing runs the ease-in cubic curve backwards.
double panelProgress(double a, bool closing);
// o: the content's opacity, easing in over a = 0.25 … 0.8.
double contentOpacity(double a);
// w: how much the panel still looks like its origin.
inline double originWeight(double a) { return 1.0 - contentOpacity(a); }

// The open panel in an area of `size` with the window's safe-area padding.
QRectF targetRect(QSizeF size, QMarginsF safeArea = {}, double maxWidth = kMaxWidth);
QRectF currentRect(const QRectF& origin, const QRectF& target, double t);
inline double cornerRadius(double originRadius, double t) { return originRadius + (kOpenRadius - originRadius) * t; }
// Whether a point lies inside the rounded rectangle (the arcs of the corners count, their boxes do not).
bool hitsRoundedRect(const QRectF& rect, double radius, QPointF point);

}  // namespace flyOut
