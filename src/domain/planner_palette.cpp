/*
 * Mixes, darkens and classifies colours, and derives tape colours from them. Each function unpacks
 * the channels by shift, calculates in double and, where it returns a colour, packs through
 * opaque, which rounds, clamps and sets full alpha.
 */
#include "domain/planner_palette.h"

#include <algorithm>
#include <cmath>

namespace PlannerPalette {

namespace {

int channel(quint32 c, int shift) { return int((c >> shift) & 0xFF); }

quint32 clampChannel(double v) {
    // The clamp also keeps the cast defined, as a negative double must not be converted to an
    // unsigned type. deepen(c, -0.5) takes a channel of 200 to 300, which becomes 255.
    return quint32(std::clamp(std::round(v), 0.0, 255.0));  // std::round: halves away from zero
}

quint32 opaque(double r, double g, double b) {
    return 0xFF000000u | (clampChannel(r) << 16) | (clampChannel(g) << 8) | clampChannel(b);
}

// Undoes the sRGB gamma: a channel of 0..255 becomes linear light of 0..1.
double linear(int value) {
    const double v = value / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Remainder with the sign of the divisor, as the colour formulas expect.
double positiveMod(double a, double m) {
    // std::fmod keeps the sign of a: -1 and 6 give -1, which becomes 5.
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

}  // namespace

quint32 over(quint32 a, quint32 b, double t) {
    auto mix = [&](int shift) { return channel(a, shift) * t + channel(b, shift) * (1 - t); };
    return opaque(mix(16), mix(8), mix(0));
}

quint32 deepen(quint32 c, double t) {
    return opaque(channel(c, 16) * (1 - t), channel(c, 8) * (1 - t), channel(c, 0) * (1 - t));
}

bool isDarkColour(quint32 c) {
    const double l = 0.2126 * linear(channel(c, 16)) + 0.7152 * linear(channel(c, 8)) + 0.0722 * linear(channel(c, 0));
    // Equivalent to L up to about 0.337, since the square root of 0.15 is about 0.387.
    return (l + 0.05) * (l + 0.05) <= 0.15;
}

std::optional<quint32> tapeColour(quint32 c, bool dark) {
    const double r = channel(c, 16) / 255.0;
    const double g = channel(c, 8) / 255.0;
    const double b = channel(c, 0) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double d = max - min;
    if (d == 0) return std::nullopt;  // grey: no hue, saturation 0
    // The divisor cannot be 0: max + min is 0 or 2 only for black or white, and the grey test has
    // already returned for those.
    const double saturation = d / (1 - std::abs(max + min - 1));
    if (saturation < 0.1) return std::nullopt;
    double hue;
    // With more blue than green the quotient is negative; the wrap turns -0.5 into 5.5, a hue of
    // 330 degrees.
    if (max == r) hue = 60 * positiveMod((g - b) / d, 6);
    else if (max == g) hue = 60 * ((b - r) / d + 2);
    else hue = 60 * ((r - g) / d + 4);

    const double lightness = dark ? 0.55 : 0.6;
    // From here HSL goes back to RGB. For dark, chroma is 0.9 * 0.7 = 0.63 and m is 0.55 - 0.315 =
    // 0.235, so channels lie between 0.235 and 0.865.
    const double chroma = (1 - std::abs(2 * lightness - 1)) * 0.7;
    const double x = chroma * (1 - std::abs(positiveMod(hue / 60, 2) - 1));
    const double m = lightness - chroma / 2;
    double rr, gg, bb;
    if (hue < 60) { rr = chroma; gg = x; bb = 0; }
    else if (hue < 120) { rr = x; gg = chroma; bb = 0; }
    else if (hue < 180) { rr = 0; gg = chroma; bb = x; }
    else if (hue < 240) { rr = 0; gg = x; bb = chroma; }
    else if (hue < 300) { rr = x; gg = 0; bb = chroma; }
    else { rr = chroma; gg = 0; bb = x; }
    return opaque((rr + m) * 255, (gg + m) * 255, (bb + m) * 255);
}

double columnMotifStart(int column) {
    // Columns 0 to 3 give 0, 0.37, 0.74 and 0.11.
    return positiveMod(column * 0.37, 1.0);
}

}  // namespace PlannerPalette
