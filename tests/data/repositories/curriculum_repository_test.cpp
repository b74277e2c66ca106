/*
 * Checks that the plans of a state are read from the bundled assets once, that a failed read is
 * remembered as well, and that a provider hands the plans on. The repository takes its asset
 * reader as a parameter, so one test wraps the real reader in a counter and another feeds it a
 * fixed string. Results come as futures, which await() turns into a value or a thrown exception.
 */
#include "data/repositories/curriculum_repository.h"

#include "await.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Reads the bundled assets and counts the reads of each key.
struct CountingReader {
    // Shared pointers because the lambda from reader() keeps its own copies: it counts into the
    // same map that of() looks at, however often it is copied.
    std::shared_ptr<std::map<QString, int>> reads = std::make_shared<std::map<QString, int>>();
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

    CurriculumRepository::AssetReader reader() const {
        return [reads = reads, mutex = mutex](const QString& key) {
            {
                // The lock covers only the counting and is released before the asset is read, so a
                // slow read never holds up another one.
                std::lock_guard lock(*mutex);
                ++(*reads)[key];
            }
            return CurriculumRepository::readBundledAsset(key);
        };
    }
    int of(const QString& key) const {
        std::lock_guard lock(*mutex);
        return reads->count(key) ? reads->at(key) : 0;
    }
};

}  // namespace

TEST(Curriculum, EachStateIsReadOnceForTheRun) {
    EXPECT_EQ(CurriculumRepository::assetFor(Bundesland::badenWuerttemberg), u"assets/lehrplan/badenWuerttemberg.json"_s);

    CountingReader counter;
    CurriculumRepository repository(counter.reader());
    // Both futures are requested before either is awaited. The count of 1 below therefore shows
    // that a read still in progress is shared, not just a finished result.
    auto first = repository.plansFor(Bundesland::bayern);
    auto second = repository.plansFor(Bundesland::bayern);  // asked again before the first read is done
    const QList<CurriculumPlan> plans = await(first);
    EXPECT_FALSE(plans.isEmpty());
    EXPECT_EQ(await(second).size(), plans.size());
    EXPECT_EQ(await(repository.plansFor(Bundesland::bayern)).size(), plans.size());
    EXPECT_EQ(counter.of(u"assets/lehrplan/bayern.json"_s), 1);

    // A state without a plan file fails, and keeps failing without reading again.
    EXPECT_ANY_THROW(await(repository.plansFor(Bundesland::berlin)));
    EXPECT_ANY_THROW(await(repository.plansFor(Bundesland::berlin)));
    EXPECT_EQ(counter.of(u"assets/lehrplan/berlin.json"_s), 1);
}

TEST(Curriculum, AFileOfTheWrongShapeFails) {
    CurriculumRepository repository([](const QString&) { return u"{\"plaene\": []}"_s; });
    EXPECT_THROW(await(repository.plansFor(Bundesland::hessen)), CurriculumFormatException);
}

TEST(Curriculum, TheProviderDeliversTheStatesPlans) {
    state::ProviderContainer container;
    std::vector<AsyncValue<QList<CurriculumPlan>>> seen;
    auto subscription = container.listen<AsyncValue<QList<CurriculumPlan>>>(
        curriculumPlansProvider(Bundesland::bayern), [&](const auto& v) { seen.push_back(v); }, true);
    ASSERT_TRUE(processEventsUntil([&] { return !seen.empty() && !seen.back().isLoading(); }));
    EXPECT_TRUE(seen.back().hasValue());
    subscription.reset();
    EXPECT_TRUE(container.exists(curriculumPlansProvider(Bundesland::bayern)));  // kept for the run
}
