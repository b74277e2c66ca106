#include "ui/features/lessons/view_models/contents_line_marks.h"

#include "ui/core/components/notebook.h"

#include <QPainter>
#include <QPainterPath>

ContentsLineMarks::ContentsLineMarks(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &ContentsLineMarks::changed, this, [this] { update(); });
}

void ContentsLineMarks::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const double cy = height() / 2;
    if (leaderTo_ > leaderFrom_) {
        painter->setBrush(leaderColor_);
        for (double x : notebook::leaderDots(leaderTo_ - leaderFrom_)) painter->drawEllipse(QPointF(leaderFrom_ + x, cy), 1, 1);
    }
    painter->setBrush(glyphColor_);
    // The menu: three dots one above the other; the handle: two columns of three.
    if (menuX_ >= 0)
        for (int k = -1; k <= 1; ++k) painter->drawEllipse(QPointF(menuX_, cy + 6 * k), 1.8, 1.8);
    if (handleX_ >= 0)
        for (int column : {-1, 1})
            for (int k = -1; k <= 1; ++k) painter->drawEllipse(QPointF(handleX_ + 3 * column, cy + 5 * k), 1.6, 1.6);
    if (checkX_ >= 0) {
        QPainterPath check;
        check.moveTo(checkX_ - 7, cy);
        check.lineTo(checkX_ - 2.5, cy + 4.5);
        check.lineTo(checkX_ + 7, cy - 5);
        painter->strokePath(check, QPen(checkColor_, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}
