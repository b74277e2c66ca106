/*
 * Checks generated hand-drawn shapes by working out the expected geometry a second time. Many
 * tests start their own SeededRandom with the shape's seed, repeat its draws in the same order and
 * compare the results. That order is therefore part of the contract: one draw added, dropped or
 * swapped in a shape shifts the values that follow it. Other tests pin sizes, bounds and
 * degenerate boxes, or compare two shapes to show that the seed decides the look.
 */
#include "domain/hand_drawn.h"

#include "platform/random/seeded_random.h"
#include "platform/time/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Compares the coordinates exactly, because QPointF's own == is approximate and would hide tiny
// differences between two runs of the same seed. Two empty lists count as equal, and a NaN
// coordinate makes the lists unequal.
bool samePoints(const QList<QPointF>& a, const QList<QPointF>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].x() != b[i].x() || a[i].y() != b[i].y()) return false;
    }
    return true;
}

// An empty list passes, so callers check the number of points separately.
bool allFinite(const QList<QPointF>& points) {
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
    }
    return true;
}

// Flattens the passes into end points so that samePoints can compare whole frames. Two passes of
// four edges become 16 points, in drawing order.
QList<QPointF> linePoints(const QList<QList<QLineF>>& passes) {
    QList<QPointF> out;
    for (const auto& pass : passes) {
        for (const QLineF& l : pass) out << l.p1() << l.p2();
    }
    return out;
}

}  // namespace

TEST(SeededRandom, SameSeedSameSequenceAndDrawsStayInRange) {
    SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        // Stored once, since another call would advance the generator and a would no longer be in
        // step with b.
        const double ua = a.nextUniform();
        EXPECT_EQ(ua, b.nextUniform());
        EXPECT_GE(ua, 0.0);
        EXPECT_LT(ua, 1.0);
        // Once differs is true the short circuit stops this draw from c. That does not matter,
        // because the flag never goes back to false.
        differs = differs || ua != c.nextUniform();
        EXPECT_LT(a.nextInt(1 << 27), quint64(1) << 27);
        // b repeats the calls made on a, so that whatever nextInt does to the state happens to
        // both and the next round still compares matching draws.
        b.nextInt(1 << 27);
        c.nextInt(1 << 27);
        // Zero is the one value below a bound of 1.
        EXPECT_EQ(a.nextInt(1), 0u);
        b.nextInt(1);
        c.nextInt(1);
    }
    EXPECT_TRUE(differs);
}

TEST(StableHash, KnownValues) {
    const struct {
        QString text;
        // Needs 64 bits: 2166136261 does not fit into a signed 32-bit integer.
        qint64 hash;
    } cases[] = {
        {QString(), 2166136261LL},
        {QStringLiteral("abc"), 440920331LL},
    };
    for (const auto& c : cases) EXPECT_EQ(stableHash(c.text), c.hash) << c.text.toStdString();
    // The mask holds after every step, so only the empty text reaches 2^31.
    for (const QString& t : {QStringLiteral("a"), QStringLiteral("Mathematik 7b"), QStringLiteral("Äpfel und ß"),
                             QString(300, QChar(0xFFFF))}) {
        // With the check below, this limits the hash to 0 up to 2^31 - 1. The text of 300 highest
        // code units tries the same limit on long input.
        EXPECT_LT(stableHash(t), 1LL << 31) << t.toStdString();
        EXPECT_GE(stableHash(t), 0);
    }
    // Upper and lower case count as different texts, so they get different seeds.
    EXPECT_NE(stableHash(QStringLiteral("Deutsch")), stableHash(QStringLiteral("deutsch")));
}

TEST(DaySeed, FieldsOfTheDatesOwnZone) {
    // This gives 752928 + 310 + 7 = 753245. As 372 is 12 times 31, each month has 31 slots of its
    // own and no two dates share a seed.
    EXPECT_EQ(daySeed(DateTime::utcMidnight(2024, 10, 7)), 2024 * 372 + 10 * 31 + 7);
    // Neither the time of day nor the zone enters the seed, just year, month and day as the value
    // shows them.
    EXPECT_EQ(daySeed(DateTime::local(2024, 10, 7, 23, 30)), daySeed(DateTime::utc(2024, 10, 7, 5)));
    EXPECT_NE(daySeed(DateTime::utcMidnight(2024, 10, 7)), daySeed(DateTime::utcMidnight(2024, 10, 8)));
}

