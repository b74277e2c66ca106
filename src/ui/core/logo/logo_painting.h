#pragma once

// The Kastrino logo mark and splash picture, drawn in code at any size: a red ground, a cream
// notebook margin line, hand-lettered cream text and a small peach star.

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace logo {

inline const QColor kRed = QColor::fromRgba(0xFFB4443E);
inline const QColor kCream = QColor::fromRgba(0xFFFAF6F0);
inline const QColor kPeach = QColor::fromRgba(0xFFF4B999);

// A closed five-pointed star around the origin: ten corners at (36 k − 98) degrees, alternately
// at `outer` and `inner`; its top point leans 8 degrees left of vertical.
QPainterPath starPath(double inner, double outer);

// Text in the hand-lettered family ("Caveat", bold) at `size` with line height 1.0: its outline
// relative to the top-left of its box, and the box (advance width × size).
struct LetteredText {
    QPainterPath path;
    QSizeF box;
};
LetteredText letteredText(const QString& text, double size);

// The logo mark on a square of side w at the origin.
void paintMark(QPainter& painter, double w);

// The three progress values of the splash picture.
struct SplashPicture {
    double marginLine = 0;  // 0..1 of the height
    double word = 0;        // 0..1 of the word revealed from the left
    double starScale = 0;   // may overshoot 1 (elastic)
};
// The splash's word size for a canvas: 0.17 × the shorter side, within 48..128.
double splashFontSize(double width, double height);
void paintSplash(QPainter& painter, double width, double height, const SplashPicture& picture);

// The splash timeline: controller value t (0..1 over 1400 ms) → the picture and the fade.
struct SplashFrame {
    SplashPicture picture;
    double fade = 0;
};
SplashFrame splashFrameAt(double t);

}  // namespace logo
