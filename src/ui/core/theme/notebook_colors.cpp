/*
 * Fills both notebook sets by position, so the eleven values must keep the order of the fields in
 * the header. The fifth, tenth and eleventh (stickyShadow, sheetShadow, faintShade) are
 * translucent.
 */
#include "ui/core/theme/notebook_colors.h"

namespace {
QColor argb(quint32 v) { return QColor::fromRgba(v); }
}  // namespace

NotebookColors NotebookColors::light() {
    return {argb(0xFFDCE3EE), argb(0xFFE9A6A6), argb(0xFFB4443E), argb(0xFFFFF1A8), argb(0x26584614), argb(0xFFC3CDE3),
            argb(0xFFEFE7F3), argb(0xFFD5C6DF), argb(0xFF3E2D4F), argb(0x14583C1E), argb(0x22000000)};
}

NotebookColors NotebookColors::dark() {
    return {argb(0xFF2A3140), argb(0xFF8A4A4E), argb(0xFFEBA3A0), argb(0xFF4A4222), argb(0x66000000), argb(0xFF3E4A63),
            argb(0xFF2C2436), argb(0xFF4B3D5C), argb(0xFFE3D5EF), argb(0x59000000), argb(0x26FFFFFF)};
}
