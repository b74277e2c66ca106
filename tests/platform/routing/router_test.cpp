#include "platform/routing/navigation_history.h"
#include "platform/routing/router.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using routing::NavigationHistory;
using routing::RouteConfig;
using routing::Router;

namespace {

// Four branches like the program's: a detail child under "/wochenplan" and a nested one under "/a".
std::vector<RouteConfig> branches() {
    return {
        {QStringLiteral("/heute"), QStringLiteral("Today"), {{QStringLiteral("stunde/:entryId"), QStringLiteral("Detail"), {}, {}}}, {}},
        {QStringLiteral("/wochenplan"), QStringLiteral("Week"), {{QStringLiteral("stunde/:entryId"), QStringLiteral("Detail"), {}, {}}}, {}},
        {QStringLiteral("/material"), QStringLiteral("Material"), {}, {}},
        {QStringLiteral("/a"),
         QStringLiteral("A"),
         {{QStringLiteral("b/:x"), QStringLiteral("B"), {{QStringLiteral("c/:y"), QStringLiteral("C"), {}, {}}}, {}}},
         {}},
    };
}

QStringList pagesOf(const Router& r, int branch) {
    QStringList out;
    for (const auto& e : r.stack(branch)) out << e.page;
    return out;
}

}  // namespace

TEST(Router, MatchesPathsWithParametersAndRefusesTheRest) {
    Router r(branches(), QStringLiteral("/wochenplan"));
    struct Case {
        const char* location;
        int branch;  // -1: no match
        const char* leafPage;
        QVariantMap params;
    };
    const std::vector<Case> cases = {
        {"/heute", 0, "Today", {}},
        {"/wochenplan/stunde/e1", 1, "Detail", {{"entryId", "e1"}}},
        {"/wochenplan/stunde/a%2Fb", 1, "Detail", {{"entryId", "a/b"}}},
        {"/wochenplan/stunde/e1?x=1#top", 1, "Detail", {{"entryId", "e1"}}},
        {"/a/b/1/c/2", 3, "C", {{"x", "1"}, {"y", "2"}}},
        {"/a/b/1", 3, "B", {{"x", "1"}}},
        {"/wochenplan/stunde/a/b", -1, "", {}},  // an unescaped "/" is no parameter
        {"/wochenplan/stunde", -1, "", {}},
        {"/material/stunde/1", -1, "", {}},
        {"/unbekannt", -1, "", {}},
        {"/", -1, "", {}},
        {"", -1, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const auto m = r.match(QString::fromUtf8(c.location));
        if (c.branch < 0) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->branch, c.branch);
        EXPECT_EQ(m->steps.back().route->page, QString::fromUtf8(c.leafPage));
        EXPECT_EQ(m->steps.back().params, c.params);
    }
}

TEST(Router, GoPushPopAndBranchesKeepTheirStacks) {
    Router r(branches(), QStringLiteral("/wochenplan"));
    QSignalSpy changed(&r, &Router::changed);
    EXPECT_EQ(r.currentBranch(), 1);
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    EXPECT_FALSE(r.canPop());
    const quint64 weekKey = r.top().key;

    r.push(QStringLiteral("/wochenplan/stunde/e1"));
    EXPECT_EQ(pagesOf(r, 1), QStringList({"Week", "Detail"}));
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan/stunde/e1"));
    EXPECT_EQ(r.stack(1).front().key, weekKey);  // the page below keeps its state

    // Another branch and back: the week branch still shows its detail page.
    r.goBranch(2, false);
    EXPECT_EQ(r.location(), QStringLiteral("/material"));
    r.goBranch(1, false);
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan/stunde/e1"));
    // Re-selecting the current branch resets it to its first page, keeping that page.
    r.goBranch(1, true);
    EXPECT_EQ(pagesOf(r, 1), QStringList({"Week"}));
    EXPECT_EQ(r.top().key, weekKey);

    // go builds the whole stack of a location in its branch.
    r.go(QStringLiteral("/heute/stunde/x"));
    EXPECT_EQ(r.currentBranch(), 0);
    EXPECT_EQ(pagesOf(r, 0), QStringList({"Today", "Detail"}));
    EXPECT_TRUE(r.pop());
    EXPECT_EQ(r.location(), QStringLiteral("/heute"));
    EXPECT_FALSE(r.pop());
    EXPECT_EQ(changed.count(), 6);

    // Pushing into another branch switches to it and lays the page on that branch's stack.
    r.push(QStringLiteral("/wochenplan/stunde/e2"));
    EXPECT_EQ(r.currentBranch(), 1);
    EXPECT_EQ(pagesOf(r, 1), QStringList({"Week", "Detail"}));
    EXPECT_EQ(r.top().arguments.value("entryId").toString(), QStringLiteral("e2"));
}

