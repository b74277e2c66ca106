#pragma once

// The hand-drawn check mark of "Alles vorbereitet": the first p of the path's length is stroked, p
// being the ease-in-out cubic of `progress`.

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tickMark {
QPainterPath path(QSizeF box);
// The part of the path up to `fraction` of its length, as a polyline.
QPainterPath partial(const QPainterPath& path, double fraction);
double easeInOutCubic(double t);
}  // namespace tickMark

class TickMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
public:
    explicit TickMark(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) { setAntialiasing(true); }
    double progress() const { return progress_; }
    void setProgress(double p);
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    void paint(QPainter* painter) override;
signals:
    void changed();
private:
    double progress_ = 0;
    QColor color_;
};
