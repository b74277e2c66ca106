#include "ui/core/components/notebook.h"

#include <gtest/gtest.h>

TEST(NotebookNumbers, PunchedHoles) {
    struct Case {
        double height;
        int holes;
        int expected;
    };
    const Case cases[] = {{120, 3, 0}, {121, 3, 1}, {300, 3, 1}, {500, 3, 3}, {500, 2, 2}, {1000, 3, 3}, {500, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(notebook::holeCentres(600, c.height, 36, c.holes).size(), c.expected) << c.height << " " << c.holes;
    const auto three = notebook::holeCentres(600, 500, 36, 3);
    EXPECT_DOUBLE_EQ(three[0].y(), 500.0 / 3 * 0.5);
    EXPECT_DOUBLE_EQ(three[2].y(), 500.0 / 3 * 2.5);
    EXPECT_DOUBLE_EQ(notebook::holeCentres(600, 300, 36, 3).first().y(), 150);
    EXPECT_DOUBLE_EQ(three[0].x(), 15);
    EXPECT_DOUBLE_EQ(notebook::holeCentres(600, 500, 72, 3)[0].x(), 30);
}

TEST(NotebookNumbers, MarginLineRuledLinesAndLeaders) {
    EXPECT_DOUBLE_EQ(notebook::marginLineX(800, 36, std::nullopt), 35);
    EXPECT_DOUBLE_EQ(notebook::marginLineX(800, 36, 220.0), 800 - 220 - 1);  // at the side column's edge
    const QList<double> lines = notebook::ruledLines(300, 56, 84);
    EXPECT_EQ(lines, (QList<double>{139.5, 195.5, 251.5}));
    EXPECT_TRUE(notebook::ruledLines(300, 0, 84).isEmpty());
    EXPECT_EQ(notebook::leaderDots(20), (QList<double>{2, 8, 14}));
    EXPECT_EQ(notebook::leaderDots(14), (QList<double>{2, 8}));
}
