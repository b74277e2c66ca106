/*
 * Holds one complete colour scheme as a plain value that C++ fills and QML reads by role name. The
 * two static functions build the finished sets, and each field is exposed through a property of
 * the same name. Being a value, a scheme is copied and compared as a whole, and no instance shares
 * state with another.
 */
#pragma once

// The Material 3 colour roles of the app's scheme (seed 0xFF6699FF), light and dark.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A new role needs a field, a Q_PROPERTY and a value in both seed functions.
class ColorScheme {
    // A gadget has no signals, so its properties cannot notify. Bindings see another scheme only
    // when the property that holds it notifies, as AppThemeAttached::colors does with dataChanged.
    Q_GADGET
    QML_VALUE_TYPE(colorScheme)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer CONSTANT)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer CONSTANT)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer CONSTANT)
    Q_PROPERTY(QColor tertiary MEMBER tertiary CONSTANT)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary CONSTANT)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer CONSTANT)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer CONSTANT)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceDim MEMBER surfaceDim CONSTANT)
    Q_PROPERTY(QColor surfaceBright MEMBER surfaceBright CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest CONSTANT)
    Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow CONSTANT)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh CONSTANT)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline MEMBER outline CONSTANT)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface CONSTANT)
    Q_PROPERTY(QColor onInverseSurface MEMBER onInverseSurface CONSTANT)
    Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary CONSTANT)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint CONSTANT)

public:
    static ColorScheme seedLight();
    static ColorScheme seedDark();

    // Lets users of a scheme tell the sets apart without judging its colours; seedLight() and
    // seedDark() set it explicitly.
    bool dark = false;
    // A default-constructed scheme has invalid colours in all roles, so start from a seed
    // function. An "on" colour is for content drawn on the role it names.
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh, surfaceContainerHighest;
    QColor onSurfaceVariant, outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;

    // Compares dark and every colour; a field added later is included automatically.
    bool operator==(const ColorScheme&) const = default;
};
