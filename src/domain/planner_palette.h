#pragma once

#include <QtGlobal>

#include <optional>

// Colour arithmetic on 32-bit ARGB integers (alpha 24..31, red 16..23, green 8..15, blue 0..7).
// The alpha of every input is ignored and every result is opaque; halves round away from zero.
namespace PlannerPalette {

// Colour a laid over b with opacity t.
quint32 over(quint32 a, quint32 b, double t);
// Positive t darkens, negative t lightens; channels clamp to 0..255.
quint32 deepen(quint32 c, double t);
// WCAG 2 relative luminance L; dark when (L + 0.05)^2 <= 0.15.
bool isDarkColour(quint32 c);
// A washi-tape colour in the hue of c (saturation 0.7, lightness 0.55 dark / 0.6 light);
// nullopt for greyish colours (saturation below 0.1), where callers use a neutral colour.
std::optional<quint32> tapeColour(quint32 c, bool dark);
// Offset in tiles at which a day column's motif starts, so neighbouring columns differ.
double columnMotifStart(int column);

}  // namespace PlannerPalette