TEST(Router, UnknownLocationShowsTheErrorPageUntilLeft) {
    Router r(branches(), QStringLiteral("/nirgends"));
    EXPECT_TRUE(r.isError());
    EXPECT_EQ(r.location(), QStringLiteral("/nirgends"));
    EXPECT_EQ(r.errorLocation(), QStringLiteral("/nirgends"));
    r.go(QStringLiteral("/material"));
    EXPECT_FALSE(r.isError());
    r.push(QStringLiteral("/wochenplan/stunde"));
    EXPECT_TRUE(r.isError());
    EXPECT_EQ(r.currentBranch(), 2);
    EXPECT_TRUE(r.pop());  // back leaves the error page
    EXPECT_EQ(r.location(), QStringLiteral("/material"));
}

TEST(NavigationHistory, RecordsEveryLocationChangeAsBackForwardOrNew) {
    Router r(branches(), QStringLiteral("/heute"));
    NavigationHistory h(r);
    EXPECT_EQ(h.current(), QStringLiteral("/heute"));

    // Heute -> Wochenplan -> Material, back twice, forward once.
    r.go(QStringLiteral("/wochenplan"));
    r.go(QStringLiteral("/material"));
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/wochenplan"}));
    h.back();
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    h.back();
    EXPECT_EQ(r.location(), QStringLiteral("/heute"));
    EXPECT_EQ(h.forwardStack(), QStringList({"/material", "/wochenplan"}));
    h.forward();
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    EXPECT_EQ(h.backStack(), QStringList({"/heute"}));
    EXPECT_EQ(h.forwardStack(), QStringList({"/material"}));
    // A new navigation empties the forward stack.
    r.go(QStringLiteral("/a"));
    EXPECT_TRUE(h.forwardStack().isEmpty());
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/wochenplan"}));

    // A -> B -> A by other means counts as a step back.
    r.go(QStringLiteral("/material"));
    r.go(QStringLiteral("/a"));
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/wochenplan"}));
    EXPECT_EQ(h.forwardStack(), QStringList({"/material"}));

    // An unmatched location changes nothing; neither does leaving it for the same place.
    r.go(QStringLiteral("/gibtsnicht"));
    r.go(QStringLiteral("/a"));
    EXPECT_EQ(h.current(), QStringLiteral("/a"));
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/wochenplan"}));
    EXPECT_EQ(h.forwardStack(), QStringList({"/material"}));
}

TEST(NavigationHistory, BackPopsAPushedPageBeforeGoingBack) {
    Router r(branches(), QStringLiteral("/heute"));
    NavigationHistory h(r);
    r.go(QStringLiteral("/material"));
    r.go(QStringLiteral("/wochenplan"));
    h.forward();  // nothing to go forward to
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    r.push(QStringLiteral("/wochenplan/stunde/e1"));
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/material", "/wochenplan"}));

    h.back();  // pops the detail page: no go
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    EXPECT_EQ(r.stack(1).size(), 1u);
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/material"}));
    EXPECT_EQ(h.forwardStack(), QStringList({"/wochenplan/stunde/e1"}));

    h.forward();  // goes to the detail path again
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan/stunde/e1"));
    EXPECT_EQ(r.stack(1).size(), 2u);
    EXPECT_EQ(h.backStack(), QStringList({"/heute", "/material", "/wochenplan"}));
    EXPECT_TRUE(h.forwardStack().isEmpty());

    h.dispose();
    r.go(QStringLiteral("/heute"));
    EXPECT_EQ(h.current(), QStringLiteral("/wochenplan/stunde/e1"));
}

