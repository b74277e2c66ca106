/*
 * Generates wobbly pen, marker, paint and tape shapes as point lists and lines, and turns point
 * lists into painter paths. Each shape function starts its own SeededRandom from the seed and
 * draws from it in a fixed order. That order is part of the result: adding, removing or swapping a
 * draw changes everything drawn after it for the same seed. stableHash and daySeed derive seeds
 * from a text or a date, while polygonPath and smoothPath use no randomness.
 */
#include "domain/hand_drawn.h"

#include "platform/random/seeded_random.h"
#include "platform/time/date_time.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

struct OutlinePoint {
    QPointF point;
    QPointF tangent;  // unit length
};

// A rounded rectangle from (1, 1) to (right, bottom), walkable by arc length, clockwise on screen
// from the left end of the top edge.
class RoundedOutline {
public:
    RoundedOutline(double right, double bottom, double radius) : right_(right), bottom_(bottom), radius_(radius) {
        const double straightX = right_ - 1 - 2 * radius_;
        const double straightY = bottom_ - 1 - 2 * radius_;
        const double arc = radius_ * kPi / 2;
        // The order must match the cases of segmentPoint: top edge, top right corner, right edge
        // and so on clockwise. The caller must keep the radius within half the shorter side, or
        // the straight lengths turn negative.
        lengths_ = {straightX, arc, straightY, arc, straightX, arc, straightY, arc};
        for (double l : lengths_) length_ += l;
    }

    double length() const { return length_; }

    OutlinePoint at(double s) const {
        // A zero-length outline (a box of 2 x 2 or less) has one defined place: the start.
        double a = length_ > 0 ? std::fmod(s, length_) : 0;
        // fmod keeps the sign of s, so a negative distance is shifted to count back from the end.
        if (a < 0) a += length_;
        for (int i = 0; i < 8; ++i) {
            // The last segment takes whatever remains, so a rounding error in the subtractions
            // cannot run past the array.
            if (a <= lengths_[i] || i == 7) return segmentPoint(i, std::min(a, lengths_[i]));
            a -= lengths_[i];
        }
        return segmentPoint(7, 0);  // not reached
    }

private:
    OutlinePoint corner(double cx, double cy, double start, double s) const {
        // Arc length divided by radius gives the angle. With y pointing down, a growing angle runs
        // clockwise on screen, and the derivative of the point is the unit tangent returned below.
        const double theta = radius_ > 0 ? start + s / radius_ : start;
        return {{cx + radius_ * std::cos(theta), cy + radius_ * std::sin(theta)},
                {-std::sin(theta), std::cos(theta)}};
    }

    OutlinePoint segmentPoint(int index, double s) const {
        const double r = radius_;
        switch (index) {
        case 0: return {{1 + r + s, 1}, {1, 0}};
        case 1: return corner(right_ - r, 1 + r, -kPi / 2, s);
        case 2: return {{right_, 1 + r + s}, {0, 1}};
        case 3: return corner(right_ - r, bottom_ - r, 0, s);
        case 4: return {{right_ - r - s, bottom_}, {-1, 0}};
        case 5: return corner(1 + r, bottom_ - r, kPi / 2, s);
        case 6: return {{1, bottom_ - r - s}, {0, -1}};
        default: return corner(1 + r, 1 + r, kPi, s);
        }
    }

    double right_;
    double bottom_;
    double radius_;
    std::array<double, 8> lengths_{};
    double length_ = 0;
};