TEST(PenRing, FollowsTheDrawOrder) {
    const double w = 80, h = 30;
    const QList<QPointF> ring = penRing(7, w, h);
    // 48 steps plus the starting point. The assertion must stop the test here, because the loop
    // below indexes up to 48.
    ASSERT_EQ(ring.size(), 49);

    SeededRandom rng(7);
    // Declarators in one declaration are evaluated from left to right, so u1 to u4 are the first
    // four draws in that order. As arguments of a single call their order would not be guaranteed.
    const double u1 = rng.nextUniform(), u2 = rng.nextUniform(), u3 = rng.nextUniform(), u4 = rng.nextUniform();
    // The sweep lies between 2 pi + 0.5 and 2 pi + 0.8, so the stroke runs past a full turn and
    // overlaps its start. The tilt stays within 0.06 radians either way.
    const double theta0 = -0.9 - 0.4 * u1, sweep = 2 * kPi + 0.5 + 0.3 * u2, tilt = (u3 - 0.5) * 0.12;
    double psi = u4 * 2 * kPi;
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0, theta = theta0 - sweep * t;
        // One draw per point, added before psi is used, so even the first point has already moved
        // on from the drawn phase.
        psi += 0.12 + 0.05 * rng.nextUniform();
        // The radius factor is 0.94 at i = 0 and 1.06 at i = 48, with a wobble of at most 0.03
        // around it.
        const double r = 0.94 + 0.12 * t + 0.03 * std::sin(psi);
        const double ex = w / 2 * r * std::cos(theta), ey = h / 2 * r * std::sin(theta);
        // The point is turned by the tilt around the origin first and moved to the middle of the
        // box afterwards. The other way round, the tilt would shift the whole ring.
        EXPECT_NEAR(ring[i].x(), w / 2 + ex * std::cos(tilt) - ey * std::sin(tilt), 1e-9) << i;
        EXPECT_NEAR(ring[i].y(), h / 2 + ex * std::sin(tilt) + ey * std::cos(tilt), 1e-9) << i;
    }
    // The stroke ends outside its start: the radius grows from 94 % to 106 %.
    const QPointF c(w / 2, h / 2);
    const QPointF first = ring.first() - c, last = ring.last() - c;
    // Dividing by width and height puts both axes on one scale. Otherwise the distance would
    // depend mostly on the angle, as the half axes are 40 and 15.
    EXPECT_GT(std::hypot(last.x() / w, last.y() / h), std::hypot(first.x() / w, first.y() / h));
}

TEST(PenRing, SeedDecidesTheWobbleAndSizeOnlyScales) {
    EXPECT_TRUE(samePoints(penRing(99, 60, 20), penRing(99, 60, 20)));
    EXPECT_FALSE(samePoints(penRing(99, 60, 20), penRing(100, 60, 20)));
    // The draws do not depend on the size: doubling the box doubles every point.
    const QList<QPointF> small = penRing(99, 60, 20), big = penRing(99, 120, 40);
    for (qsizetype i = 0; i < small.size(); ++i) {
        EXPECT_NEAR(big[i].x(), 2 * small[i].x(), 1e-9);
        EXPECT_NEAR(big[i].y(), 2 * small[i].y(), 1e-9);
    }
}

