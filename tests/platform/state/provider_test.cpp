/*
 * Checks how a ProviderContainer builds values on first use, caches them, rebuilds them when
 * something they watch changes, and disposes of them. The providers are constants shared by the
 * tests, while the values live in the container, so each test starts with a container of its own.
 * Most tests use the chain counter 1, doubled 2, quad 4. Build and dispose callbacks write to one
 * global log, which the fixture clears before each test and whose order several tests compare.
 */
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

using namespace state;

namespace {

QStringList g_log;

const Provider<int> counterProvider{QStringLiteral("counter"), [](Ref&) { return 1; }};
const Provider<int> doubledProvider{QStringLiteral("doubled"), [](Ref& ref) {
                                        // Logged before counter is watched, so each entry marks
                                        // the start of a build.
                                        g_log << QStringLiteral("build doubled");
                                        ref.onDispose([] { g_log << QStringLiteral("dispose doubled"); });
                                        // Watching returns the value and also records the
                                        // dependency, so a change of counter makes this value
                                        // stale.
                                        return ref.watch(counterProvider) * 2;
                                    }};
const Provider<int> quadProvider{QStringLiteral("quad"), [](Ref& ref) {
                                     ref.onDispose([] { g_log << QStringLiteral("dispose quad"); });
                                     return ref.watch(doubledProvider) * 2;
                                 }};
// Each argument has its own member, and each member depends on counter: argument 3 gives "Hallo
// 3/1".
const ProviderFamily<QString, int> greetingFamily{QStringLiteral("greeting"), [](Ref& ref, const int& n) {
                                                      return QStringLiteral("Hallo %1/%2").arg(n).arg(ref.watch(counterProvider));
                                                  }};

class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

TEST_F(ProviderTest, LazyCreationAndOverrides) {
    ProviderContainer plain;
    // Asking whether a value exists must not build it.
    EXPECT_FALSE(plain.exists(doubledProvider));
    EXPECT_EQ(plain.read(doubledProvider), 2);
    EXPECT_TRUE(plain.exists(doubledProvider));
    EXPECT_EQ(plain.read(doubledProvider), 2);
    // The second read came from the cache, so two reads make one build.
    EXPECT_EQ(g_log.count(QStringLiteral("build doubled")), 1);

    // Only the start of the chain is replaced; the rest is computed from it: 10, 20, 40.
    ProviderContainer overridden({counterProvider.overrideWithValue(10)});
    EXPECT_EQ(overridden.read(quadProvider), 40);

    const DateTime fixed = DateTime::utc(2025, 3, 3, 9);
    // The provider's value is itself a function, hence the second pair of parentheses where it is
    // read.
    ProviderContainer withClock({clockProvider.overrideWithValue([fixed] { return fixed; })});
    EXPECT_EQ(withClock.read(clockProvider)(), fixed);
}

TEST_F(ProviderTest, FamiliesAreKeyedByArgumentAndOverridable) {
    ProviderContainer c;
    // The family hands out the same provider object for equal arguments, so a member can be named
    // afresh at every use and still mean the same value.
    EXPECT_EQ(&greetingFamily(3), &greetingFamily(3));
    EXPECT_NE(&greetingFamily(3), &greetingFamily(4));
    EXPECT_EQ(c.read(greetingFamily(3)), QStringLiteral("Hallo 3/1"));
    EXPECT_EQ(c.read(greetingFamily(4)), QStringLiteral("Hallo 4/1"));

    // Replaces the build function for the whole family, whatever the argument.
    ProviderContainer o({greetingFamily.overrideWith([](Ref&, const int& n) { return QStringLiteral("Moin %1").arg(n); })});
    EXPECT_EQ(o.read(greetingFamily(7)), QStringLiteral("Moin 7"));
}

TEST_F(ProviderTest, DependentsRebuildOnChangeAndListenersHearIt) {
    ProviderContainer c;
    QList<int> heard;
    // The listener is not called with the current value, so the initial 4 never appears in heard.
    auto sub = c.listen<int>(quadProvider, [&](const int& v) { heard << v; });
    EXPECT_EQ(c.read(quadProvider), 4);
    // Runs through the chain as 5, 10, 20, and the listener has heard 20 by the time this returns,
    // without a turn of the event loop.
    c.setState(counterProvider, 5);
    EXPECT_EQ(heard, QList<int>({20}));
    EXPECT_EQ(c.read(quadProvider), 20);
    // The old values were disposed before the new ones were built.
    EXPECT_EQ(g_log.indexOf(QStringLiteral("dispose doubled")) < g_log.lastIndexOf(QStringLiteral("build doubled")), true);
    sub.reset();
    // With no listener left, the chain is only dropped here; the read below builds it again as 6,
    // 12, 24.
    c.setState(counterProvider, 6);
    EXPECT_EQ(heard.size(), 1);                  // no longer listened
    EXPECT_FALSE(c.exists(quadProvider));         // rebuilt lazily
    EXPECT_EQ(c.read(quadProvider), 24);
}

// A view deleted late may end its subscription after its container has gone.
TEST_F(ProviderTest, ASubscriptionOutlivingItsContainerEndsQuietly) {
    auto c = std::make_unique<ProviderContainer>();
    auto sub = c->listen<int>(quadProvider, [](const int&) {});
    c.reset();
    sub.reset();  // would touch the freed container
}

TEST_F(ProviderTest, DisposalRunsInReverseCreationOrder) {
    {
        ProviderContainer c;
        c.read(quadProvider);  // creates counter, doubled, quad
        // Removes the build entry, leaving only what the container's destructor logs.
        g_log.clear();
    }
    // A dependent goes before what it watches. Counter is disposed too but logs nothing.
    EXPECT_EQ(g_log, QStringList({QStringLiteral("dispose quad"), QStringLiteral("dispose doubled")}));
}

TEST_F(ProviderTest, SelfUpdatesReachWatchers) {
    const Provider<AsyncValue<int>> streamProvider{QStringLiteral("stream"), [](Ref&) { return AsyncValue<int>::loading(); }};
    ProviderContainer c;
    QList<bool> loading;
    // The final true calls the listener at once with the current value, which is where the first
    // entry, loading, comes from.
    auto sub = c.listen<AsyncValue<int>>(streamProvider, [&](const AsyncValue<int>& v) { loading << v.isLoading(); }, true);
    c.setState(streamProvider, AsyncValue<int>::data(3));
    c.setState(streamProvider, AsyncValue<int>::error(QStringLiteral("kaputt")));
    // Loading, then data, then error: only the first of the three counts as loading.
    EXPECT_EQ(loading, QList<bool>({true, false, false}));
    EXPECT_TRUE(c.read(streamProvider).hasError());
    EXPECT_EQ(c.read(streamProvider).errorMessage(), QStringLiteral("kaputt"));
}

// Members that live only while used: "build n" / "dispose n" in the log.
const ProviderFamily<int, int> shortLivedFamily{QStringLiteral("shortLived"),
                                                 [](Ref& ref, const int& n) {
                                                     g_log << QStringLiteral("build %1").arg(n);
                                                     // Captures n by value, because the callback runs
                                                     // long after the build function has returned.
                                                     ref.onDispose([n] { g_log << QStringLiteral("dispose %1").arg(n); });
                                                     // With counter at 1, member 2 is 2 and the holder 3;
                                                     // with counter at 2 they are 4 and 5.
                                                     return n * ref.watch(counterProvider);
                                                 },
                                                 Lifetime::autoDispose};
// A kept-alive provider that watches member 2.
const Provider<int> holderProvider{QStringLiteral("holder"), [](Ref& ref) { return ref.watch(shortLivedFamily(2)) + 1; }};

TEST_F(ProviderTest, AutoDisposingMembersGoWithTheirLastListenerOrDependent) {
    ProviderContainer c;
    {
        auto first = c.listen<int>(shortLivedFamily(1), [](const int&) {});
        // Shares the value built for the first listener, so the log shows a single build.
        auto second = c.listen<int>(shortLivedFamily(1), [](const int&) {});
        EXPECT_EQ(c.read(shortLivedFamily(1)), 1);
        first.reset();
        EXPECT_TRUE(c.exists(shortLivedFamily(1)));  // one listener is left
    }
    // The second subscription ended with the block, and the member went at once, without a turn of
    // the event loop.
    EXPECT_FALSE(c.exists(shortLivedFamily(1)));
    EXPECT_EQ(g_log, QStringList({QStringLiteral("build 1"), QStringLiteral("dispose 1")}));

    // A dependent keeps a member; it goes with the dependent's value.
    EXPECT_EQ(c.read(holderProvider), 3);
    // A turn of the loop removes members that nobody uses, so surviving it shows that the holder's
    // watch counts as use.
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.exists(shortLivedFamily(2)));
    c.invalidate(holderProvider);  // nobody listens to the holder: disposed, and the member with it
    EXPECT_FALSE(c.exists(holderProvider));
    EXPECT_FALSE(c.exists(shortLivedFamily(2)));

