/*
 * Supplies the light and the dark set of role colours, each function filling a default scheme
 * field by field and returning it by value. A role missed in one of them would stay an invalid
 * QColor, so a new role needs a line in both. The sets share many values with swapped parts, so
 * they belong together and change together.
 */
#include "ui/core/theme/color_scheme.h"

// The roles were computed once with Material's colour utilities (npm package
// @material/material-color-utilities 0.4.0, the published seed-colour scheme): SchemeTonalSpot over
// Hct.fromInt(0xFF6699FF), contrast level 0, light and dark, each role read through
// MaterialDynamicColors.<role>.getArgb(scheme). They are kept as constants so start-up computes nothing.

namespace {
// fromRgba takes the top byte as alpha; the QColor constructor for a QRgb would ignore it.
QColor argb(quint32 v) { return QColor::fromRgba(v); }
}  // namespace

ColorScheme ColorScheme::seedLight() {
    ColorScheme s;
    s.dark = false;
    s.primary = argb(0xFF455E91);
    s.onPrimary = argb(0xFFFFFFFF);
    // Each container and its "on" colour swap places in the dark set: 0xFFD8E2FF under 0xFF2C4678
    // here, the reverse there. The secondary, tertiary and error containers do the same.
    s.primaryContainer = argb(0xFFD8E2FF);
    s.onPrimaryContainer = argb(0xFF2C4678);
    s.secondary = argb(0xFF575E71);
    s.onSecondary = argb(0xFFFFFFFF);
    s.secondaryContainer = argb(0xFFDBE2F9);
    s.onSecondaryContainer = argb(0xFF3F4759);
    s.tertiary = argb(0xFF715573);
    s.onTertiary = argb(0xFFFFFFFF);
    s.tertiaryContainer = argb(0xFFFCD7FB);
    s.onTertiaryContainer = argb(0xFF583E5A);
    s.error = argb(0xFFBA1A1A);
    s.onError = argb(0xFFFFFFFF);
    s.errorContainer = argb(0xFFFFDAD6);
    s.onErrorContainer = argb(0xFF93000A);
    s.surface = argb(0xFFFAF9FF);
    s.onSurface = argb(0xFF1A1B20);
    s.surfaceDim = argb(0xFFDAD9E0);
    s.surfaceBright = argb(0xFFFAF9FF);
    // From lowest to highest the containers get darker here, from 0xFFFFFFFF to 0xFFE2E2E9; in the
    // dark set they get lighter.
    s.surfaceContainerLowest = argb(0xFFFFFFFF);
    s.surfaceContainerLow = argb(0xFFF3F3FA);
    s.surfaceContainer = argb(0xFFEEEDF4);
    s.surfaceContainerHigh = argb(0xFFE8E7EF);
    s.surfaceContainerHighest = argb(0xFFE2E2E9);
    s.onSurfaceVariant = argb(0xFF44474F);
    s.outline = argb(0xFF757780);
    s.outlineVariant = argb(0xFFC5C6D0);
    s.shadow = argb(0xFF000000);
    s.scrim = argb(0xFF000000);
    s.inverseSurface = argb(0xFF2F3036);
    s.onInverseSurface = argb(0xFFF1F0F7);
    // Equals the dark set's primary, as the dark set's inversePrimary equals the primary of this
    // one.
    s.inversePrimary = argb(0xFFAEC6FF);
    s.surfaceTint = argb(0xFF455E91);
    return s;
}

ColorScheme ColorScheme::seedDark() {
    ColorScheme s;
    s.dark = true;
    s.primary = argb(0xFFAEC6FF);
    s.onPrimary = argb(0xFF122F60);
    s.primaryContainer = argb(0xFF2C4678);
    s.onPrimaryContainer = argb(0xFFD8E2FF);
    s.secondary = argb(0xFFBFC6DC);
    s.onSecondary = argb(0xFF293041);
    s.secondaryContainer = argb(0xFF3F4759);
    s.onSecondaryContainer = argb(0xFFDBE2F9);
    s.tertiary = argb(0xFFDFBBDE);
    s.onTertiary = argb(0xFF402843);
    s.tertiaryContainer = argb(0xFF583E5A);
    s.onTertiaryContainer = argb(0xFFFCD7FB);
    s.error = argb(0xFFFFB4AB);
    s.onError = argb(0xFF690005);
    s.errorContainer = argb(0xFF93000A);
    s.onErrorContainer = argb(0xFFFFDAD6);
    // The dark surface equals surfaceDim, while the light one equals surfaceBright.
    s.surface = argb(0xFF121318);
    s.onSurface = argb(0xFFE2E2E9);
    s.surfaceDim = argb(0xFF121318);
    s.surfaceBright = argb(0xFF38393E);
    s.surfaceContainerLowest = argb(0xFF0C0E13);
    s.surfaceContainerLow = argb(0xFF1A1B20);
    s.surfaceContainer = argb(0xFF1E1F25);
    s.surfaceContainerHigh = argb(0xFF282A2F);
    s.surfaceContainerHighest = argb(0xFF33353A);
    s.onSurfaceVariant = argb(0xFFC5C6D0);
    s.outline = argb(0xFF8E9099);
    s.outlineVariant = argb(0xFF44474F);
    s.shadow = argb(0xFF000000);
    s.scrim = argb(0xFF000000);
    s.inverseSurface = argb(0xFFE2E2E9);
    s.onInverseSurface = argb(0xFF2F3036);
    s.inversePrimary = argb(0xFF455E91);
    // Same value as primary, as in the light set.
    s.surfaceTint = argb(0xFFAEC6FF);
    return s;
}
