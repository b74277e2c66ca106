/*
 * Checks that writes to the content tables are gathered into one counter value, sent 300 ms after
 * the last write. A write through the container's own database is reported, the provider starts
 * its timer, and Timeline::advance runs the callback once the hand-moved time reaches the
 * deadline. Other tests cover tables that do not count and the end of listening on disposal; the
 * last one runs on the real timer.
 */
#include "content_fixture.h"

using namespace Qt::StringLiterals;

using L = ContentLevel;

namespace {

// Time the test moves by hand, and the timers that run on it.
struct Timeline {
    int nowMs = 0;
    int starts = 0;
    struct Pending {
        bool active = false;
        int dueMs = 0;
        std::function<void()> onTimeout;
    };
    // There is one slot for the whole timeline. A new start overwrites the earlier deadline and
    // callback, which is how a later write postpones the value.
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();

    void advance(int ms) {
        nowMs += ms;
        // A timer is due when the time reaches its deadline exactly: one started at 900 with a
        // delay of 300 runs at 1200 and not at 1199.
        if (pending->active && pending->dueMs <= nowMs) {
            pending->active = false;
            pending->onTimeout();
        }
    }
};

class TimelineTimer final : public DebounceTimer {
public:
    TimelineTimer(Timeline& timeline, int delayMs) : timeline_(timeline), delayMs_(delayMs) {}
    // Destroying the timer cancels its deadline, so a disposed provider leaves nothing for
    // advance() to run.
    ~TimelineTimer() override { stop(); }
    void start(std::function<void()> onTimeout) override {
        ++timeline_.starts;
        *timeline_.pending = {true, timeline_.nowMs + delayMs_, std::move(onTimeout)};
    }
    void stop() override { timeline_.pending->active = false; }

private:
    Timeline& timeline_;
    int delayMs_;
};

}  // namespace

class ContentChangesTest : public ContentFixture {
protected:
    // Declared before the container and so destroyed after it, because a timer still held there
    // touches the timeline in its destructor.
    Timeline timeline;
    state::ProviderContainer timed{std::vector<state::Override>{
        databaseProviderOverride(dir.file(u"test.sqlite"_s)),
        clockProvider.overrideWithValue([n = now] { return *n; }),
        contentChangesTimerProvider.overrideWithValue([this] { return std::make_unique<TimelineTimer>(timeline, 300); }),
    }};
    Deliveries<int> values;
    state::Subscription subscription;

    void SetUp() override {
        // The final true asks for the current value at once, so the list begins with a loading
        // entry that dataCount() does not include.
        subscription = timed.listen<AsyncValue<int>>(contentChangesProvider, [this](const auto& v) { values.values.push_back(v); }, true);
    }
    AppDatabase& timedDb() { return *timed.read(databaseProvider); }
    ContentRepository& timedRepository() { return *timed.read(contentRepositoryProvider); }
    // A write through the counter's own database; its report has arrived when this returns.
    void write(const QString& sql) {
        await(timedDb().run([sql](sql::Session& s) { s.exec(sql); }));
    }
};

TEST_F(ContentChangesTest, ABurstOfWritesGivesOneValue300MsAfterTheLast) {
    EXPECT_EQ(values.values.size(), 1u);
    EXPECT_TRUE(values.values[0].isLoading());
    for (int i = 0; i < 10; ++i) {
        write(u"INSERT INTO klassen (id, updated_at) VALUES ('k%1', '2025-01-13T08:00:00.000 +01:00')"_s.arg(i));
        // The writes fall at 0, 100 and so on up to 900, each before the previous deadline, so the
        // final deadline is 1200. The loop ends at 1000, which leaves 200 ms to go.
        timeline.advance(100);
    }
    EXPECT_EQ(timeline.starts, 10);
    timeline.advance(199);  // 299 ms after the last write
    EXPECT_EQ(values.dataCount(), 0);
    timeline.advance(1);
    ASSERT_EQ(values.dataCount(), 1);
    EXPECT_EQ(values.lastData(), 1);

    // Every one of the nine tables counts, the week tables too; the next value is 2.
    write(u"INSERT INTO wochenplaene (id, updated_at, year, week) VALUES ('w', '2025-01-13T08:00:00.000 +01:00', 2025, 3)"_s);
    timeline.advance(300);
    EXPECT_EQ(values.lastData(), 2);
}

TEST_F(ContentChangesTest, OtherTablesGiveNoValueAndADeepCopyGivesOne) {
    fach(u"f"_s, 5);
    node(L::lernbereich, u"lb"_s, u"f"_s);
    node(L::sequenz, u"seq"_s, u"lb"_s);
    node(L::einheit, u"e"_s, u"seq"_s);
    for (int i = 0; i < 5; ++i) node(L::stunde, u"s%1"_s.arg(i), u"e"_s, i);
    drainEvents();
    timeline.advance(1000);  // the fixture's writes go through another database object
    // Counted only after the pending timer has run out, so the seeding cannot blur the differences
    // checked below.
    const int startsBefore = timeline.starts;

    write(u"INSERT INTO wochenplaene (id, updated_at, year, week) VALUES ('w', '2025-01-13T08:00:00.000 +01:00', 2025, 3)"_s);
    timeline.advance(300);
    ASSERT_EQ(values.dataCount(), 1);
    write(u"INSERT INTO sticker (id, updated_at, wochenplan_id, sticker_key) VALUES ('st', '2025-01-13T08:00:00.000 +01:00', 'w', 'star')"_s);
    write(u"INSERT INTO material_items (id, updated_at, stunde_id) VALUES ('m', '2025-01-13T08:00:00.000 +01:00', 's0')"_s);
    timeline.advance(1000);
    EXPECT_EQ(values.dataCount(), 1);
    // The start count proves more than the missing value: the sticker and material writes did not
    // even start the timer.
    EXPECT_EQ(timeline.starts, startsBefore + 1);

    await(timedRepository().copyNode(u"lb"_s, L::lernbereich, u"f"_s, L::fach));
    EXPECT_EQ(timeline.starts, startsBefore + 2);  // one report for the whole copy
    timeline.advance(300);
    EXPECT_EQ(values.dataCount(), 2);
}

TEST_F(ContentChangesTest, DisposingStopsTheTimerAndTheListening) {
    write(u"INSERT INTO faecher (id, updated_at) VALUES ('f', '2025-01-13T08:00:00.000 +01:00')"_s);
    // A deadline must be pending here, or the check after disposal would pass without showing
    // anything.
    ASSERT_TRUE(timeline.pending->active);
    subscription.reset();
    timed.invalidate(contentChangesProvider);  // disposed; nobody listens, so it is not rebuilt
    EXPECT_FALSE(timeline.pending->active);
    const int starts = timeline.starts;
    // Stopping the timer is not enough; a write after disposal must not start a new one either.
    write(u"INSERT INTO faecher (id, updated_at) VALUES ('g', '2025-01-13T08:00:00.000 +01:00')"_s);
    EXPECT_EQ(timeline.starts, starts);
    timeline.advance(1000);
    EXPECT_EQ(values.dataCount(), 0);
}

// The provider as the program builds it, on a Qt timer.
TEST_F(ContentFixture, ContentChangesArriveOnTheRealTimer) {
    Deliveries<int> values;
    auto subscription =
        container.listen<AsyncValue<int>>(contentChangesProvider, [&](const auto& v) { values.values.push_back(v); }, true);
    await(repository().add(L::klasse, u"5a"_s, {}));
    ASSERT_TRUE(values.waitForData(1));
    EXPECT_EQ(values.lastData(), 1);
}
