/*
 * Spreads the bars of one subject over lanes, greedily and in order of start week. Each bar takes
 * the lowest lane whose last bar ended before it starts. Bars chained by overlap form a cluster,
 * and since its lane count is final only once it ends, results are held back until then.
 */
#include "domain/year_plan_lanes.h"

#include <algorithm>
#include <optional>
#include <utility>

QHash<QString, TopicLane> topicLanes(const QList<YearTopic>& topics) {
    QList<YearTopic> sorted = topics;
    std::stable_sort(sorted.begin(), sorted.end(), [](const YearTopic& a, const YearTopic& b) {
        if (a.from != b.from) return a.from < b.from;
        return a.sortIndex < b.sortIndex;
    });

    QHash<QString, TopicLane> result;
    QList<std::pair<QString, int>> cluster;  // topic id, lane
    QList<DateTime> laneEnds;
    std::optional<DateTime> clusterEnd;

    const auto closeCluster = [&] {
        for (const auto& [id, lane] : cluster) result.insert(id, {lane, int(laneEnds.size())});
        cluster.clear();
        laneEnds.clear();
        clusterEnd.reset();
    };

    for (const YearTopic& topic : sorted) {
        // Strictly before: a topic starting in the very week the cluster ends still shares that
        // week. Weeks 1–3, 2–5 and 4–6 form one cluster with lanes 0, 1, 0 of 2.
        if (clusterEnd && clusterEnd->isBefore(topic.from)) closeCluster();
        int lane = 0;
        while (lane < laneEnds.size() && !laneEnds[lane].isBefore(topic.from)) ++lane;
        if (lane == laneEnds.size()) laneEnds.append(topic.to);
        else laneEnds[lane] = topic.to;
        cluster.append({topic.id, lane});
        if (!clusterEnd || clusterEnd->isBefore(topic.to)) clusterEnd = topic.to;
    }
    // The last cluster has no successor to close it; with no topics this inserts nothing.
    closeCluster();
    return result;
}
