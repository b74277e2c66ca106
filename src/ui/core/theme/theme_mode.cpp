#include "ui/core/theme/theme_mode.h"

#include "data/repositories/settings_repository.h"

// Follows the settings row; until it has been read (or when it cannot be) the system decides.
const state::Provider<QString> themeModeProvider{QStringLiteral("themeModeProvider"), [](state::Ref& ref) {
                                                     const auto settings = ref.watch(settingsProvider);
                                                     return settings.hasValue() ? settings.value().themeMode
                                                                                : QStringLiteral("system");
                                                 }};

bool usesDarkTheme(const QString& themeMode, bool systemDark) {
    if (themeMode == QLatin1String("light")) return false;
    if (themeMode == QLatin1String("dark")) return true;
    return systemDark;
}
