#pragma once

#include <QStringList>

// What the program and every UI test do before the first QML load:
// German locale (machines here run with the C locale) and Qt's own texts in German, Material style,
// bundled fonts.
void prepareApplication();

// Registers every bundled TrueType font; returns the families found.
QStringList registerBundledFonts();
