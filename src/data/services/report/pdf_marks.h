#pragma once

// The hand-drawn marks of the printed documents: the seeded shapes of the screen (screen pixels, y down)
// turned into raw drawing on a box's surface (points, y up), one pixel printing as 0.6 points.

#include "data/services/report/drawing_surface.h"

#include <QList>
#include <QLineF>
#include <QPointF>
#include <QSizeF>

namespace marks {

inline constexpr double kPointsPerPixel = 0.6;

// Maps screen-pixel points into a box: shift, then turn by angle, then offset, then scale and flip.
struct _Pen {
    DrawingSurface& graphics;
    QSizeF size;
    double angle = 0;
    QPointF shift{0, 0};
    QPointF offset{0, 0};

    QPointF map(QPointF p) const;
    void moveTo(QPointF p) const { graphics.moveTo(map(p)); }
    void lineTo(QPointF p) const { graphics.lineTo(map(p)); }
    void line(const QLineF& segment) const;
    void polygon(const QList<QPointF>& points) const;
};

void paintSketchedFrame(DrawingSurface& graphics, QSizeF size, quint32 colour, qint64 seed);
void paintSpider(DrawingSurface& graphics, QSizeF size);
void paintDogEar(DrawingSurface& graphics, QSizeF size, quint32 fold, quint32 shade);
void paintNoteTape(DrawingSurface& graphics, QSizeF size, quint32 colour, qint64 seed);
void paintDrip(DrawingSurface& graphics, QSizeF size, quint32 colour, qint64 seed);
void paintBar(DrawingSurface& graphics, QSizeF size, quint32 colour);
void paintHighlighter(DrawingSurface& graphics, QSizeF size, quint32 colour, bool dark, qint64 seed);

}  // namespace marks
