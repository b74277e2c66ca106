#pragma once

// Reads a control's colours from a picture of the window: the fill it is drawn on and its ink (the pixel of
// its content that stands out most from that fill), and their contrast as WCAG 2 defines it.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QQuickItem>

#include <algorithm>
#include <cmath>

namespace looks {

inline double luminance(QColor c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The item's rectangle in the window's pixels, shrunk by `inset` on every side.
inline QRect sceneRect(const QQuickItem* item, int inset = 0) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect().adjusted(inset, inset, -inset, -inset);
}

// The colour most pixels of the rectangle have.
inline QColor dominant(const QImage& shot, QRect r) {
    QHash<QRgb, int> counts;
    r &= shot.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), best = it.key();
    return QColor::fromRgb(best);
}

struct InkOnFill {
    QColor ink, fill;
    double ratio = 0;
};

// A button's text against what it is drawn on: the fill is what most of its background shows (for a flat
// button the surface behind it), the ink the pixel of its content that differs most from the fill.
inline InkOnFill inkOnFill(const QImage& shot, const QQuickItem* button) {
    auto* background = button->property("background").value<QQuickItem*>();
    auto* content = button->property("contentItem").value<QQuickItem*>();
    if (!background || !content) return {};
    const QRect fillRect = sceneRect(background, 3);  // off the rounded and smoothed edge
    InkOnFill out;
    out.fill = dominant(shot, fillRect);
    const QRect textRect = sceneRect(content) & fillRect & shot.rect();
    for (int y = textRect.top(); y <= textRect.bottom(); ++y)
        for (int x = textRect.left(); x <= textRect.right(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            if (const double r = contrast(c, out.fill); r > out.ratio) out.ratio = r, out.ink = c;
        }
    return out;
}

// A text item's ink against what lies behind it: the fill is what most of its rectangle shows.
inline InkOnFill inkOnText(const QImage& shot, const QQuickItem* text) {
    const QRect r = sceneRect(text) & shot.rect();
    InkOnFill out;
    out.fill = dominant(shot, r);
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            if (const double ratio = contrast(c, out.fill); ratio > out.ratio) out.ratio = ratio, out.ink = c;
        }
    return out;
}

}  // namespace looks