TEST(SketchedFrame, TwoPassesOfOvershootingEdgesWith32Draws) {
    const double w = 120, h = 40;
    const auto frame = sketchedFrame(5, w, h);
    ASSERT_EQ(frame.size(), 2);
    SeededRandom rng(5);
    // Maps a draw from 0..1 to a jitter from -1.2 up to, but not including, 1.2.
    auto j = [&] { return (rng.nextUniform() - 0.5) * 2.4; };
    for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(frame[p].size(), 4);
        // The inset is 0.5 for the first pass and 1.3 for the second, so the two outlines do not
        // coincide.
        const double d = 0.5 + 0.8 * p;
        // Edges run top, right, bottom, left, each starting where the one before ended, and
        // overshoot the corner by 2 at both ends. In the first pass the top edge goes from (-1.5,
        // 0.5) to (121.5, 0.5).
        const double ideal[4][4] = {{d - 2, d, w - d + 2, d},
                                    {w - d, d - 2, w - d, h - d + 2},
                                    {w - d + 2, h - d, d - 2, h - d},
                                    {d, h - d + 2, d, d - 2}};
        for (int s = 0; s < 4; ++s) {
            const QLineF& l = frame[p][s];
            // The four checks must stay in the order x1, y1, x2, y2, because each call of j()
            // takes the next draw.
            EXPECT_DOUBLE_EQ(l.x1(), ideal[s][0] + j());
            EXPECT_DOUBLE_EQ(l.y1(), ideal[s][1] + j());
            EXPECT_DOUBLE_EQ(l.x2(), ideal[s][2] + j());
            EXPECT_DOUBLE_EQ(l.y2(), ideal[s][3] + j());
        }
    }
    // The draws do not depend on the size: the top edge keeps its jitter in a larger box.
    const auto other = sketchedFrame(5, 300, 90);
    // The y of the top edge is the inset plus its jitter and contains neither w nor h, so it can
    // be compared across box sizes.
    EXPECT_DOUBLE_EQ(other[0][0].y1(), frame[0][0].y1());
    EXPECT_FALSE(samePoints(linePoints(sketchedFrame(6, w, h)), linePoints(frame)));
}

TEST(Highlighter, CornerRadiusAndStrokeWidthFollowTheHeight) {
    // The band starts at the left end of the top edge, x = 1 + rho, pushed only vertically.
    const struct {
        // The expected values fit a height capped at 26: rho is (h - 2) / 2 and the stroke width
        // 0.36 * h. Height 20 gives 9 and 7.2, while 26 and 60 both give 12 and 9.36.
        double w, h, rho, strokeWidth;
    } cases[] = {
        {100, 20, 9, 7.2},
        {100, 60, 12, 9.36},
        {100, 26, 12, 9.36},
        {100, 2, 0, 0.72},  // flat: sharp corners, bottom clamped to 1
        {2, 2, 0, 0.72},
    };
    for (const auto& c : cases) {
        const HighlighterShape shape = HighlighterShape::of(11, c.w, c.h);
        // The outline lies 1 inside the box. The clamp lets a box of 2 or less collapse to a point
        // or line instead of turning inside out.
        const double right = std::max(c.w - 1, 1.0), bottom = std::max(c.h - 1, 1.0);
        // Straight parts plus four quarter circles, which make one full circle. For 100 x 20 with
        // rho 9 this is 160 + 0 + 56.55 = 216.55, hence 86 steps of 2.5 and 87 points.
        const double length = 2 * (right - 1 - 2 * c.rho) + 2 * (bottom - 1 - 2 * c.rho) + 2 * kPi * c.rho;
        EXPECT_EQ(shape.band.size(), qsizetype(std::floor(length / 2.5)) + 1) << c.w << "x" << c.h;
        ASSERT_FALSE(shape.band.isEmpty());
        EXPECT_DOUBLE_EQ(shape.band.first().x(), 1 + c.rho);
        EXPECT_NEAR(shape.band.first().y(), 1, 0.9);
        EXPECT_NEAR(shape.strokeWidth, c.strokeWidth, 1e-12);
        EXPECT_EQ(shape.strokes.size(), 3);
        EXPECT_TRUE(allFinite(shape.band));
    }
}

