#include "ui/core/theme/theme_mode.h"

const state::Provider<QString> themeModeProvider{QStringLiteral("themeModeProvider"),
                                                 [](state::Ref&) { return QStringLiteral("system"); }};

bool usesDarkTheme(const QString& themeMode, bool systemDark) {
    if (themeMode == QLatin1String("light")) return false;
    if (themeMode == QLatin1String("dark")) return true;
    return systemDark;
}
