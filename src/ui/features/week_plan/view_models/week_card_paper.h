#pragma once

// The paper of a week card: a rounded rectangle with a thin outline, drawn as flat rectangles with only
// the four corners as small painted (blended) images. An opaque colour then fills the card without
// blending, which is most of a card's pixels on every frame.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class WeekCardPaper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline WRITE setOutline NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(double border READ border WRITE setBorder NOTIFY changed)

public:
    explicit WeekCardPaper(QQuickItem* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    QColor outline() const { return outline_; }
    void setOutline(const QColor& outline);
    double radius() const { return radius_; }
    void setRadius(double radius);
    double border() const { return border_; }
    void setBorder(double border);

    // The rounded rectangle of twice the corner size, painted at the pixel ratio: each corner node shows
    // one quarter of it. Equal arguments give the one cached image.
    static QImage cornersImage(const QColor& colour, const QColor& outline, double radius, double border,
                               double devicePixelRatio);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    QColor colour_ = Qt::white;
    QColor outline_ = Qt::gray;
    double radius_ = 0;
    double border_ = 1;
    QImage corners_;  // what the corner nodes' texture holds
};