// Samples the outline every 2.5 pixels and pushes each point sideways by a slowly advancing sine
// wave. The outline lies 1 pixel inside the box and the offset stays within 0.9, so the band does
// not leave a box of at least 2 x 2.
QList<QPointF> wobblingBand(SeededRandom& rng, double width, double height, double cornerSize) {
    const double right = std::max(width - 1, 1.0);
    const double bottom = std::max(height - 1, 1.0);
    double radius = std::max(std::min(cornerSize - 1, (height - 2) / 2), 0.0);
    // Half the shorter side is the limit at which the straight edges shrink to zero. For a 200 x
    // 30 box with cornerSize 13 the radius is 12, below the limit of 14.
    radius = std::min(radius, std::min(right - 1, bottom - 1) / 2);
    const RoundedOutline outline(right, bottom, radius);
    const double length = outline.length();

    double phase = rng.nextUniform() * 2 * kPi;
    QList<QPointF> points;
    for (int i = 0;; ++i) {
        const double s = 2.5 * i;
        // The negated comparison also ends the loop when the length is NaN.
        if (!(s <= length)) break;
        const OutlinePoint p = outline.at(s);
        phase += 0.1 + 0.06 * rng.nextUniform();
        const double offset = 0.9 * std::sin(phase);
        // (tangent.y, -tangent.x) is the outward normal; on the top edge it points up.
        points.append({p.point.x() + p.tangent.y() * offset, p.point.y() - p.tangent.x() * offset});
    }
    return points;
}

}  // namespace

qint64 stableHash(const QString& text) {
    quint32 h = 0x811C9DC5u;
    for (const QChar c : text) {
        h = (h ^ c.unicode()) * 16777619u;  // modulo 2^32 by unsigned overflow
        // Masking at each step gives the same low 31 bits as masking once at the end, since xor
        // and multiplication never carry high bits downwards.
        h &= 0x7FFFFFFFu;
    }
    return qint64(h);
}

qint64 daySeed(const DateTime& date) {
    // 372 is 12 * 31, so dates never share a number: 31 December adds 403 to year * 372, and the
    // next 1 January adds 372 + 32 = 404.
    return qint64(date.year()) * 372 + date.month() * 31 + date.day();
}

// Walks an ellipse from the upper right, counterclockwise on screen, then tilts it around the box
// centre. The radius factor grows from about 0.94 to 1.06, so the overlapping end runs outside the
// start and can leave the box slightly.
QList<QPointF> penRing(qint64 seed, double width, double height) {
    SeededRandom rng(seed);
    const double u1 = rng.nextUniform();
    const double u2 = rng.nextUniform();
    const double u3 = rng.nextUniform();
    const double u4 = rng.nextUniform();
    const double a = width / 2;
    const double b = height / 2;
    const double start = -0.9 - 0.4 * u1;
    const double sweep = 6.783185307179586 + 0.3 * u2;  // 2 pi + 0.5, so the end passes the start
    const double tilt = (u3 - 0.5) * 0.12;
    double wobble = u4 * 2 * kPi;

    QList<QPointF> points;
    points.reserve(49);
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        const double theta = start - sweep * t;
        wobble += 0.12 + 0.05 * rng.nextUniform();
        const double r = 0.94 + 0.12 * t + 0.03 * std::sin(wobble);
        const double ex = a * r * std::cos(theta);
        const double ey = b * r * std::sin(theta);
        points.append({a + ex * std::cos(tilt) - ey * std::sin(tilt), b + ex * std::sin(tilt) + ey * std::cos(tilt)});
    }
    return points;
}

QList<QList<QLineF>> sketchedFrame(qint64 seed, double width, double height) {
    SeededRandom rng(seed);
    auto j = [&rng] { return (rng.nextUniform() - 0.5) * 2.4; };
    QList<QList<QLineF>> passes;
    for (int p = 0; p < 2; ++p) {
        // The second pass lies 0.8 further in, so its lines run beside the first ones instead of
        // covering them.
        const double d = 0.5 + 0.8 * p;
        QList<QLineF> pass;
        // Each coordinate takes its own jitter, drawn in writing order.
        double x1 = d - 2 + j(), y1 = d + j(), x2 = width - d + 2 + j(), y2 = d + j();
        pass.append({x1, y1, x2, y2});
        // Comma-separated assignments run left to right, which fixes the order of the draws;
        // passing the j() calls as function arguments would not.
        x1 = width - d + j(), y1 = d - 2 + j(), x2 = width - d + j(), y2 = height - d + 2 + j();
        pass.append({x1, y1, x2, y2});
        x1 = width - d + 2 + j(), y1 = height - d + j(), x2 = d - 2 + j(), y2 = height - d + j();
        pass.append({x1, y1, x2, y2});
        x1 = d + j(), y1 = height - d + 2 + j(), x2 = d + j(), y2 = d - 2 + j();
        pass.append({x1, y1, x2, y2});
        passes.append(pass);
    }
    return passes;
}

