#include "ui/features/week_plan/view_models/week_lanes.h"

#include <algorithm>

WeekLanes::WeekLanes(QQuickItem* parent) : QQuickItem(parent) {}

void WeekLanes::setCount(int count) {
    if (count_ == count) return;
    count_ = count;
    place();
    emit countChanged();
}

void WeekLanes::setSpacing(double spacing) {
    if (spacing_ == spacing) return;
    spacing_ = spacing;
    place();
    emit spacingChanged();
}

void WeekLanes::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size()) place();
}

void WeekLanes::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // A lane the repeater made takes its place. The lanes are keyed by place, so they never move: a
    // new one comes after the others.
    if (change == ItemChildAddedChange) place();
}

void WeekLanes::place() {
    const double laneWidth = (width() - (count_ - 1) * spacing_) / std::max(count_, 1);
    int lane = 0;
    for (QQuickItem* child : childItems()) {
        if (child->inherits("QQuickRepeater")) continue;  // it makes the lanes and has no place itself
        if (lane >= count_) break;
        child->setPosition(QPointF(lane * (laneWidth + spacing_), 0));
        child->setSize(QSizeF(laneWidth, height()));
        ++lane;
    }
}
