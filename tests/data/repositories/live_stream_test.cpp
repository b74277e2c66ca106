/*
 * Tests how a live database query is turned into the value of a provider: what it does after an
 * error, and that it stops when the provider is disposed. The query counts the rows of a table and
 * runs again after writes to it, while a global switch makes it throw. Three providers share it
 * and differ in how they treat errors and in whether a first job has to finish before the query
 * starts. To show that nothing ran, the tests compare the database's statement counts.
 */
#include "data/repositories/live_stream.h"
#include "repository_fixture.h"

#include <atomic>
#include <future>

using namespace Qt::StringLiterals;

namespace {

// The number of classes; fails while `failing` is set.
std::atomic<bool> failing{false};

// Returns a function that starts the query once it is given the two callbacks. It holds the
// database by reference, so the database must outlive it.
repo::StartLiveQuery<qint64> countClasses(AppDatabase& db) {
    return [&db](auto onData, auto onError) {
        return std::make_unique<sql::LiveQuery<qint64>>(
            db, QStringList{u"klassen"_s},
            [](sql::Session& s) -> qint64 {
                // The switch is atomic because the test sets it while the query may be running on
                // another thread.
                if (failing) throw std::runtime_error("Lesen fehlgeschlagen");
                return s.selectFirst(u"SELECT count(*) AS n FROM klassen"_s)->integer(u"n");
            },
            std::move(onData), std::move(onError));
    };
}

const state::Provider<AsyncValue<qint64>> keepsListening{u"keepsListening"_s, [](state::Ref& ref) {
    return repo::liveStream<qint64>(ref, countClasses(*ref.watch(databaseProvider)), repo::StreamErrors::keepListening);
}};
const state::Provider<AsyncValue<qint64>> endsOnError{u"endsOnError"_s, [](state::Ref& ref) {
    return repo::liveStream<qint64>(ref, countClasses(*ref.watch(databaseProvider)), repo::StreamErrors::endStream);
}};

// A stream whose query starts only after a first job that waits for the test's gate.
std::shared_future<void> firstGate;
// The gate is copied when the provider is built, so a test must set firstGate before it starts to
// listen. Waiting on a shared_future without a state is undefined.
const state::Provider<AsyncValue<qint64>> afterAGatedStart{u"afterAGatedStart"_s, [](state::Ref& ref) {
    auto& db = *ref.watch(databaseProvider);
    return repo::liveStream<qint64>(ref, countClasses(db), repo::StreamErrors::keepListening,
                                    db.run([gate = firstGate](sql::Session&) { gate.wait(); }));
}};

}  // namespace

class LiveStreamTest : public RepositoryFixture {
protected:
    // The switch is global, so it is reset even if a test stops halfway; otherwise the next one
    // would start with failing queries.
    void TearDown() override { failing = false; }
    void addClass(const QString& id) {
        job([id, this](sql::Session& s) { s.insert(KlassenCompanion::insert(id, *now)); });
    }
};

TEST_F(LiveStreamTest, ErrorsEitherPassOrEndTheStream) {
    Deliveries<qint64> kept, ended;
    auto a = container.listen<AsyncValue<qint64>>(keepsListening, [&](const auto& v) { kept.values.push_back(v); }, true);
    auto b = container.listen<AsyncValue<qint64>>(endsOnError, [&](const auto& v) { ended.values.push_back(v); }, true);
    EXPECT_TRUE(kept.values.front().isLoading());
    ASSERT_TRUE(kept.waitForData(1) && ended.waitForData(1));
    EXPECT_EQ(kept.lastData(), 0);

    // Set before the write, because it is the write that makes both queries run again and hit the
    // error.
    failing = true;
    addClass(u"k1"_s);
    ASSERT_TRUE(processEventsUntil([&] { return kept.values.back().hasError() && ended.values.back().hasError(); }));
    EXPECT_EQ(kept.values.back().errorMessage(), u"Lesen fehlgeschlagen"_s);
    EXPECT_EQ(ended.values.back().errorMessage(), u"Lesen fehlgeschlagen"_s);

    failing = false;
    addClass(u"k2"_s);
    ASSERT_TRUE(processEventsUntil([&] { return kept.values.back().hasValue(); }));
    // The count is 2 because k1 was stored as well: only reading failed, not the write.
    EXPECT_EQ(kept.lastData(), 2);
    drainEvents();
    EXPECT_TRUE(ended.values.back().hasError());  // nothing after the error
    EXPECT_EQ(ended.dataCount(), 1);
}

TEST_F(LiveStreamTest, StopsWithTheProvidersValue) {
    Deliveries<qint64> seen;
    {
        auto sub = container.listen<AsyncValue<qint64>>(keepsListening, [&](const auto& v) { seen.values.push_back(v); }, true);
        ASSERT_TRUE(seen.waitForData(1));
    }
    container.invalidate(keepsListening);  // nobody listens: disposed, not rebuilt
    EXPECT_FALSE(container.exists(keepsListening));
    addClass(u"k1"_s);
    const quint64 statements = db().statementCount();
    drainEvents();
    job([](sql::Session& s) { s.exec(u"SELECT 1"_s); });  // after any re-run the write could have queued
    EXPECT_EQ(db().statementCount(), statements + 1);   // the write ran no query again
}

TEST_F(LiveStreamTest, DisposedWhileItsFirstJobRunsItStartsNothing) {
    std::promise<void> release;
    firstGate = release.get_future().share();
    Deliveries<qint64> seen;
    {
        auto sub = container.listen<AsyncValue<qint64>>(afterAGatedStart, [&](const auto& v) { seen.values.push_back(v); }, true);
        EXPECT_TRUE(seen.values.back().isLoading());
    }
    container.invalidate(afterAGatedStart);  // nobody listens: disposed while the first job waits
    ASSERT_FALSE(container.exists(afterAGatedStart));
    release.set_value();
    // Queued behind the gated job, so its return means that job is done and a query waiting for it
    // could have started.
    job([](sql::Session&) {});  // the first job has finished
    const quint64 statements = db().statementCount();
    drainEvents();
    job([](sql::Session& s) { s.exec(u"SELECT 1"_s); });
    EXPECT_EQ(db().statementCount(), statements + 1);  // no query was started
    // The one value is the loading state from the start; disposal and the released job added
    // nothing.
    EXPECT_EQ(seen.values.size(), 1u);
}
