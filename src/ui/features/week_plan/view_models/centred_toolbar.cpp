/*
 * Fits up to three items into one line by measuring first and placing afterwards. New parts, a new
 * gap, a changed size, and changes of a part's implicit size or visibility all request a polish.
 * The polish pass measures the visible parts, lets the static `arrange` compute widths and offsets
 * from those measurements alone, then writes positions, sizes and the implicit height back.
 */
#include "centred_toolbar.h"

#include <algorithm>
#include <limits>

CentredToolbar::CentredToolbar(QQuickItem* parent) : QQuickItem(parent) {}

ToolbarArrangement CentredToolbar::arrange(double W, double H, double gap, const MeasurePart& leading,
                                           const MeasurePart& middle, const MeasurePart& trailing) {
    ToolbarArrangement a;
    const auto sizeOf = [H](const MeasurePart& part, double maxWidth) {
        if (!part) return QSizeF(0, 0);
        const QSizeF s = (*part)(maxWidth);
        return QSizeF(std::min(s.width(), maxWidth), std::min(s.height(), H));
    };
    // Measured by priority: trailing first, then middle, and leading takes the rest. With W 400,
    // gap 16, trailing 160 and middle 120, centring would give x 140, but the trailing part allows
    // only 104, so leading gets at most 88.
    a.trailingMaxWidth = std::max(W, 0.0);
    a.trailing = sizeOf(trailing, a.trailingMaxWidth);
    a.middleMaxWidth = std::max(W - a.trailing.width() - gap, 0.0);
    a.middle = sizeOf(middle, a.middleMaxWidth);
    const double g = a.trailing.width() > 0 ? gap : 0;
    a.middleX = std::max(0.0, std::min((W - a.middle.width()) / 2, W - a.trailing.width() - g - a.middle.width()));
    a.leadingMaxWidth = std::max(a.middleX - gap, 0.0);
    a.leading = sizeOf(leading, a.leadingMaxWidth);
    a.size = QSizeF(W, std::max({a.leading.height(), a.middle.height(), a.trailing.height()}));
    return a;
}

void CentredToolbar::setGap(double gap) {
    if (gap_ == gap) return;
    gap_ = gap;
    emit gapChanged();
    polish();
}

void CentredToolbar::setPart(QPointer<QQuickItem>& slot, QQuickItem* item) {
    if (slot == item) return;
    if (slot) disconnect(slot, nullptr, this, nullptr);
    slot = item;
    if (item) {
        item->setParentItem(this);
        connect(item, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(item, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        // A hidden part counts as missing in `measure`, so showing or hiding it has to rearrange
        // the others.
        connect(item, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    }
    // Hits go to the parts in the order leading, middle, trailing: the earlier part lies on top.
    if (leading_) leading_->setZ(3);
    if (middle_) middle_->setZ(2);
    if (trailing_) trailing_->setZ(1);
    emit partsChanged();
    polish();
}

MeasurePart CentredToolbar::measure(QQuickItem* item) const {
    if (!item || !item->isVisible()) return std::nullopt;
    // Ignores the offered width, because `arrange` clamps the result itself.
    return [item](double) { return QSizeF(item->implicitWidth(), item->implicitHeight()); };
}

void CentredToolbar::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) polish();
}

void CentredToolbar::updatePolish() {
    // Infinite height leaves the parts unclipped, so the tallest one sets the implicit height.
    const auto a = arrange(width(), std::numeric_limits<double>::infinity(), gap_, measure(leading_), measure(middle_),
                           measure(trailing_));
    setImplicitHeight(a.size.height());
    const double h = a.size.height();
    const auto place = [h](QQuickItem* item, double x, QSizeF size) {
        if (!item || !item->isVisible()) return;
        item->setPosition(QPointF(x, (h - size.height()) / 2));
        item->setSize(size);
    };
    place(leading_, 0, a.leading);
    place(middle_, a.middleX, a.middle);
    place(trailing_, width() - a.trailing.width(), a.trailing);
    if (middleX_ != a.middleX) {
        middleX_ = a.middleX;
        emit arranged();
    }
}
