#include "ui/features/week_plan/stickers/placed_sticker_model.h"
#include "ui/features/week_plan/stickers/sticker_picker_model.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A week grid of 1000 x 500 at global (100, 100), columns 200 wide.
struct FakeGrid : StickerGrid {
    std::optional<QPointF> fractionAt(QPointF p) const override {
        const QPointF in = p - QPointF(100, 100);
        if (in.x() < 0 || in.y() < 0 || in.x() > 1000 || in.y() > 500) return std::nullopt;
        return QPointF(in.x() / 1000, in.y() / 500);
    }
    double columnWidth() const override { return 190; }
};

QStringList sectionKeys(const StickerPickerModel& m) {
    QStringList out;
    for (const auto& s : m.sections()) out << s.toMap().value(u"key"_s).toString();
    return out;
}

}  // namespace

TEST(PackStickerRows, FirstFitInOrder) {
    struct Case {
        QList<int> widths;
        int row;
        QList<QList<int>> rows;
    };
    const std::vector<Case> cases{
        {{1, 3, 1, 2}, 3, {{0, 2}, {1}, {3}}},  // a later narrow sticker fills an earlier row
        {{1, 1, 1, 1}, 3, {{0, 1, 2}, {3}}},
        {{3, 3}, 3, {{0}, {1}}},
        {{5, 1}, 3, {{0}, {1}}},  // wider than a row: clamped to a whole row
        {{}, 3, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(packStickerRows(c.widths, c.row), c.rows);
}

TEST(StickerGridPlan, ColumnsCellsAndSpans) {
    const auto wide = AppSticker::byKey(u"lichterkette"_s);  // aspect >= 3
    const auto star = AppSticker::byKey(u"star"_s);
    ASSERT_TRUE(wide && star && wide->aspect() >= 3);
    // Wide panel: (600 + 8) / 120 = 5 columns of (600 - 32) / 5.
    auto plan = stickerGridPlan({*star, *wide}, 600, false);
    EXPECT_EQ(plan.columns, 5);
    EXPECT_DOUBLE_EQ(plan.cellWidth, 113.6);
    ASSERT_EQ(plan.tiles.size(), 2);
    EXPECT_DOUBLE_EQ(plan.tiles[1].width, 3 * 113.6 + 16);
    EXPECT_DOUBLE_EQ(plan.tiles[1].x, 113.6 + 8);
    EXPECT_DOUBLE_EQ(plan.height, 124);
    // Very narrow: still 3 columns, and a sticker of aspect 3 fills a whole row.
    for (double width : {120.0, 200.0, 300.0}) {
        plan = stickerGridPlan({*star, *wide, *star}, width, true);
        EXPECT_EQ(plan.columns, 3);
        // Tiles come row by row: the second star fills the first row beside the first.
        EXPECT_EQ(plan.tiles[1].sticker, *star);
        EXPECT_DOUBLE_EQ(plan.tiles[1].y, 0);
        EXPECT_EQ(plan.tiles[2].sticker, *wide);
        EXPECT_DOUBLE_EQ(plan.tiles[2].width, width);
        EXPECT_DOUBLE_EQ(plan.height, 2 * 104 + 8);
    }
    EXPECT_EQ(stickerSpan(1.49), 1);
    EXPECT_EQ(stickerSpan(1.5), 2);
    EXPECT_EQ(stickerSpan(3), 3);
}

TEST(StickerPicker, SectionsAndSearch) {
    StickerPickerModel m;
    // Without recent stickers the lettering section comes first.
    EXPECT_EQ(sectionKeys(m).first(), u"0"_s);
    EXPECT_EQ(sectionKeys(m).size(), 6);
    m.setRecent({u"star"_s, u"no-such-sticker"_s, u"coffee"_s});
    EXPECT_EQ(sectionKeys(m).first(), u"#recent"_s);
    EXPECT_EQ(m.grid(u"#recent"_s, 600, false).value(u"tiles"_s).toList().size(), 2);

    // Blanks are no search; a part of a category's label lists its whole category.
    m.setSearch(u"   "_s);
    EXPECT_FALSE(m.searching());
    EXPECT_TRUE(stickerMatches(u"  "_s).isEmpty());
    int halloween = 0;
    for (const auto& s : AppSticker::values()) halloween += s.category() == StickerCategory::halloween;
    EXPECT_EQ(stickerMatches(u"HALLO"_s).size(), halloween);
    EXPECT_TRUE(stickerMatches(u"xyzzy"_s).isEmpty());

    // The last block wins once its top is within 48 of the top; the end highlights the last section.
    m.setRecent({});
    const QVariantList tops{0, 300, 600, 900, 1200, 1500};
    EXPECT_EQ(m.sectionAt(tops, 0, 2000), u"0"_s);
    EXPECT_EQ(m.sectionAt(tops, 260, 2000), u"1"_s);
    EXPECT_EQ(m.sectionAt(tops, 1000, 1000.5), u"5"_s);
}

TEST(StickerPicker, CarryChoosesWhereItIsLetGo) {
    FakeGrid grid;
    StickerPickerModel m;
    QSignalSpy chosen(&m, &StickerPickerModel::chosen);
    m.setTiltSource([] { return 4.0; });

    // Without a grid nothing can be lifted; a tap chooses without fraction and tilt.
    EXPECT_EQ(m.lift(u"star"_s, 50, 50, 60), 0);
    m.tap(u"star"_s);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_FALSE(m.choice()->fraction);
    EXPECT_FALSE(m.choice()->tilt);

    m.reset();
    m.setGrid(&grid);
    // Let go off the grid: nothing chosen, the panel shows again.
    int gen = m.lift(u"star"_s, 50, 50, 60);
    EXPECT_FALSE(m.overWeek());
    EXPECT_DOUBLE_EQ(m.targetWidth(), 190 * 28 / 190.0 * 2.5);
    m.moveLift(gen, 20, 20);
    EXPECT_FALSE(m.endLift(gen));
    EXPECT_FALSE(m.lifted());
    EXPECT_EQ(chosen.size(), 1);

    // Escape drops the carry; its later moves and end change nothing; a second Escape closes.
    gen = m.lift(u"star"_s, 50, 50, 60);
    EXPECT_TRUE(m.dismiss());
    m.moveLift(gen, 600, 350);
    EXPECT_FALSE(m.endLift(gen));
    EXPECT_FALSE(m.dismiss());
    EXPECT_EQ(chosen.size(), 1);

    // Over the grid: the fraction of the point and the tilt drawn at the lift.
    gen = m.lift(u"coffee"_s, 50, 50, 60);
    m.moveLift(gen, 600, 350);
    EXPECT_TRUE(m.overWeek());
    EXPECT_TRUE(m.endLift(gen));
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(m.choice()->sticker.key(), u"coffee"_s);
    EXPECT_EQ(*m.choice()->fraction, QPointF(0.5, 0.5));
    EXPECT_DOUBLE_EQ(*m.choice()->tilt, 4.0);
}

TEST(PlacedStickerMaths, SizeMoveAndHandle) {
    EXPECT_DOUBLE_EQ(placedSticker::artWidth(190, 2.5), 70);
    EXPECT_DOUBLE_EQ(placedSticker::artWidth(380, 2.5), 140);

    // Moving stops the centre at the grid's edges; nothing moves while the grid has no size.
    EXPECT_EQ(*placedSticker::moved({0.9, 0.1}, {500, -500}, {1000, 500}), QPointF(1, 0));
    EXPECT_EQ(*placedSticker::moved({0.5, 0.5}, {100, 50}, {1000, 500}), QPointF(0.6, 0.6));
    EXPECT_FALSE(placedSticker::moved({0.5, 0.5}, {10, 10}, {0, 500}));

    const QPointF c(100, 100);
    EXPECT_FALSE(placedSticker::grab({100.5, 100.5}, c, 2.5, 0));  // on the centre: no drag
    const auto g = placedSticker::grab({110, 100}, c, 2.5, 10);
    ASSERT_TRUE(g);
    struct Case {
        QPointF pointer;
        double scale;
        double rotation;
    };
    const std::vector<Case> cases{
        {{120, 100}, 5, 10},       // twice as far: twice the size
        {{100, 110}, 2.5, 100},    // a quarter turn clockwise
        {{100.9, 100}, 2.5, 10},   // too close to the centre: unchanged (none)
        {{101, 100}, 0.5, 10},     // towards the centre: no smaller than 0.5
        {{10000, 100}, 15, 10},    // far away: no larger than 15
        {{90, 100.001}, 2.5, 190}, // past half a turn: not wrapped while dragging
    };
    for (const auto& k : cases) {
        const auto shape = placedSticker::turned(*g, k.pointer, c);
        if (k.pointer == QPointF(100.9, 100)) {
            EXPECT_FALSE(shape);
            continue;
        }
        ASSERT_TRUE(shape);
        EXPECT_NEAR(shape->scale, k.scale, 1e-3);
        EXPECT_NEAR(shape->rotation, k.rotation, 1e-2);
    }
}