TEST(NavigationHistory, OnlyTheMouseSideButtonsCount) {
    using routing::HistoryButton;
    using routing::historyButtonFor;
    EXPECT_EQ(historyButtonFor(true, 0x08), HistoryButton::Back);
    EXPECT_EQ(historyButtonFor(true, 0x08 | 0x01), HistoryButton::Back);
    EXPECT_EQ(historyButtonFor(true, 0x10), HistoryButton::Forward);
    EXPECT_EQ(historyButtonFor(true, 0x08 | 0x10), HistoryButton::Back);
    EXPECT_EQ(historyButtonFor(true, 0x01), HistoryButton::None);
    EXPECT_EQ(historyButtonFor(true, 0x02), HistoryButton::None);
    EXPECT_EQ(historyButtonFor(false, 0x08), HistoryButton::None);
    EXPECT_EQ(historyButtonFor(false, 0x10), HistoryButton::None);
}

TEST(Router, APushFinishesWhenItsPageLeavesByAnyRoad) {
    // Each road that takes the pushed page off its stack; the page below stays.
    const std::vector<std::pair<const char*, std::function<void(Router&)>>> roads = {
        {"pop", [](Router& r) { r.pop(); }},
        {"back", [](Router& r) { r.back(); }},
        {"re-selecting the branch", [](Router& r) { r.goBranch(1, true); }},
        {"go replacing the stack", [](Router& r) { r.go(QStringLiteral("/wochenplan")); }},
        {"go to another detail", [](Router& r) { r.go(QStringLiteral("/wochenplan/stunde/e2")); }},
    };
    for (const auto& [name, road] : roads) {
        SCOPED_TRACE(name);
        Router r(branches(), QStringLiteral("/wochenplan"));
        const QFuture<void> done = r.push(QStringLiteral("/wochenplan/stunde/e1"));
        EXPECT_FALSE(done.isFinished());
        // Leaving the branch, or a go that keeps the page, is no leaving.
        r.goBranch(2, false);
        r.goBranch(1, false);
        r.go(QStringLiteral("/wochenplan/stunde/e1"));
        EXPECT_FALSE(done.isFinished());
        road(r);
        EXPECT_TRUE(done.isFinished());
        EXPECT_FALSE(done.isCanceled());
    }

    // A page pushed above another keeps the one below waiting; an unknown location finishes at once.
    Router r(branches(), QStringLiteral("/wochenplan"));
    const QFuture<void> lower = r.push(QStringLiteral("/wochenplan/stunde/e1"));
    const QFuture<void> upper = r.push(QStringLiteral("/wochenplan/stunde/e2"));
    r.pop();
    EXPECT_TRUE(upper.isFinished());
    EXPECT_FALSE(lower.isFinished());
    EXPECT_TRUE(r.push(QStringLiteral("/nirgends")).isFinished());
}

// A back guard is the leave guard that holds back requests only.
TEST(Router, ABackGuardRefusesBackRequestsButNotPop) {
    Router r(branches(), QStringLiteral("/wochenplan"));
    int refused = 0;
    const Router::LeaveGuard guard = Router::backGuard([&] { ++refused; });
    r.push(QStringLiteral("/wochenplan/stunde/e1"));
    const quint64 detail = r.top().key;
    const quint64 week = r.stack(1).front().key;

    r.setLeaveGuard(detail, guard);
    EXPECT_EQ(r.back(), Router::BackResult::refused);
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan/stunde/e1"));
    EXPECT_EQ(refused, 1);

    // A guard on a page below does not hold back the top one.
    r.setLeaveGuard(detail, {});
    r.setLeaveGuard(week, guard);
    EXPECT_EQ(r.back(), Router::BackResult::popped);
    // The root page's guard refuses too, so a page can take back requests for its own steps.
    EXPECT_EQ(r.back(), Router::BackResult::refused);
    EXPECT_EQ(refused, 2);
    r.setLeaveGuard(week, {});
    EXPECT_EQ(r.back(), Router::BackResult::nothing);

    // pop, go and a branch reset pass a back guard, and a page that leaves loses its guard.
    r.push(QStringLiteral("/wochenplan/stunde/e2"));
    const quint64 second = r.top().key;
    r.setLeaveGuard(second, guard);
    EXPECT_TRUE(r.pop());
    EXPECT_FALSE(r.hasLeaveGuard(second));
    r.setLeaveGuard(second, guard);  // a gone page takes none
    EXPECT_FALSE(r.hasLeaveGuard(second));
    r.push(QStringLiteral("/wochenplan/stunde/e3"));
    r.setLeaveGuard(r.top().key, guard);
    r.goBranch(1, true);
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    r.push(QStringLiteral("/wochenplan/stunde/e4"));
    r.setLeaveGuard(r.top().key, guard);
    r.go(QStringLiteral("/wochenplan"));
    EXPECT_EQ(r.location(), QStringLiteral("/wochenplan"));
    EXPECT_EQ(refused, 2);

    // The error page leaves on back whatever the page under it holds.
    r.setLeaveGuard(week, guard);
    r.go(QStringLiteral("/nirgends"));
    EXPECT_EQ(r.back(), Router::BackResult::popped);
    EXPECT_FALSE(r.isError());
}

