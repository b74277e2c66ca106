/*
 * Reads two appearance settings afresh on each call, from Windows itself or, elsewhere, from Qt's
 * palette.
 */
#include "platform/desktop/system_preferences.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

bool systemPrefersDark() {
#ifdef Q_OS_WIN
    const QSettings personalize(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                                QSettings::NativeFormat);
    // A missing value counts as 1, light, so only a stored 0 means dark.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    if (!qGuiApp) return false;
    const QPalette palette = QGuiApplication::palette();
    // A window darker than its text means a dark scheme: lightness 40 against 230 gives true.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
#endif
}

bool systemPrefersReducedMotion() {
#ifdef Q_OS_WIN
    BOOL animations = TRUE;
    // A failed query counts as "animations wanted".
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0)) return !animations;
    return false;
#else
    return false;
#endif
}
