/*
 * Checks painted marks by the drawing calls they make, without rendering a PDF. A RecordingSurface
 * writes each call down as a line of text in `ops`; draw() runs one painter on a new surface, and
 * groups() cuts the list at its outermost save and restore so that a test can look at one graphics
 * state at a time. Expected coordinates follow from the conversion the marks use: a pixel is 0.6
 * pt, and y is flipped against the height of the box. Because ops are compared as text, number
 * formatting and call order matter too.
 */
#include "data/services/report/pdf_marks.h"

#include "domain/hand_drawn.h"

#include <gtest/gtest.h>

#include <functional>

using namespace marks;
using namespace Qt::StringLiterals;

namespace {

// In points; divided by 0.6 this is a shape of 100 x 25 px.
const QSizeF kBox(60, 15);

using Painter = std::function<void(DrawingSurface&, qint64 seed)>;

// Each call gets its own surface, so the lists of two runs can be compared whole.
QStringList draw(const Painter& paint, qint64 seed) {
    RecordingSurface surface;
    paint(surface, seed);
    return surface.ops;
}

// The ops between the n-th "save" at nesting depth 0 and its matching "restore".
QList<QStringList> groups(const QStringList& ops) {
    QList<QStringList> out;
    int depth = 0;
    for (const QString& op : ops) {
        // The depth goes up on each save, but only the outermost one opens a group. Inner pairs
        // stay in the list as ops: save, a, save, b, restore, restore gives one group of a, save,
        // b, restore.
        if (op == u"save" && depth++ == 0) {
            out.append(QStringList());
            continue;
        }
        if (op == u"restore" && --depth == 0) continue;
        if (!out.isEmpty()) out.last().append(op);
    }
    return out;
}

}  // namespace