TEST(NavigationHistory, BackStopsAtAGuardAndThenGoesOn) {
    Router r(branches(), QStringLiteral("/heute"));
    NavigationHistory h(r);
    r.go(QStringLiteral("/material"));
    const quint64 material = r.top().key;
    int refused = 0;
    r.setLeaveGuard(material, Router::backGuard([&] { ++refused; }));
    h.back();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(r.location(), QStringLiteral("/material"));
    r.setLeaveGuard(material, {});
    h.back();
    EXPECT_EQ(r.location(), QStringLiteral("/heute"));
}

// A leave guard is asked on every road that would take its page off a stack; a refusal moves nothing and
// hands the guard the navigation, which goes through once the guard lets the page go.
TEST(Router, ALeaveGuardHoldsEveryRoadOutUntilItAgrees) {
    Router r(branches(), QStringLiteral("/wochenplan"));
    NavigationHistory history(r);
    const struct {
        const char* name;
        std::function<void()> road;
        const char* after;
        Router::Road told;
    } roads[] = {
        {"pop", [&] { r.pop(); }, "/wochenplan", Router::Road::pop},
        {"back", [&] { EXPECT_EQ(r.back(), Router::BackResult::refused); }, "/wochenplan", Router::Road::back},
        {"mouse back", [&] { history.back(); }, "/wochenplan", Router::Road::back},
        {"branch reselected", [&] { r.goBranch(1, true); }, "/wochenplan", Router::Road::branchReset},
        {"go on the page's branch", [&] { r.go(QStringLiteral("/wochenplan")); }, "/wochenplan", Router::Road::go},
        {"go from another branch", [&] { r.go(QStringLiteral("/wochenplan/stunde/e2")); }, "/wochenplan/stunde/e2",
         Router::Road::go},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        r.go(QStringLiteral("/wochenplan/stunde/e1"));
        const quint64 key = r.top().key;
        bool unsaved = true;
        int asked = 0;
        std::function<void()> held;
        r.setLeaveGuard(key, [&](Router::Road told, const std::function<void()>& proceed) {
            ++asked;
            EXPECT_EQ(told, road.told);
            if (!unsaved) return true;
            held = proceed;
            return false;
        });
        if (QString::fromLatin1(road.name) == QStringLiteral("go from another branch")) r.goBranch(0, false);
        road.road();
        EXPECT_EQ(asked, 1);
        // Asked on the page's own branch, which is shown first; nothing moved.
        EXPECT_EQ(r.location(), QStringLiteral("/wochenplan/stunde/e1"));
        ASSERT_TRUE(held);
        unsaved = false;  // "Verwerfen"
        held();
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(r.location(), QString::fromLatin1(road.after));
        EXPECT_FALSE(std::any_of(r.stack(1).begin(), r.stack(1).end(),
                                 [key](const routing::PageEntry& e) { return e.key == key; }));
    }
}

TEST(Router, ClosingAsksTheGuardedPagesOnEveryBranch) {
    Router r(branches(), QStringLiteral("/wochenplan/stunde/e1"));
    const quint64 key = r.top().key;
    bool unsaved = true;
    r.setLeaveGuard(key, [&](Router::Road, const std::function<void()>&) { return !unsaved; });
    r.goBranch(0, false);
    EXPECT_FALSE(r.mayClose([] {}));
    EXPECT_EQ(r.currentBranch(), 1);  // the asking page is shown
    unsaved = false;
    EXPECT_TRUE(r.mayClose([] {}));
    // A page that left its stack takes its guard along.
    unsaved = true;
    r.setLeaveGuard(key, {});
    EXPECT_TRUE(r.mayClose([] {}));
}
