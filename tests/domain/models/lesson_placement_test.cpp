#include "domain/models/lesson_placement.h"
#include "domain/models/planning_progress.h"

#include <gtest/gtest.h>

namespace {

// Placements carry the day row's date, a UTC midnight.
LessonPlacement on(int month, int day, int position = 0) {
    return {2025, 10, DateTime::utcMidnight(2025, month, day), position, false};
}

}  // namespace

TEST(LessonPlacement, MostRelevantPrefersTheNearestComingDay) {
    const DateTime now = DateTime::local(2025, 3, 10, 15, 0);  // Monday afternoon
    EXPECT_EQ(LessonPlacement::mostRelevant({}, now), std::nullopt);
    // Yesterday and in a week: the coming one.
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 9), on(3, 17)}, now), on(3, 17));
    // Last week and yesterday: the latest past one.
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 3), on(3, 9)}, now), on(3, 9));
    // Today counts as coming although its morning has passed; it beats a later day.
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 17), on(3, 9), on(3, 10, 2)}, now), on(3, 10, 2));
    // On equal days the first in the list stays, in the past and in the future.
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 4, 1), on(3, 4, 3)}, now), on(3, 4, 1));
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 12, 5), on(3, 12, 0), on(3, 14)}, now), on(3, 12, 5));
}

// Days are local calendar days: at half past midnight, a UTC day that is still "today" in UTC is
// already yesterday in Berlin.
TEST(LessonPlacement, LocalDaysAroundMidnight) {
    const DateTime justAfter = DateTime::local(2025, 3, 10, 0, 30);
    const DateTime justBefore = DateTime::local(2025, 3, 9, 23, 59);
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 9), on(3, 10)}, justAfter), on(3, 10));
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 9)}, justAfter), on(3, 9));
    EXPECT_EQ(LessonPlacement::mostRelevant({on(3, 8), on(3, 9)}, justBefore), on(3, 9));

    EXPECT_TRUE(PlanningProgress::isTaught({on(3, 9)}, justAfter));
    EXPECT_FALSE(PlanningProgress::isTaught({on(3, 9)}, justBefore));
    EXPECT_FALSE(PlanningProgress::isTaught({on(3, 10)}, justAfter));
    // Summer time: a UTC midnight in July is still its own local day.
    EXPECT_TRUE(PlanningProgress::isTaught({on(7, 1)}, DateTime::local(2025, 7, 2, 0, 5)));
    EXPECT_FALSE(PlanningProgress::isTaught({on(7, 2)}, DateTime::local(2025, 7, 2, 0, 5)));
}

TEST(PlanningProgress, IsTaughtNeedsEveryPlacementBeforeToday) {
    const DateTime now = DateTime::local(2025, 3, 10, 9, 0);
    EXPECT_FALSE(PlanningProgress::isTaught({}, now));
    EXPECT_FALSE(PlanningProgress::isTaught({on(3, 10)}, now));
    EXPECT_FALSE(PlanningProgress::isTaught({on(3, 3), on(3, 11)}, now));
    EXPECT_TRUE(PlanningProgress::isTaught({on(3, 3), on(3, 9)}, now));
}

TEST(LessonPlacement, CopyWithReplacesOnlyGivenFields) {
    const LessonPlacement p = on(3, 10, 1);
    const LessonPlacement moved = p.copyWith({.position = 4, .isDouble = true});
    EXPECT_EQ(moved.position, 4);
    EXPECT_TRUE(moved.isDouble);
    EXPECT_EQ(moved.date, p.date);
    EXPECT_EQ(moved.week, p.week);
    EXPECT_EQ(p.copyWith({}), p);

    const PlanningProgress progress{{{QStringLiteral("s1"), {p}}}, {{QStringLiteral("e1"), {1, 2, 0}}}};
    const PlanningProgress cleared = progress.copyWith({.placements = QHash<QString, QList<LessonPlacement>>{}});
    EXPECT_TRUE(cleared.placements.isEmpty());
    EXPECT_EQ(cleared.nodes.value(QStringLiteral("e1")), (NodeProgress{1, 2, 0}));
    EXPECT_EQ(PlanningProgress{}, (PlanningProgress{{}, {}}));
}
