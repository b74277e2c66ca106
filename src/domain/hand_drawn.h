#pragma once

#include <QLineF>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class DateTime;

// Seeded hand-drawn marks as plain geometry in the shape's own box (origin top left, y downwards,
// logical pixels). Equal arguments give equal geometry, so painters rebuild them on every paint,
// on screen and in the PDF alike.

// 32-bit FNV-1a over the UTF-16 code units, kept below 2^31 after every step; "" gives 2166136261.
qint64 stableHash(const QString& text);
// year * 372 + month * 31 + day, in the date's own zone.
qint64 daySeed(const DateTime& date);

// An open pen stroke of 49 points circling the box once and overlapping its start.
QList<QPointF> penRing(qint64 seed, double width, double height);
// Two passes of four overshooting lines along the edges (top, right, bottom, left).
QList<QList<QLineF>> sketchedFrame(qint64 seed, double width, double height);

struct HighlighterShape {
    QList<QPointF> band;     // closed outline of the marker band
    QList<QLineF> strokes;   // three streaks
    double strokeWidth = 0;  // pen width of the streaks

    static HighlighterShape of(qint64 seed, double width, double height);
};

// Paint with drips along the bottom edge; a closed polygon.
struct DripShape {
    QList<QPointF> outline;

    static DripShape of(qint64 seed, double width, double height);
};

enum class TapePattern { stripes, dots, gingham, edged, confetti };

struct TapeLine {
    QLineF line;
    bool round = false;  // round caps
    double width = 1;
};

struct TapeCircle {
    QPointF centre;
    double radius = 0;
};

// A strip of washi tape, always 17 high, with torn ends and its print.
struct TapeShape {
    static constexpr double kHeight = 17;

    double length = 0;
    double opacity = 1;
    QList<QPointF> outline;
    QList<TapeLine> lines;
    QList<TapeCircle> circles;
    QList<QRectF> rects;

    static TapeShape of(qint64 seed);
    // The print depends on the seed alone (seed modulo 5, never negative).
    static TapePattern patternFor(qint64 seed);
};

// Drawing helpers shared by the screen and the PDF painters.
// Straight segments through the points, closed back to the first.
QPainterPath polygonPath(const QList<QPointF>& points);
// A smooth curve through the points (Catmull-Rom as cubic Béziers), optionally closed.
QPainterPath smoothPath(const QList<QPointF>& points, bool closed);
