/*
 * Carries out the drawing operations either on a QPainter or as lines of text. The painter surface
 * gathers shapes in one path, which fill, stroke and clip each use up. Colours, alphas and pen
 * settings wait in a state that is saved and restored in step with the painter; the path is not
 * part of it.
 */
#include "data/services/report/drawing_surface.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

QColor colourOf(quint32 argb, double alpha) {
    QColor c = QColor::fromRgba(argb);
    // An alpha of 0.5 on a half transparent colour gives about 0.25.
    c.setAlphaF(std::clamp(c.alphaF() * alpha, 0.0, 1.0));
    return c;
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, const QRectF& box) : painter_(painter) {
    painter_.save();
    // Moving to the bottom edge must precede the flip: in a box 50 high at the origin, y 5 lands
    // at 45.
    painter_.translate(box.left(), box.bottom());
    painter_.scale(1, -1);
}

PainterSurface::~PainterSurface() {
    while (!saved_.empty()) restore();
    painter_.restore();
}

void PainterSurface::save() {
    saved_.push_back(state_);
    painter_.save();
}

void PainterSurface::restore() {
    // An extra restore would otherwise undo the constructor's flip.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    painter_.restore();
}

void PainterSurface::fill() {
    path_.setFillRule(Qt::WindingFill);
    painter_.fillPath(path_, colourOf(state_.fill, state_.fillAlpha));
    path_ = QPainterPath();
}

void PainterSurface::stroke() {
    QPen pen(colourOf(state_.stroke, state_.strokeAlpha), state_.width);
    pen.setCapStyle(state_.cap == LineCap::round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.strokePath(path_, pen);
    path_ = QPainterPath();
}

void PainterSurface::clip() {
    path_.setFillRule(Qt::WindingFill);
    // Later clips can only narrow the first.
    painter_.setClipPath(path_, painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    path_ = QPainterPath();
}

QString RecordingSurface::number(double v) {
    const double r = std::round(v * 1000) / 1000;
    // -0.0004 rounds to negative zero, which is written as plain "0".
    return QString::number(r == 0 ? 0.0 : r, 'g', 10);
}

void RecordingSurface::add(const QString& op, std::initializer_list<double> values) {
    QString line = op;
    for (double v : values) line += QLatin1Char(' ') + number(v);
    ops << line;
}

void RecordingSurface::setStrokeColour(quint32 argb) {
    ops << QStringLiteral("stroke-colour %1").arg(argb, 8, 16, QLatin1Char('0'));
}

void RecordingSurface::setFillColour(quint32 argb) {
    ops << QStringLiteral("fill-colour %1").arg(argb, 8, 16, QLatin1Char('0'));
}
