/*
 * Checks how topicLanes places overlapping year-plan topics side by side. Each topic gets a lane
 * and the number of lanes of its cluster, a run of topics linked by shared weeks, so topics of one
 * cluster can be drawn equally wide. A week that no earlier topic reaches starts a new cluster at
 * lane 0.
 */
#include "domain/year_plan_lanes.h"

#include "year_plan_topics.h"

#include <gtest/gtest.h>

TEST(TopicLanes, OverlapsStandSideBySideAndClustersRestart) {
    const struct {
        const char* name;
        QList<YearTopic> topics;
        // In the last case "long" holds lane 0 throughout. "x" ends in week 3, so "y" reuses lane
        // 1; "z" shares week 6 with "y" and needs lane 2. All four then report 3 lanes.
        QHash<QString, std::pair<int, int>> expected;  // id -> lane, lanes
    } cases[] = {
        {"single", {topic("a", 1, 3)}, {{"a", {0, 1}}}},
        {"shared week, then a new cluster",
         {topic("a", 1, 3), topic("b", 3, 5), topic("c", 6, 6)},
         {{"a", {0, 2}}, {"b", {1, 2}}, {"c", {0, 1}}}},
        {"a lane is reused after it ended",
         {topic("a", 1, 3), topic("b", 2, 2), topic("c", 3, 4)},
         {{"a", {0, 2}}, {"b", {1, 2}}, {"c", {1, 2}}}},
        {"next week reuses the lane", {topic("a", 1, 2), topic("b", 3, 4)}, {{"a", {0, 1}}, {"b", {0, 1}}}},
        {"input order does not matter; equal starts by sort index",
         {topic("c", 1, 1, 2), topic("b", 1, 1, 1), topic("a", 1, 1, 0)},
         {{"a", {0, 3}}, {"b", {1, 3}}, {"c", {2, 3}}}},
        {"a long bar keeps the cluster open",
         {topic("long", 1, 10), topic("x", 2, 3), topic("y", 5, 6), topic("z", 6, 8)},
         {{"long", {0, 3}}, {"x", {1, 3}}, {"y", {1, 3}}, {"z", {2, 3}}}},
    };
    for (const auto& c : cases) {
        const auto lanes = topicLanes(c.topics);
        // The loop below visits only expected ids, so the size check is what catches surplus ones.
        EXPECT_EQ(lanes.size(), c.expected.size()) << c.name;
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
            ASSERT_TRUE(lanes.contains(it.key())) << c.name << " " << it.key().toStdString();
            EXPECT_EQ(lanes[it.key()].lane, it->first) << c.name << " " << it.key().toStdString();
            EXPECT_EQ(lanes[it.key()].lanes, it->second) << c.name << " " << it.key().toStdString();
        }
    }
    EXPECT_TRUE(topicLanes({}).isEmpty());
}
