#pragma once

// A flat colour laid onto what is drawn under it by a blend mode, as fixed-function blending of the
// frame itself: no offscreen pass, no copy of what lies below. Multiply darkens (light planners), screen
// lightens (dark planners); a translucent colour blends in proportion to its alpha and the item's opacity.
// Given a `backdrop`, it covers only where the backdrop's shown children are (the cards side by side in
// their lanes), not the gaps between them nor a hidden lane.

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class BlendedStrip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QQuickItem* backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

public:
    enum Mode { Multiply, Screen };
    Q_ENUM(Mode)

    explicit BlendedStrip(QQuickItem* parent = nullptr);
    ~BlendedStrip() override;

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QQuickItem* backdrop() const { return backdrop_; }
    void setBackdrop(QQuickItem* backdrop);

signals:
    void colorChanged();
    void modeChanged();
    void backdropChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    void watchBackdrop();
    QList<QRectF> covered() const;

    QColor color_ = Qt::transparent;
    Mode mode_ = Multiply;
    QPointer<QQuickItem> backdrop_;
    QList<QMetaObject::Connection> watches_;
    QList<QRectF> shown_;  // the spans the node draws (render side, during the sync)
};