HighlighterShape HighlighterShape::of(qint64 seed, double width, double height) {
    SeededRandom rng(seed);
    HighlighterShape shape;
    // The band uses a varying number of draws, depending on the box size, so the streaks change
    // with the size as well as the seed.
    shape.band = wobblingBand(rng, width, height, std::min(height / 2, 13.0));
    for (int i = 0; i < 3; ++i) {
        const double y = height * (0.25 + 0.25 * i) + (rng.nextUniform() - 0.5) * 2;
        const double x1 = 12 * rng.nextUniform();
        const double x2 = width - 12 * rng.nextUniform();
        shape.strokes.append({x1, y, x2, y + 1});
    }
    // Grows with the height only up to 26: a height of 20 gives 7.2, and 26 or more gives 9.36.
    shape.strokeWidth = std::min(height, 26.0) * 0.36;
    return shape;
}

// Builds one polygon clockwise: two rounded top corners of radius 3, the bottom right corner, then
// the bottom edge from right to left with drips inserted on the way.
DripShape DripShape::of(qint64 seed, double width, double height) {
    SeededRandom rng(seed);
    DripShape shape;
    QList<QPointF>& out = shape.outline;
    for (int i = 0; i <= 4; ++i) {
        const double theta = kPi + i * kPi / 8;
        out.append({3 + 3 * std::cos(theta), 3 + 3 * std::sin(theta)});
    }
    for (int i = 0; i <= 4; ++i) {
        const double theta = -kPi / 2 + i * kPi / 8;
        out.append({width - 3 + 3 * std::cos(theta), 3 + 3 * std::sin(theta)});
    }
    out.append({width, height});
    double x = width - 8 - 10 * rng.nextUniform();
    while (x > 10) {
        if (rng.nextUniform() < 0.7) {
            const double w = 3 + 2 * rng.nextUniform();
            // c is the centre height of the round tip, whose lowest point is c + w / 2, so a drip
            // ends 2 to 6 below the box. With height 20, w 4 and a draw of 0.5, c is 22 and the
            // tip reaches 24.
            const double c = height + 2 + 4 * rng.nextUniform() - w / 2;
            out.append({x + w, height});
            out.append({x + w, c});
            for (int k = 1; k <= 5; ++k) {
                const double phi = k * kPi / 6;
                out.append({x + w / 2 + (w / 2) * std::cos(phi), c + (w / 2) * std::sin(phi)});
            }
            out.append({x, c});
            out.append({x, height});
        }
        // A step is at least 12 and a drip at most 5 wide, so neighbouring drips cannot overlap.
        x -= 12 + 20 * rng.nextUniform();
    }
    out.append({0, height});
    return shape;
}

TapePattern TapeShape::patternFor(qint64 seed) {
    // The remainder of a negative number is negative in C++, hence the second round: -7 gives -2,
    // then 3, edged. Reordering the enum changes the print of existing seeds.
    return TapePattern(int((seed % 5 + 5) % 5));
}