TEST(Highlighter, DegenerateBoxesGiveOneHarmlessPoint) {
    // Naming std::pair for the first entry fixes the element type for the plain braces after it.
    // In these boxes both sides of the outline clamp to 1, so its length is 0 and just the
    // starting point remains.
    for (const auto& [w, h] : {std::pair{2.0, 2.0}, {1.0, 1.0}, {0.0, 0.0}, {-5.0, 0.5}}) {
        const HighlighterShape shape = HighlighterShape::of(3, w, h);
        ASSERT_EQ(shape.band.size(), 1) << w << "x" << h;
        EXPECT_TRUE(allFinite(shape.band));
        EXPECT_DOUBLE_EQ(shape.band.first().x(), 1);
        EXPECT_NEAR(shape.band.first().y(), 1, 0.9);
        for (const QLineF& l : shape.strokes) EXPECT_TRUE(allFinite({l.p1(), l.p2()}));
    }
    // A flat band hugs y = 1 all along.
    for (const QPointF& p : HighlighterShape::of(3, 100, 2).band) EXPECT_NEAR(p.y(), 1, 0.9 + 1e-9);
}

TEST(Highlighter, BandStaysNearItsOutlineAndStreaksFollowTheDraws) {
    const double w = 140, h = 24;
    const HighlighterShape shape = HighlighterShape::of(stableHash(QStringLiteral("Mathe")), w, h);
    for (const QPointF& p : shape.band) {
        // A point may leave the outline by 0.9 at most. With the outline 1 inside the box, the
        // band stays between 0.1 and 139.9 horizontally; the rest of the margin is for rounding.
        EXPECT_GE(p.x(), 1 - 0.9 - 1e-9);
        EXPECT_LE(p.x(), w - 1 + 0.9 + 1e-9);
        EXPECT_GE(p.y(), 1 - 0.9 - 1e-9);
        EXPECT_LE(p.y(), h - 1 + 0.9 + 1e-9);
    }
    // Streaks come after the band's draws (phase + one per point).
    SeededRandom rng(stableHash(QStringLiteral("Mathe")));
    // The <= is deliberate: it skips one draw more than there are points, which is the phase.
    for (qsizetype i = 0; i <= shape.band.size(); ++i) rng.nextUniform();
    for (int i = 0; i < 3; ++i) {
        // Base heights are 6, 12 and 18 for a height of 24, each moved by up to 1. The order y,
        // x1, x2 has to match the order of the draws.
        const double y = h * (0.25 + 0.25 * i) + (rng.nextUniform() - 0.5) * 2;
        const double x1 = 12 * rng.nextUniform();
        const double x2 = w - 12 * rng.nextUniform();
        EXPECT_EQ(shape.strokes[i], QLineF(x1, y, x2, y + 1));
    }
    EXPECT_TRUE(samePoints(shape.band, HighlighterShape::of(stableHash(QStringLiteral("Mathe")), w, h).band));
    EXPECT_FALSE(samePoints(shape.band, HighlighterShape::of(stableHash(QStringLiteral("Deutsch")), w, h).band));
}

TEST(Drip, NarrowBoxesHaveNoDrips) {
    for (const double w : {18.0, 10.0, 0.0}) {
        const DripShape drip = DripShape::of(1, w, 20);
        // Points 0 to 4 round the top left corner from (0, 3) to (3, 0), point 9 ends the top
        // right one, and the last two are the bottom corners. The radius stays 3 even at width 0.
        ASSERT_EQ(drip.outline.size(), 12) << w;
        EXPECT_NEAR(drip.outline[0].x(), 0, 1e-12);
        EXPECT_NEAR(drip.outline[0].y(), 3, 1e-12);
        EXPECT_NEAR(drip.outline[4].x(), 3, 1e-12);
        EXPECT_NEAR(drip.outline[4].y(), 0, 1e-12);
        EXPECT_NEAR(drip.outline[9].x(), w, 1e-12);
        EXPECT_NEAR(drip.outline[9].y(), 3, 1e-12);
        EXPECT_EQ(drip.outline[10], QPointF(w, 20));
        EXPECT_EQ(drip.outline[11], QPointF(0, 20));
    }
}

