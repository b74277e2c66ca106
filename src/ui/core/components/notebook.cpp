#include "ui/core/components/notebook.h"

#include "domain/hand_drawn.h"
#include "ui/core/components/subject_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace notebook {

QList<QPointF> holeCentres(double width, double height, double margin, int holes) {
    Q_UNUSED(width);
    QList<QPointF> centres;
    if (holes < 1 || height <= 120) return centres;
    const int count = std::max(1, std::min(holes, int(std::floor(height / 160))));
    for (int i = 0; i < count; ++i) centres << QPointF(margin / 2.4, height / count * (i + 0.5));
    return centres;
}

double marginLineX(double width, double margin, std::optional<double> rightMargin) {
    return rightMargin ? width - *rightMargin - 1 : margin - 1;
}

QList<double> ruledLines(double height, double spacing, double offset) {
    QList<double> ys;
    if (spacing <= 0) return ys;
    for (double y = offset + spacing - 0.5; y < height; y += spacing) ys << y;
    return ys;
}

QList<double> leaderDots(double width) {
    QList<double> xs;
    for (double x = 2; x < width; x += 6) xs << x;
    return xs;
}

}  // namespace notebook

void RuledLinesPainter::paintLines(QPainter& p, QSizeF size, double spacing, double offset, const QColor& color) {
    p.setPen(QPen(color, 1));
    for (double y : notebook::ruledLines(size.height(), spacing, offset)) p.drawLine(QPointF(0, y), QPointF(size.width(), y));
}

void RuledLinesPainter::paint(QPainter* painter) { paintLines(*painter, size(), spacing_, offset_, color_); }

void SheetPainter::paint(QPainter* painter) {
    QPainter& p = *painter;
    if (lineSpacing_ > 0) RuledLinesPainter::paintLines(p, size(), lineSpacing_, lineOffset_, ruledLineColor_);
    const std::optional<double> right = rightMargin_ >= 0 ? std::optional<double>(rightMargin_) : std::nullopt;
    p.fillRect(QRectF(notebook::marginLineX(width(), margin_, right), 0, 2, height()), marginLineColor_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(holeOutline_, 1));
    p.setBrush(pageColor_);
    for (const QPointF& c : notebook::holeCentres(width(), height(), margin_, holes_))
        p.drawEllipse(c, notebook::kHoleRadius, notebook::kHoleRadius);
}

void UnderlinePainter::paint(QPainter* painter) {
    const double w = width(), h = height();
    QPainterPath path(QPointF(2, 0.7 * h));
    path.cubicTo(QPointF(0.2 * w, 0.2 * h), QPointF(0.38 * w, 1.05 * h), QPointF(0.58 * w, 0.6 * h));
    path.cubicTo(QPointF(0.72 * w, 0.3 * h), QPointF(0.88 * w, 0.3 * h), QPointF(w - 2, 0.75 * h));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(path, QPen(color_, strokeWidth_, Qt::SolidLine, Qt::RoundCap));
}

void DashedPainter::paint(QPainter* painter) {
    const double inset = strokeWidth_ / 2;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
    // Dashes from every 10 along the contour to 5 beyond, measured on the path itself.
    const double length = outline.length();
    QPainterPath dashes;
    for (double d = 0; d < length; d += 10) {
        const double from = outline.percentAtLength(d);
        const double to = outline.percentAtLength(std::min(length, d + 5));
        const int steps = 4;
        dashes.moveTo(outline.pointAtPercent(from));
        for (int i = 1; i <= steps; ++i) dashes.lineTo(outline.pointAtPercent(from + (to - from) * i / steps));
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(dashes, QPen(color_, strokeWidth_, Qt::SolidLine, Qt::FlatCap));
}

void DottedPainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    for (double x : notebook::leaderDots(width())) painter->drawEllipse(QPointF(x, height() / 2), 1, 1);
}

void SketchedFramePainter::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const auto passes = sketchedFrame(seed_, width(), height());
    for (qsizetype i = 0; i < passes.size(); ++i) {
        QPainterPath path;
        for (const QLineF& segment : passes[i]) {
            path.moveTo(segment.p1());
            path.lineTo(segment.p2());
        }
        QColor c = color_;
        if (i > 0) c.setAlphaF(c.alphaF() / 2);
        painter->strokePath(path, QPen(c, strokeWidth_, Qt::SolidLine, Qt::RoundCap));
    }
}

void PenRingPainter::paint(QPainter* painter) {
    // The item already covers the ring's box (text + 14 by + 10), so no shift by (−7, −5) is needed.
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = handPath(penRing(seed_, width(), height()));
    painter->strokePath(path, QPen(color_, strokeWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
