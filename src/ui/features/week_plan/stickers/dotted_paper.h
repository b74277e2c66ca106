#pragma once

// The picker's dotted paper: dots of radius 0.9 every 18 px from (9, 9), at 35 % of the colour.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class DottedPaper : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit DottedPaper(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) { setAntialiasing(true); }
    QColor color() const { return color_; }
    void setColor(const QColor& color) {
        if (color == color_) return;
        color_ = color;
        emit colorChanged();
        update();
    }
    void paint(QPainter* painter) override;
signals:
    void colorChanged();
private:
    QColor color_;
};
