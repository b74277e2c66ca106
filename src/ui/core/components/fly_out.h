#pragma once

// Fly-out panels: the place a panel grows from (`FlyOutOrigin`), and the panel item that lays out
// the growing shape and answers hit tests by it (`FlyOutPanel`). `Dialogs.showFlyOut` opens one.

#include "ui/core/theme/theme_data.h"

#include <QColor>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Where a panel grows from and how that place looks, so the first frame looks like the place.
class FlyOutOrigin {
    Q_GADGET
    QML_VALUE_TYPE(flyOutOrigin)
    Q_PROPERTY(QRectF rect MEMBER rect)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor accent MEMBER accent)    // invalid: no accent strip
    Q_PROPERTY(QColor outline MEMBER outline)  // invalid: no hairline
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(bool hasAccent READ hasAccent)
    Q_PROPERTY(bool hasOutline READ hasOutline)

public:
    QRectF rect;  // window coordinates
    QColor color;
    QColor accent;
    QColor outline;
    double radius = 0;

    // Measures `item` once: nothing when it is gone, hidden, not in a window or not laid out (no size).
    static std::optional<FlyOutOrigin> of(const QQuickItem* item, const QColor& color, double radius,
                                          const QColor& accent = {}, const QColor& outline = {});
    // An empty slot: transparent, radius 14, the outline-variant colour at `outlineAlpha` as hairline.
    static std::optional<FlyOutOrigin> emptySlot(const QQuickItem* item, double outlineAlpha = 0.6);

    bool hasAccent() const { return accent.isValid(); }
    bool hasOutline() const { return outline.isValid(); }
    bool operator==(const FlyOutOrigin&) const = default;
};

// The theme that `item` shows (its nearest `AppTheme.data`).
ThemeData themeOf(const QQuickItem* item);

// Fills the route's area; its shape is the rounded rectangle between the origin and the open panel
// at progress t. Points outside the shape miss the panel and its content (they reach the barrier).
class FlyOutPanel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF originRect READ originRect WRITE setOriginRect NOTIFY layoutChanged)
    Q_PROPERTY(double originRadius READ originRadius WRITE setOriginRadius NOTIFY layoutChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY layoutChanged)
    Q_PROPERTY(double maxWidth READ maxWidth WRITE setMaxWidth NOTIFY layoutChanged)
    Q_PROPERTY(QRectF targetRect READ targetRect NOTIFY layoutChanged)
    Q_PROPERTY(QRectF currentRect READ currentRect NOTIFY layoutChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY layoutChanged)

public:
    explicit FlyOutPanel(QQuickItem* parent = nullptr);

    QRectF originRect() const { return origin_; }
    void setOriginRect(const QRectF& rect);
    double originRadius() const { return originRadius_; }
    void setOriginRadius(double radius);
    double progress() const { return t_; }
    void setProgress(double t);
    double maxWidth() const { return maxWidth_; }
    void setMaxWidth(double width);

    QRectF targetRect() const;
    QRectF currentRect() const;
    double cornerRadius() const;

    bool contains(const QPointF& point) const override;

signals:
    void layoutChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QRectF origin_;
    double originRadius_ = 0;
    double t_ = 0;
    double maxWidth_ = 640;
};
