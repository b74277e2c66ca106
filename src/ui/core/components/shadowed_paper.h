#pragma once

// A rounded sheet of paper with its border and soft shadow as one item. The shadow is the same stack of
// widening, fading outlines SoftShadow draws, but painted once per look into a small picture of a sheet's
// corners and edges, which the item stretches around its opaque middle as a nine-patch: one textured node
// and one flat one instead of an item, a node and a set of bindings per outline.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QPainter;

struct PaperLook {
    QColor color;                 // the paper
    QColor borderColor = Qt::transparent;
    double borderWidth = 0;       // drawn inside the item's edge
    double radius = 0;
    QColor shadowColor = Qt::transparent;
    double shadowSpread = 0;      // how far the outermost outline reaches past the edge
    double shadowOffsetY = 0;
    int shadowSteps = 4;
    bool squareTopLeft = false;   // the top left corner square (where a tab meets the sheet)

    friend bool operator==(const PaperLook&, const PaperLook&) = default;

    // How far the picture reaches outside the item, and how far in from its edges it differs from the
    // plain paper of the middle.
    double outside() const;
    double inside() const;
    QString key() const;
    // The shadow and the sheet of `sheet` size at the origin, as the scene graph drew them as items.
    void paint(QPainter* painter, QSizeF sheet) const;
    // The picture: a sheet of (2 inside + 1) square, the shadow around it, in a clear image grown by
    // `outside` on every side; its middle row and column are those of the straight edges.
    QImage picture(double devicePixelRatio) const;
};

class ShadowedPaper : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY lookChanged)
    Q_PROPERTY(double shadowSpread READ shadowSpread WRITE setShadowSpread NOTIFY lookChanged)
    Q_PROPERTY(double shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY lookChanged)
    Q_PROPERTY(int shadowSteps READ shadowSteps WRITE setShadowSteps NOTIFY lookChanged)
    Q_PROPERTY(bool squareTopLeft READ squareTopLeft WRITE setSquareTopLeft NOTIFY lookChanged)

public:
    explicit ShadowedPaper(QQuickItem* parent = nullptr);

    QColor color() const { return look_.color; }
    QColor borderColor() const { return look_.borderColor; }
    double borderWidth() const { return look_.borderWidth; }
    double radius() const { return look_.radius; }
    QColor shadowColor() const { return look_.shadowColor; }
    double shadowSpread() const { return look_.shadowSpread; }
    double shadowOffsetY() const { return look_.shadowOffsetY; }
    int shadowSteps() const { return look_.shadowSteps; }
    bool squareTopLeft() const { return look_.squareTopLeft; }
    void setColor(const QColor& v) { assign(look_.color, v); }
    void setBorderColor(const QColor& v) { assign(look_.borderColor, v); }
    void setBorderWidth(double v) { assign(look_.borderWidth, v); }
    void setRadius(double v) { assign(look_.radius, v); }
    void setShadowColor(const QColor& v) { assign(look_.shadowColor, v); }
    void setShadowSpread(double v) { assign(look_.shadowSpread, v); }
    void setShadowOffsetY(double v) { assign(look_.shadowOffsetY, v); }
    void setShadowSteps(int v) { assign(look_.shadowSteps, v); }
    void setSquareTopLeft(bool v) { assign(look_.squareTopLeft, v); }

    // Where the parts go for an item of `size`: the picture's source rectangles (in its logical units) and
    // the item's target rectangles, middle left out; and the middle the flat paper fills.
    struct Patch {
        QRectF source, target;
    };
    static QList<Patch> patches(const PaperLook& look, QSizeF size);
    static QRectF middle(const PaperLook& look, QSizeF size);

signals:
    void lookChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    template <typename T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        update();
        emit lookChanged();
    }

    PaperLook look_;
    qint64 shownPicture_ = 0;  // the picture the texture was made from
};
