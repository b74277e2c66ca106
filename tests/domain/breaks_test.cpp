#include "domain/breaks.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const BlockLayout& l, std::ostream* os) {
    *os << "{height " << l.height << ", breakTops [";
    for (double top : l.breakTops) *os << top << ' ';
    *os << "], breakAfter " << l.breakAfter << '}';
}

namespace {

TEST(Breaks, SlotsFromText) {
    EXPECT_EQ(breakSlotsFrom(QStringLiteral("2,4")), QList<int>({2, 4}));
    EXPECT_EQ(breakSlotsFrom(QStringLiteral(" 2 , 4 ")), QList<int>({2, 4}));
    EXPECT_EQ(breakSlotsFrom(QStringLiteral("2,,Pause,2,4")), QList<int>({2, 4}));
    EXPECT_EQ(breakSlotsFrom(QStringLiteral("4,2")), QList<int>({4, 2}));  // first-seen order
    EXPECT_TRUE(breakSlotsFrom(QString()).isEmpty());
    EXPECT_TRUE(breakSlotsFrom(QStringLiteral("keine")).isEmpty());
    EXPECT_TRUE(breakSlotsFrom(QStringLiteral("2.5")).isEmpty());
}

TEST(Breaks, LayOutBlock) {
    const QList<int> breaks{2, 4};
    // Periods 2 and 3 (index 1 and 2): the break after period 2 lies inside.
    EXPECT_EQ(layOutBlock(breaks, 1, 2, 20, 6, 64), (BlockLayout{160, {70}, false}));
    // Periods 3 and 4: no break inside, one after.
    EXPECT_EQ(layOutBlock(breaks, 2, 2, 20, 6, 64), (BlockLayout{134, {}, true}));
    EXPECT_EQ(layOutBlock(breaks, 0, 1, 20, 6, 64), (BlockLayout{64, {}, false}));
    EXPECT_EQ(layOutBlock(breaks, 1, 1, 9, 2, 30), (BlockLayout{30, {}, true}));
    EXPECT_EQ(layOutBlock({}, 1, 2, 20, 6, 64), (BlockLayout{134, {}, false}));

    // Own heights by period index; a missing entry or one past the list takes the common height.
    const QList<std::optional<double>> heights{std::nullopt, 100.0};
    EXPECT_EQ(layOutBlock(breaks, 1, 2, 20, 6, 64, heights), (BlockLayout{196, {106}, false}));
    EXPECT_EQ(layOutBlock(breaks, 0, 2, 20, 6, 64, heights), (BlockLayout{170, {}, true}));
}

}  // namespace
