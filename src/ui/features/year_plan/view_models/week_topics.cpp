/*
 * Collects one class's topics in one subject for a week and looks up the library path of each
 * linked node, one await after another, so the result keeps the order of the topics.
 */
#include "week_topics.h"

#include "data/repositories/year_plan_repository.h"
#include "platform/async/coroutine.h"

QFuture<QList<WeekTopic>> loadWeekTopics(state::ProviderContainer& container, QString klasseId, QString fachId,
                                         DateTime monday) {
    // Both repositories are fetched before the first co_await, so the container reference is not
    // used after a suspension.
    const auto content = container.read(contentRepositoryProvider);
    const auto yearPlans = container.read(yearPlanRepositoryProvider);
    const QList<YearPlanWeek> week = co_await yearPlans->loadWeek(monday);
    QList<YearTopic> topics;
    for (const auto& k : week)
        if (k.klasse.id == klasseId)
            for (const auto& s : k.subjects)
                if (s.subject.id == fachId) topics << s.topics;
    QList<WeekTopic> out;
    for (const auto& t : topics) {
        WeekTopic w{std::nullopt, t};
        if (t.link) {
            const ContentLevel level = t.link->level == YearTopicLevel::lernbereich ? ContentLevel::lernbereich
                                       : t.link->level == YearTopicLevel::sequenz   ? ContentLevel::sequenz
                                                                                    : ContentLevel::einheit;
            // A topic without a link skips this lookup and keeps an empty path.
            w.path = co_await content->pathTo(t.link->nodeId, level);
        }
        out << w;
    }
    co_return out;
}
