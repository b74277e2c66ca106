#pragma once

#include <QString>

// The glyph of a Material icon by its name, for the bundled "Material Icons" font. The font holds
// the filled set only: an "_outlined" name falls back to its filled glyph.
QString materialIcon(const QString& name);