TEST(Drip, DripsHangTwoToSixBelowTheEdge) {
    int withDrips = 0;
    for (qint64 seed = 0; seed < 40; ++seed) {
        const DripShape drip = DripShape::of(seed, 200, 30);
        // A drip adds nine points to the plain outline of 12, so two drips give 30.
        EXPECT_EQ((drip.outline.size() - 12) % 9, 0);
        withDrips += drip.outline.size() > 12;
        double lowest = 30;
        for (const QPointF& p : drip.outline) {
            lowest = std::max(lowest, p.y());
            EXPECT_GE(p.x(), 0);
            EXPECT_LE(p.x(), 200);
        }
        if (drip.outline.size() > 12) {
            // y grows downwards and the bottom edge is at 30, so the deepest drip must end between
            // 32 and 36.
            EXPECT_GE(lowest, 32 - 1e-9);
            EXPECT_LE(lowest, 36 + 1e-9);
        }
        EXPECT_TRUE(samePoints(drip.outline, DripShape::of(seed, 200, 30).outline));
    }
    // Keeps the depth checks above from being skipped unnoticed, which would happen if hardly any
    // seed produced drips.
    EXPECT_GT(withDrips, 30);
}

TEST(Tape, PatternComesFromTheSeedAlone) {
    const struct {
        qint64 seed;
        // The expected pattern is the seed modulo 5, taken as non-negative: 7 and 12 give 2, but
        // so does -3, where the C++ operator % alone would give -3.
        TapePattern pattern;
    } cases[] = {{0, TapePattern::stripes}, {1, TapePattern::dots},      {7, TapePattern::gingham},
                 {12, TapePattern::gingham}, {-3, TapePattern::gingham}, {3, TapePattern::edged},
                 {-1, TapePattern::confetti}, {2024 * 372 + 10 * 31 + 7, TapePattern((2024 * 372 + 317) % 5)}};
    for (const auto& c : cases) EXPECT_EQ(TapeShape::patternFor(c.seed), c.pattern) << c.seed;

    // Both seeds give gingham, so the differences below come from the other draws and not from the
    // pattern.
    const TapeShape a = TapeShape::of(7), b = TapeShape::of(12);
    EXPECT_FALSE(a.rects.isEmpty());
    EXPECT_FALSE(b.rects.isEmpty());
    EXPECT_TRUE(a.lines.isEmpty() && a.circles.isEmpty());
    EXPECT_NE(a.length, b.length);
    EXPECT_FALSE(samePoints(a.outline, b.outline));
}

TEST(Tape, StripLengthOpacityAndTornEnds) {
    for (qint64 seed = -20; seed < 20; ++seed) {
        const TapeShape tape = TapeShape::of(seed);
        SeededRandom rng(seed);
        EXPECT_DOUBLE_EQ(tape.length, 54 + 6 * rng.nextUniform());
        EXPECT_DOUBLE_EQ(tape.opacity, 0.4 + 0.18 * rng.nextUniform());
        ASSERT_EQ(tape.outline.size(), 12);
        EXPECT_EQ(tape.outline[0], QPointF(0, 0));
        for (int i = 1; i <= 5; ++i) {
            // Five steps of 3.4 make up the strip height of 17.
            EXPECT_NEAR(tape.outline[i].y(), 3.4 * i, 1e-12);
            // The conditional evaluates just the chosen branch, so even points take no draw. Each
            // torn end therefore uses three draws, for points 1, 3 and 5.
            EXPECT_DOUBLE_EQ(tape.outline[i].x(), i % 2 ? 1.5 + 1.5 * rng.nextUniform() : 0.0);
        }
        // The right end is walked from bottom to top, n = 5 at index 6 and n = 0 at index 11, so
        // the outline continues around the strip.
        for (int n = 5; n >= 0; --n) {
            const QPointF p = tape.outline[11 - n];
            EXPECT_NEAR(p.y(), 3.4 * n, 1e-12);
            EXPECT_DOUBLE_EQ(p.x(), n % 2 ? tape.length - 1.5 - 1.5 * rng.nextUniform() : tape.length);
        }
    }
}

