/*
 * Paints the logo mark from the item's top-left corner, sized by its shorter side.
 */
#include "ui/core/logo/mark_painter.h"

#include "ui/core/logo/logo_painting.h"

#include <QPainter>

MarkPainter::MarkPainter(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void MarkPainter::paint(QPainter* painter) { logo::paintMark(*painter, qMin(width(), height())); }
