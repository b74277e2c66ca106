/*
 * Builds the app's themes and the in-between themes shown while one changes into another. The
 * AppTheme makers end in build(), which joins a planner theme with the seed colour scheme and
 * notebook colours of the same brightness. For a change, blendThemes() walks two tables of member
 * pointers and mixes those colours one by one, while the planner colours blend themselves. Nothing
 * is kept between calls: a theme is a plain value.
 */
#include "ui/core/theme/theme_data.h"

namespace {

ThemeData build(bool dark, const PlannerTheme& planner) {
    ThemeData t;
    t.dark = dark;
    t.colors = dark ? ColorScheme::seedDark() : ColorScheme::seedLight();
    // Replaces the seed's own surface, so it has to come after the scheme is assigned.
    // ThemeData::background() returns this colour.
    t.colors.surface = QColor::fromRgba(planner.page);
    t.planner = PlannerColors(planner);
    t.notebook = dark ? NotebookColors::dark() : NotebookColors::light();
    return t;
}

// Linear per channel, alpha included: red 0.2 towards 0.6 at t = 0.25 gives 0.3.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

template <class T, std::size_t N>
T mixed(const T& from, const T& to, double t, QColor T::* const (&roles)[N]) {
    // Starts as a copy of the target, so a member that is not among the roles has its final value
    // from the first step.
    T out = to;
    for (QColor T::*role : roles) out.*role = mix(from.*role, to.*role, t);
    return out;
}

// mixed() moves just the colours listed here; a colour left out jumps to the target's value
// instead of fading.
QColor ColorScheme::* const kSchemeRoles[] = {
    &ColorScheme::primary, &ColorScheme::onPrimary, &ColorScheme::primaryContainer, &ColorScheme::onPrimaryContainer,
    &ColorScheme::secondary, &ColorScheme::onSecondary, &ColorScheme::secondaryContainer,
    &ColorScheme::onSecondaryContainer, &ColorScheme::tertiary, &ColorScheme::onTertiary,
    &ColorScheme::tertiaryContainer, &ColorScheme::onTertiaryContainer, &ColorScheme::error, &ColorScheme::onError,
    &ColorScheme::errorContainer, &ColorScheme::onErrorContainer, &ColorScheme::surface, &ColorScheme::onSurface,
    &ColorScheme::surfaceDim, &ColorScheme::surfaceBright, &ColorScheme::surfaceContainerLowest,
    &ColorScheme::surfaceContainerLow, &ColorScheme::surfaceContainer, &ColorScheme::surfaceContainerHigh,
    &ColorScheme::surfaceContainerHighest, &ColorScheme::onSurfaceVariant, &ColorScheme::outline,
    &ColorScheme::outlineVariant, &ColorScheme::shadow, &ColorScheme::scrim, &ColorScheme::inverseSurface,
    &ColorScheme::onInverseSurface, &ColorScheme::inversePrimary, &ColorScheme::surfaceTint,
};

QColor NotebookColors::* const kNotebookRoles[] = {
    &NotebookColors::ruledLine,    &NotebookColors::marginLine,    &NotebookColors::marginInk,
    &NotebookColors::stickyPaper,  &NotebookColors::stickyShadow,  &NotebookColors::tape,
    &NotebookColors::privatePaper, &NotebookColors::privateBorder, &NotebookColors::privateInk,
    &NotebookColors::sheetShadow,  &NotebookColors::faintShade,
};

}  // namespace

ThemeData blendThemes(const ThemeData& from, const ThemeData& to, double t) {
    // The last step hands back the target itself, free of rounding from mix(), so it compares
    // equal to the theme asked for. It also caps t, which is why the calls below guard the lower
    // end alone.
    if (t >= 1) return to;
    ThemeData out = to;
    out.dark = to.dark;
    out.colors = mixed(from.colors, to.colors, qMax(0.0, t), kSchemeRoles);
    out.colors.dark = to.dark;
    out.notebook = mixed(from.notebook, to.notebook, qMax(0.0, t), kNotebookRoles);
    out.planner = PlannerColors::blended(from.planner, to.planner, qMax(0.0, t));
    return out;
}

namespace AppTheme {
ThemeData light() { return build(false, PlannerTheme::classic()); }
ThemeData dark() { return build(true, PlannerTheme::classicDark()); }
ThemeData notebook(bool dark) { return forPlanner(dark ? PlannerTheme::classicDark() : PlannerTheme::classic()); }
// The planner theme's own isDark picks the seed scheme and the notebook colours.
ThemeData forPlanner(const PlannerTheme& theme) { return build(theme.isDark, theme); }
}  // namespace AppTheme
