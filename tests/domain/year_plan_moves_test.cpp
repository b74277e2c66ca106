/*
 * Checks the arithmetic for dragging topics in a year plan: movedTopic shifts one bar,
 * swappedTopics exchanges two. Both measure length in school weeks, taken from the list passed in,
 * so holiday weeks inside a bar are not counted. Cases use week numbers, which week() turns into
 * dates.
 */
#include "domain/year_plan_moves.h"

#include "year_plan_topics.h"

#include <gtest/gtest.h>

namespace {

QList<DateTime> weeks(std::initializer_list<int> numbers) {
    QList<DateTime> out;
    for (int n : numbers) out << week(n);
    return out;
}

// Failures are reported at these lines, not at the caller, so callers with several cases set a
// SCOPED_TRACE first.
void expectMove(const TopicMove& m, const char* id, int from, int to, int sortIndex) {
    EXPECT_EQ(m.id, QString::fromUtf8(id));
    EXPECT_EQ(m.from, week(from)) << id;
    EXPECT_EQ(m.to, week(to)) << id;
    EXPECT_EQ(m.sortIndex, sortIndex) << id;
}

}  // namespace

TEST(MovedTopic, KeepsLengthInSchoolWeeks) {
    // Week 4 is a holiday week.
    const QList<DateTime> school = weeks({1, 2, 3, 5, 6, 7, 8});
    // A bar over weeks 3 to 5 covers only school weeks 3 and 5, so at week 1 it ends in week 2.
    // The other way round, two school weeks dropped on 3 end in 5.
    const struct {
        const char* name;
        YearTopic topic;
        DateTime target;
        int from, to;
    } cases[] = {
        {"plain move", topic("t", 1, 2, 3), week(6), 6, 7},
        {"holiday inside the bar does not count", topic("t", 3, 5, 3), week(1), 1, 2},
        {"dropped on a holiday week starts after it", topic("t", 1, 2, 3), week(4), 5, 6},
        {"the bar grows a holiday week when it spans one", topic("t", 1, 2, 3), week(3), 3, 5},
        {"runs past the end: ends on the last school week", topic("t", 1, 3, 3), week(7), 7, 8},
        {"target after the last school week", topic("t", 1, 3, 3), week(20), 8, 8},
        {"target before the first school week", topic("t", 2, 3, 3), week(-3), 1, 2},
        {"bar wholly in holidays counts one week", topic("t", 4, 4, 3), week(6), 6, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMove(movedTopic(c.topic, c.target, school), "t", c.from, c.to, 3);
    }
    // No school weeks: nothing moves.
    expectMove(movedTopic(topic("t", 1, 2, 3), week(5), {}), "t", 1, 2, 3);
}

TEST(SwappedTopics, LaterToTheFrontEarlierToTheBack) {
    const QList<DateTime> all = weeks({1, 2, 3, 4, 5, 6, 7, 8});
    {
        // With equal starts there is no front or back to exchange, so the order is swapped through
        // the sort indexes.
        SCOPED_TRACE("same start: only the sort indexes change");
        const auto r = swappedTopics(topic("a", 2, 4, 1), topic("b", 2, 2, 7), all);
        ASSERT_EQ(r.size(), 2);
        expectMove(r[0], "a", 2, 4, 7);
        expectMove(r[1], "b", 2, 2, 1);
    }
    {
        // The bars span weeks 1 to 5. "b" starts at the front with its one week, "a" ends at the
        // back with its two, giving 4 to 5. Each keeps its own sort index.
        SCOPED_TRACE("two weeks at the front, one week later on");
        const auto r = swappedTopics(topic("a", 1, 2, 0), topic("b", 5, 5, 1), all);
        ASSERT_EQ(r.size(), 2);
        expectMove(r[0], "b", 1, 1, 1);
        expectMove(r[1], "a", 4, 5, 0);
    }
    {
        SCOPED_TRACE("dropping the later one on the earlier one gives the same result");
        const auto r = swappedTopics(topic("b", 5, 5, 1), topic("a", 1, 2, 0), all);
        expectMove(r[0], "b", 1, 1, 1);
        expectMove(r[1], "a", 4, 5, 0);
    }
    {
        SCOPED_TRACE("holiday week 3 is skipped in both lengths");
        const auto r = swappedTopics(topic("a", 2, 4, 0), topic("b", 6, 7, 1), weeks({1, 2, 4, 5, 6, 7}));
        expectMove(r[0], "b", 2, 4, 1);
        expectMove(r[1], "a", 6, 7, 0);
    }
    {
        SCOPED_TRACE("overlapping bars are clamped to the range they span");
        const auto r = swappedTopics(topic("a", 1, 3, 0), topic("b", 2, 6, 1), all);
        expectMove(r[0], "b", 1, 5, 1);
        expectMove(r[1], "a", 4, 6, 0);
    }
}
