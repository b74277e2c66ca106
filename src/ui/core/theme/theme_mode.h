#pragma once

#include "platform/state/provider.h"

#include <QString>

// The theme mode of the settings row: "light", "dark", anything else follows the system.
// Fed by settingsProvider.
extern const state::Provider<QString> themeModeProvider;

// Whether the dark theme is used for a theme mode when the system is (or is not) dark.
bool usesDarkTheme(const QString& themeMode, bool systemDark);
