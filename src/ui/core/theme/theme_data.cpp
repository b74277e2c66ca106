#include "ui/core/theme/theme_data.h"

namespace {

ThemeData build(bool dark, const PlannerTheme& planner) {
    ThemeData t;
    t.dark = dark;
    t.colors = dark ? ColorScheme::seedDark() : ColorScheme::seedLight();
    t.colors.surface = QColor::fromRgba(planner.page);
    t.planner = PlannerColors(planner);
    t.notebook = dark ? NotebookColors::dark() : NotebookColors::light();
    return t;
}

}  // namespace

namespace AppTheme {
ThemeData light() { return build(false, PlannerTheme::classic()); }
ThemeData dark() { return build(true, PlannerTheme::classicDark()); }
ThemeData notebook(bool dark) { return forPlanner(dark ? PlannerTheme::classicDark() : PlannerTheme::classic()); }
ThemeData forPlanner(const PlannerTheme& theme) { return build(theme.isDark, theme); }
}  // namespace AppTheme