TEST(PdfMarks, SameSeedSameDrawingAndOnlyRandomMarksFollowTheSeed) {
    struct Case {
        const char* name;
        Painter paint;
        bool seeded;
    };
    const QList<Case> cases = {
        {"frame", [](DrawingSurface& g, qint64 s) { paintSketchedFrame(g, kBox, 0xFF336699, s); }, true},
        {"tape", [](DrawingSurface& g, qint64 s) { paintNoteTape(g, kBox, 0xFF336699, s); }, true},
        {"drip", [](DrawingSurface& g, qint64 s) { paintDrip(g, kBox, 0xFF336699, s); }, true},
        {"highlighter", [](DrawingSurface& g, qint64 s) { paintHighlighter(g, kBox, 0xFF336699, false, s); }, true},
        {"spider", [](DrawingSurface& g, qint64) { paintSpider(g, kBox); }, false},
        {"dog ear", [](DrawingSurface& g, qint64) { paintDogEar(g, kBox, 0xFFFFFFFF, 0xFFCCCCCC); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList first = draw(c.paint, 4711);
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(first, draw(c.paint, 4711));
        // Works in both directions: a seeded mark has to change with the seed, and an unseeded one
        // has to stay the same.
        EXPECT_EQ(first != draw(c.paint, 815), c.seeded);
    }
}

TEST(PdfMarks, FramePassesAreOpaqueThenHalfEachInItsOwnState) {
    RecordingSurface g;
    paintSketchedFrame(g, kBox, 0xFF112233, 7);
    const QList<QStringList> passes = groups(g.ops);
    ASSERT_EQ(passes.size(), 2);
    EXPECT_EQ(passes[0].first(), u"stroke-alpha 1");
    EXPECT_EQ(passes[1].first(), u"stroke-alpha 0.5");
    for (const QStringList& pass : passes) {
        EXPECT_TRUE(pass.contains(u"width 0.72"_s));
        EXPECT_TRUE(pass.contains(u"cap round"_s));
        EXPECT_EQ(pass.count(u"stroke"_s), 1);
        EXPECT_EQ(pass.count(u"stroke-colour ff112233"_s), 1);
    }
    // Frame geometry is the domain's shape scaled by 0.6 and flipped: its first point.
    const QLineF first = sketchedFrame(7, 60 / 0.6, 15 / 0.6).first().first();
    // Index 4 counts within the group, whose own save is left out, so four state ops come before
    // the first move. Adding or reordering ops ahead of the path shifts this index.
    EXPECT_EQ(passes[0].at(4), u"move "_s + RecordingSurface::number(first.p1().x() * 0.6) + u" "_s +
                                   RecordingSurface::number(15 - first.p1().y() * 0.6));
}

TEST(PdfMarks, BarFillsBeyondTheBoxInPoints) {
    RecordingSurface g;
    paintBar(g, QSizeF(40, 10), 0xFFAA0000);
    // The bar sticks out 2.4 on the left and right, 40 + 2 * 2.4 = 44.8, and 1.5 in height, 10 +
    // 1.5 = 11.5, starting from y = 0.
    EXPECT_EQ(g.ops, (QStringList{u"save"_s, u"fill-colour ffaa0000"_s, u"rect -2.4 0 44.8 11.5"_s, u"fill"_s,
                                  u"restore"_s}));
}

TEST(PdfMarks, HighlighterAlphasFollowDarkness) {
    // Each row holds the dark flag, the fill alpha of the band and the stroke alpha of the
    // texture; dark raises both alphas.
    for (const auto& [dark, band, texture] : {std::tuple{false, "0.28", "0.1"}, std::tuple{true, "0.45", "0.14"}}) {
        RecordingSurface g;
        paintHighlighter(g, kBox, 0xFF00AA00, dark, 3);
        const QList<QStringList> parts = groups(g.ops);
        ASSERT_EQ(parts.size(), 2);
        EXPECT_TRUE(parts[0].contains(u"fill-alpha "_s + QLatin1String(band)));
        EXPECT_TRUE(parts[1].contains(u"stroke-alpha "_s + QLatin1String(texture)));
        // The texture is clipped to the band before it is stroked.
        EXPECT_LT(parts[1].indexOf(u"clip"_s), parts[1].indexOf(u"stroke"_s));
    }
}

TEST(PdfMarks, TapePatternInsideTheClipAndShadowOffset) {
    // Seeds for each of the five patterns.
    for (qint64 seed = 10; seed < 15; ++seed) {
        SCOPED_TRACE(seed);
        RecordingSurface g;
        paintNoteTape(g, kBox, 0xFF8899AA, seed);
        const QList<QStringList> top = groups(g.ops);
        ASSERT_EQ(top.size(), 2);  // shadow, strip
        const QStringList& strip = top[1];
        // indexOf gives -1 when there is no clip, so the check that follows has to stop the test
        // before mid() splits the list at this position.
        const int clip = int(strip.indexOf(u"clip"_s));
        ASSERT_GE(clip, 0);
        // Every pattern op comes after the clip and inside the strip's state.
        const QStringList pattern = strip.mid(clip + 1);
        EXPECT_TRUE(pattern.contains(u"fill-colour ffffffff"_s));
        EXPECT_EQ(strip.mid(0, clip).count(u"fill"_s), 1);  // only the strip itself

        // The shadow is the strip's outline moved by (0.6, 1.4) px = (0.36, -0.84) pt.
        const TapeShape tape = TapeShape::of(seed);
        const _Pen a{g, kBox, tape.opacity, {-tape.length / 2, -8.5}, {60 / 0.6 - 24, 13}};
        const _Pen b{g, kBox, tape.opacity, {-tape.length / 2, -8.5}, {60 / 0.6 - 24 + 0.6, 14.4}};
        // The two pens differ only in their offset, (76, 13) against (76.6, 14.4) px, so what they
        // share cancels out in the difference. The flip makes the 1.4 px downwards a negative y.
        const QPointF d = b.map(tape.outline.first()) - a.map(tape.outline.first());
        EXPECT_NEAR(d.x(), 0.36, 1e-9);
        EXPECT_NEAR(d.y(), -0.84, 1e-9);
        EXPECT_TRUE(top[0].contains(u"move "_s + RecordingSurface::number(b.map(tape.outline.first()).x()) + u" "_s +
                                    RecordingSurface::number(b.map(tape.outline.first()).y())));
        EXPECT_TRUE(top[0].contains(u"fill-alpha 0.12"_s));
    }
}

TEST(PdfMarks, PenTurnsAboutTheShiftedOriginThenFlips) {
    RecordingSurface g;
    // The values tell the order of the steps apart: with the shift applied after the turn, the
    // origin would land on (11, 0) px, which is (6.6, 50) pt.
    const _Pen pen{g, QSizeF(100, 50), M_PI / 2, {1, 0}, {10, 0}};
    // (0, 0) + shift (1, 0), turned a quarter: (0, 1); + offset: (10, 1) px -> (6, 50 - 0.6) pt.
    const QPointF p = pen.map({0, 0});
    // A tolerance is needed because the cosine of M_PI / 2 is not exactly zero in doubles.
    EXPECT_NEAR(p.x(), 6, 1e-9);
    EXPECT_NEAR(p.y(), 49.4, 1e-9);
}
