#pragma once

// Everything a view takes from the theme: the colour scheme, the planner colours, the notebook
// colours and the few fixed choices of the app's look.

#include "ui/core/theme/color_scheme.h"
#include "ui/core/theme/notebook_colors.h"
#include "ui/core/theme/planner_colors.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ThemeData {
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(bool dark MEMBER dark CONSTANT)
    Q_PROPERTY(ColorScheme colors MEMBER colors CONSTANT)
    Q_PROPERTY(PlannerColors planner MEMBER planner CONSTANT)
    Q_PROPERTY(NotebookColors notebook MEMBER notebook CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(double cardRadius MEMBER cardRadius CONSTANT)
    Q_PROPERTY(double cardElevation MEMBER cardElevation CONSTANT)

public:
    bool dark = false;
    ColorScheme colors = ColorScheme::seedLight();
    PlannerColors planner;
    NotebookColors notebook = NotebookColors::light();
    double cardRadius = 16;
    double cardElevation = 0;

    // Page scaffolds and app bars use the surface, which is the planner theme's page colour.
    QColor background() const { return colors.surface; }

    bool operator==(const ThemeData&) const = default;
};

// A step of the theme change from `from` to `to` (t from 0 to 1): every colour moved the share t of the
// way; `dark` is already the target's, so controls of the style pick their variant at once.
ThemeData blendThemes(const ThemeData& from, const ThemeData& to, double t);

// The app's themes: light and dark over the built-in "classic" planner themes, the notebook look,
// and a theme for any planner theme.
namespace AppTheme {
ThemeData light();
ThemeData dark();
ThemeData notebook(bool dark);
ThemeData forPlanner(const PlannerTheme& theme);
}  // namespace AppTheme