TapeShape TapeShape::of(qint64 seed) {
    const TapePattern pattern = patternFor(seed);
    SeededRandom rng(seed);
    TapeShape tape;
    const double l = 54 + 6 * rng.nextUniform();
    tape.length = l;
    tape.opacity = 0.4 + 0.18 * rng.nextUniform();
    const double step = kHeight / 5;  // 3.4

    tape.outline.append({0, 0});
    // Odd steps are cut in by 1.5 to 3, even ones stay on the edge. The left end is walked
    // downwards and the right end upwards, which keeps the outline in one turning direction.
    for (int i = 1; i <= 5; ++i) tape.outline.append({i % 2 ? 1.5 + 1.5 * rng.nextUniform() : 0, step * i});
    for (int n = 5; n >= 0; --n) tape.outline.append({n % 2 ? l - 1.5 - 1.5 * rng.nextUniform() : l, step * n});

    switch (pattern) {
    case TapePattern::stripes:
        for (int k = 0;; ++k) {
            // Each stripe leans 17 to the right, so starting at -17 covers the left end too.
            // Stripes reach beyond the strip and are not clipped here.
            const double d = -17 + 8 * k;
            if (d >= l) break;
            tape.lines.append({QLineF(d, 17, d + 17, 0), false, 3.0});
        }
        break;
    case TapePattern::dots:
        for (int row = 0; row < 3; ++row) {
            const double y = 3 + 5.5 * row;
            for (int k = 0;; ++k) {
                // The middle row is shifted by 3.5, half the spacing.
                const double x = (row % 2 ? 7.5 : 4) + 7 * k;
                if (x >= l) break;
                tape.circles.append({{x, y}, 1.5});
            }
        }
        break;
    case TapePattern::gingham:
        for (int k = 0;; ++k) {
            const double x = 2 + 8 * k;
            if (x >= l) break;
            tape.rects.append(QRectF(x, 0, 4, 17));
        }
        for (const double y : {2.0, 10.0}) tape.rects.append(QRectF(0, y, l, 4));
        break;
    case TapePattern::edged:
        tape.lines.append({QLineF(0, 2.5, l, 2.5), false, 1.4});
        tape.lines.append({QLineF(0, 14.5, l, 14.5), false, 1.4});
        for (int k = 0;; ++k) {
            const double x = 5 + 7 * k;
            // Stopping 3 early keeps the last dash within the length.
            if (x >= l - 3) break;
            tape.lines.append({QLineF(x, 8.5, x + 3, 8.5), false, 1.4});
        }
        break;
    case TapePattern::confetti:
        for (int k = 0;; ++k) {
            const double x = 3 + 4.5 * k;
            if (x >= l) break;
            const double cx = x + 2 * rng.nextUniform();
            const double cy = 2.5 + 12 * rng.nextUniform();
            // Half a turn covers every direction of an undirected line. At half length 1.6 plus a
            // cap of 0.9, the pieces stay between 0 and 17 in height.
            const double alpha = kPi * rng.nextUniform();
            const double dx = 1.6 * std::cos(alpha);
            const double dy = 1.6 * std::sin(alpha);
            tape.lines.append({QLineF(cx - dx, cy - dy, cx + dx, cy + dy), true, 1.8});
        }
        break;
    }
    return tape;
}

QPainterPath polygonPath(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

QPainterPath smoothPath(const QList<QPointF>& points, bool closed) {
    QPainterPath path;
    const qsizetype n = points.size();
    if (n == 0) return path;
    path.moveTo(points.first());
    if (n < 3) {
        for (qsizetype i = 1; i < n; ++i) path.lineTo(points[i]);
        if (closed) path.closeSubpath();
        return path;
    }
    // A closed curve wraps around its neighbours, so index -1 is the last point; an open one
    // repeats its end points. The index must stay signed for this.
    auto at = [&](qsizetype i) {
        if (closed) return points[(i % n + n) % n];
        return points[std::clamp<qsizetype>(i, 0, n - 1)];
    };
    const qsizetype segments = closed ? n : n - 1;
    for (qsizetype i = 0; i < segments; ++i) {
        const QPointF p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The tangent at a point is half the distance between its neighbours, and a Bézier control
        // point lies a third of the tangent away, hence the division by 6.
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    if (closed) path.closeSubpath();
    return path;
}