TEST(Tape, PrintsFillOnlyTheirOwnLists) {
    // 0 stripes, 1 dots, 2 gingham, 3 edged, 4 confetti
    const TapeShape stripes = TapeShape::of(0);
    // Starts 17 left of the strip, as far as the strip is high, so that the slanted stripes cover
    // the left end too.
    EXPECT_EQ(stripes.lines.first().line, QLineF(-17, 17, 0, 0));
    EXPECT_LT(stripes.lines.last().line.x1(), stripes.length);
    // One more step of 8 would start at or beyond the end, so the stripes reach all the way
    // across.
    EXPECT_GE(stripes.lines.last().line.x1() + 8, stripes.length);
    EXPECT_FALSE(stripes.lines.first().round);
    EXPECT_EQ(stripes.lines.first().width, 3.0);

    const TapeShape dots = TapeShape::of(1);
    EXPECT_TRUE(dots.lines.isEmpty() && dots.rects.isEmpty());
    EXPECT_EQ(dots.circles.first().centre, QPointF(4, 3));
    EXPECT_EQ(dots.circles.first().radius, 1.5);
    bool oddRow = false;
    for (const TapeCircle& c : dots.circles) {
        EXPECT_LT(c.centre.x(), dots.length);
        // This dot sits 3.5 to the right and 5.5 below the first one, which shows that the second
        // row is offset.
        oddRow = oddRow || (c.centre == QPointF(7.5, 8.5));
    }
    EXPECT_TRUE(oddRow);

    const TapeShape gingham = TapeShape::of(2);
    EXPECT_EQ(gingham.rects.first(), QRectF(2, 0, 4, 17));
    EXPECT_EQ(gingham.rects.last(), QRectF(0, 10, gingham.length, 4));

    const TapeShape edged = TapeShape::of(3);
    EXPECT_EQ(edged.lines[0].line, QLineF(0, 2.5, edged.length, 2.5));
    EXPECT_EQ(edged.lines[1].line, QLineF(0, 14.5, edged.length, 14.5));
    EXPECT_EQ(edged.lines[2].line, QLineF(5, 8.5, 8, 8.5));
    // Dashes are 3 long, so one that starts before length - 3 still ends on the strip.
    EXPECT_LT(edged.lines.last().line.x1(), edged.length - 3);

    const TapeShape confetti = TapeShape::of(4);
    SeededRandom rng(4);
    for (int i = 0; i < 2 + 3 + 3; ++i) rng.nextUniform();  // length, opacity, three torn points at each end
    // A length between 54 and 60 gives 12 or 13 flecks, each taking three draws in the order x, y,
    // angle.
    for (int k = 0; 3 + 4.5 * k < confetti.length; ++k) {
        const double cx = 3 + 4.5 * k + 2 * rng.nextUniform(), cy = 2.5 + 12 * rng.nextUniform();
        const double alpha = kPi * rng.nextUniform();
        ASSERT_LT(k, confetti.lines.size());
        EXPECT_NEAR(confetti.lines[k].line.center().x(), cx, 1e-9);
        EXPECT_NEAR(confetti.lines[k].line.center().y(), cy, 1e-9);
        // Half of the fleck's length of 3.2, projected onto the x axis.
        EXPECT_NEAR(confetti.lines[k].line.x2() - cx, 1.6 * std::cos(alpha), 1e-9);
    }
    EXPECT_TRUE(confetti.circles.isEmpty() && confetti.rects.isEmpty());
    for (const TapeLine& l : confetti.lines) {
        EXPECT_TRUE(l.round);
        EXPECT_EQ(l.width, 1.8);
        EXPECT_NEAR(l.line.length(), 3.2, 1e-9);
    }
}

TEST(Paths, PolygonAndSmoothPathsPassThroughThePoints) {
    const QList<QPointF> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const QPainterPath poly = polygonPath(pts);
    EXPECT_EQ(poly.boundingRect(), QRectF(0, 0, 10, 10));
    EXPECT_TRUE(polygonPath({}).isEmpty());
    const QPainterPath open = smoothPath(pts, false);
    // One element for the start and three for each cubic curve: three curves between four points
    // make 10.
    EXPECT_EQ(open.elementCount(), 1 + 3 * 3);
    EXPECT_EQ(open.currentPosition(), QPointF(0, 10));
    const QPainterPath closed = smoothPath(pts, true);
    // The closed path has one more curve, which leads back to the first point.
    EXPECT_EQ(QPointF(closed.elementAt(closed.elementCount() - 1)), QPointF(0, 0));
}