    // A rebuild of the dependent keeps the member it watches again.
    {
        auto sub = c.listen<int>(holderProvider, [](const int&) {});
        // Drops what was logged when the listener first built the holder, so only the rebuild is
        // compared.
        g_log.clear();
        c.setState(counterProvider, 2);
        EXPECT_EQ(c.read(holderProvider), 5);
        EXPECT_EQ(g_log, QStringList({QStringLiteral("dispose 2"), QStringLiteral("build 2")}));
        // Invalidating the holder does not touch the member it watches: the log stays at two
        // entries, so member 2 was neither disposed nor built again.
        c.invalidate(holderProvider);
        EXPECT_EQ(g_log.size(), 2);
        EXPECT_TRUE(c.exists(shortLivedFamily(2)));
    }
    EXPECT_TRUE(c.exists(holderProvider));  // kept alive itself, and so is what it watches
    EXPECT_TRUE(c.exists(shortLivedFamily(2)));

    // Read without a listener: it goes once the event loop turns, unless someone listens by then.
    g_log.clear();
    // Counter is still 2 from above, so members 3 and 4 give 6 and 8.
    EXPECT_EQ(c.read(shortLivedFamily(3)), 6);
    EXPECT_EQ(c.read(shortLivedFamily(4)), 8);
    // Listening before the loop turns saves the value already built, so "build 4" appears only
    // once. The subscription has to stay alive until the last check.
    auto kept = c.listen<int>(shortLivedFamily(4), [](const int&) {});
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.exists(shortLivedFamily(3)));
    EXPECT_TRUE(c.exists(shortLivedFamily(4)));
    EXPECT_EQ(g_log, QStringList({QStringLiteral("build 3"), QStringLiteral("build 4"), QStringLiteral("dispose 3")}));
}

}  // namespace
