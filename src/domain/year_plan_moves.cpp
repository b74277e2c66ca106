/*
 * Works out new weeks for dragged topic bars and returns them as moves, changing no topic itself.
 * Dates are turned into positions in the list of school weeks, the arithmetic is done on
 * positions, and these are turned back into Mondays, so holidays are skipped. The index helpers
 * need a non-empty list, which both public functions check first.
 */
#include "domain/year_plan_moves.h"

#include <algorithm>

namespace {

TopicMove unmoved(const YearTopic& t) { return {t.from, t.id, t.sortIndex, t.to}; }

// First index whose Monday is not before the date; the last index when there is none.
qsizetype firstNotBefore(const QList<DateTime>& weeks, const DateTime& date) {
    for (qsizetype i = 0; i < weeks.size(); ++i) {
        if (!weeks[i].isBefore(date)) return i;
    }
    return weeks.size() - 1;
}

// Last index whose Monday is not after the date; 0 when there is none.
qsizetype lastNotAfter(const QList<DateTime>& weeks, const DateTime& date) {
    for (qsizetype i = weeks.size() - 1; i >= 0; --i) {
        if (!weeks[i].isAfter(date)) return i;
    }
    return 0;
}

// Length in school weeks: holiday weeks inside the bar do not count.
qsizetype schoolWeeksOf(const YearTopic& t, const QList<DateTime>& weeks) {
    const auto n = std::count_if(weeks.begin(), weeks.end(), [&](const DateTime& w) { return t.covers(w); });
    // At least 1, so a bar lying wholly in holiday weeks still fills one week after a move.
    return std::max<qsizetype>(n, 1);
}

}  // namespace

TopicMove movedTopic(const YearTopic& topic, const DateTime& target, const QList<DateTime>& weeks) {
    if (weeks.isEmpty()) return unmoved(topic);
    const qsizetype last = weeks.size() - 1;
    const qsizetype start = firstNotBefore(weeks, target);
    // The end stops at the last school week: with 10 weeks, a three-week bar dropped on index 8
    // covers only 8 and 9.
    const qsizetype end = std::clamp(start + schoolWeeksOf(topic, weeks) - 1, start, last);
    return {weeks[start], topic.id, topic.sortIndex, weeks[end]};
}

QList<TopicMove> swappedTopics(const YearTopic& a, const YearTopic& b, const QList<DateTime>& weeks) {
    // With the same first week there is no order in time to swap, so only the sort indexes change
    // hands and both bars keep their weeks.
    if (a.from == b.from) {
        return {{a.from, a.id, b.sortIndex, a.to}, {b.from, b.id, a.sortIndex, b.to}};
    }
    if (weeks.isEmpty()) return {unmoved(a), unmoved(b)};
    const bool aFirst = a.from.isBefore(b.from);
    const YearTopic& earlier = aFirst ? a : b;
    const YearTopic& later = aFirst ? b : a;
    const qsizetype last = weeks.size() - 1;

    const qsizetype frontStart = firstNotBefore(weeks, earlier.from);
    const qsizetype backEnd = lastNotAfter(weeks, later.to);
    // The pair keeps its outer edges, while the gap between absorbs the different lengths. Earlier
    // at indexes 2–3 and later at 5–7 become later at 2–4 and earlier at 6–7.
    const qsizetype laterEnd = std::clamp(frontStart + schoolWeeksOf(later, weeks) - 1, frontStart, last);
    const qsizetype earlierStart = std::clamp(backEnd - schoolWeeksOf(earlier, weeks) + 1, qsizetype(0), backEnd);

    return {{weeks[frontStart], later.id, later.sortIndex, weeks[laterEnd]},
            {weeks[earlierStart], earlier.id, earlier.sortIndex, weeks[backEnd]}};
}
