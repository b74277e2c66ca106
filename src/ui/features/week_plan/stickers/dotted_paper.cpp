/*
 * Paints a grid of faint dots across the item, multiplying the colour's own alpha by 0.35.
 */
#include "dotted_paper.h"

#include <QPainter>

void DottedPaper::paint(QPainter* painter) {
    QColor dot = color_;
    dot.setAlphaF(dot.alphaF() * 0.35);
    painter->setPen(Qt::NoPen);
    painter->setBrush(dot);
    for (double y = 9; y < height(); y += 18)
        for (double x = 9; x < width(); x += 18) painter->drawEllipse(QPointF(x, y), 0.9, 0.9);
}
