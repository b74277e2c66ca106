/*
 * Records where a fly-out starts and shapes the panel that grows from there. FlyOutOrigin holds an
 * item's place in the scene with its colours and radius. FlyOutPanel stores the origin, the
 * progress and a maximum width, and works out its rectangle and corners from them on each read, so
 * nothing derived can go stale. Its setters store first and then emit layoutChanged, and stay
 * silent when the value is unchanged.
 */
#include "ui/core/components/fly_out.h"

#include "ui/core/components/fly_out_geometry.h"
#include "ui/core/theme/theme_attached.h"

#include <QQuickWindow>

std::optional<FlyOutOrigin> FlyOutOrigin::of(const QQuickItem* item, const QColor& color, double radius,
                                             const QColor& accent, const QColor& outline) {
    // An item without a window, hidden or without area has no usable place on screen, so there is
    // no origin.
    if (!item || !item->window() || !item->isVisible() || item->width() <= 0 || item->height() <= 0) return std::nullopt;
    FlyOutOrigin origin;
    origin.rect = QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    origin.color = color;
    origin.radius = radius;
    origin.accent = accent;
    origin.outline = outline;
    return origin;
}

std::optional<FlyOutOrigin> FlyOutOrigin::emptySlot(const QQuickItem* item, double outlineAlpha) {
    // Checked before themeOf, which needs an item to look up the theme.
    if (!item) return std::nullopt;
    const ThemeData theme = themeOf(item);
    QColor fill = theme.colors.surfaceContainerLow.isValid() ? theme.colors.surfaceContainerLow : theme.colors.surface;
    // Only the alpha is cleared; the colour itself stays that of the surface.
    fill.setAlphaF(0);
    QColor outline = theme.colors.outlineVariant;
    outline.setAlphaF(outlineAlpha);
    return of(item, fill, 14, {}, outline);
}

ThemeData themeOf(const QQuickItem* item) {
    // The true creates the attached object if the item has none yet; the cast is there because the
    // lookup takes a non-const object.
    auto* attached = qobject_cast<AppThemeAttached*>(
        qmlAttachedPropertiesObject<AppThemeQml>(const_cast<QQuickItem*>(item), true));
    return attached ? attached->data() : AppTheme::light();
}

FlyOutPanel::FlyOutPanel(QQuickItem* parent) : QQuickItem(parent) {
    // Children (the content) are hit only inside the shape: see contains().
    setClip(true);
}

void FlyOutPanel::setOriginRect(const QRectF& rect) {
    if (origin_ == rect) return;
    origin_ = rect;
    emit layoutChanged();
}

void FlyOutPanel::setOriginRadius(double radius) {
    if (originRadius_ == radius) return;
    originRadius_ = radius;
    emit layoutChanged();
}

void FlyOutPanel::setProgress(double t) {
    if (t_ == t) return;
    t_ = t;
    emit layoutChanged();
}

void FlyOutPanel::setMaxWidth(double width) {
    if (maxWidth_ == width) return;
    maxWidth_ = width;
    emit layoutChanged();
}

QRectF FlyOutPanel::targetRect() const { return flyOut::targetRect(size(), {}, maxWidth_); }

QRectF FlyOutPanel::currentRect() const { return flyOut::currentRect(origin_, targetRect(), t_); }

double FlyOutPanel::cornerRadius() const { return flyOut::cornerRadius(originRadius_, t_); }

// Hit testing follows the visible shape: a point inside the item but outside the current rounded
// rectangle is not a hit.
bool FlyOutPanel::contains(const QPointF& point) const {
    return flyOut::hitsRoundedRect(currentRect(), cornerRadius(), point);
}

void FlyOutPanel::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The target rectangle depends on the size only, so a mere move emits nothing.
    if (newGeometry.size() != oldGeometry.size()) emit layoutChanged();
}
