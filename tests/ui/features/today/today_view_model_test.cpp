/*
 * Checks how the today view gets its content, from the clock up to a finished view. The first test
 * reads the current date from a container and compares the navigation getters with a table, and
 * the second feeds a hand-made plan to the view builder. The parameterised tests then run the
 * providers over a seeded week, with settings and repository writes, and move the date on by
 * resume and by timer. Time zone is shared state: each test sets it through a scoped object first,
 * and the local midnights it compares have to be made while that object lives.
 */
#include "../../../data/repositories/week_plan_fixture.h"
#include "../../../support/sync_fakes.h"
#include "../../../support/time_zone.h"
#include "data/repositories/settings_repository.h"
#include "platform/desktop/app_lifecycle.h"
#include "ui/features/today/view_models/today_view_model.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both zones are ahead of UTC, so local midnight falls on the previous UTC date: a date taken from
// UTC by mistake would show up as one day too early.
const char* const kZones[] = {"Europe/Berlin", "Pacific/Auckland"};
// Hour and minute, half an hour inside either end of the day. In winter 00:30 in Berlin is 23:30
// UTC of the day before, while 23:30 is 22:30 UTC of the same day.
const int kHours[][2] = {{0, 30}, {23, 30}};

DateTime local(int y, int m, int d) { return localMidnightOf(QDate(y, m, d)); }

}  // namespace

// The getters compare calendar dates, whatever the zone and whenever in the day the clock was read.
TEST(DayNavigationTest, GettersAcrossMonthAndYearEnds) {
    // Holds plain calendar dates, so that one table serves both zones; they become points in time
    // only inside the zone loop.
    struct Case {
        QDate today, shown;
        bool isToday, isTomorrow, isYesterday, hasBegun;
        IsoWeek week;
    };
    // The week is that of the shown day, by ISO rules: 30 December 2024 is a Monday whose Thursday
    // is 2 January 2025, hence week 1 of 2025. The last row has the same day and month a year
    // earlier, which a comparison without the year would take for today.
    const Case cases[] = {
        {{2024, 1, 31}, {2024, 1, 31}, true, false, false, true, {5, 2024}},
        {{2024, 1, 31}, {2024, 2, 1}, false, true, false, false, {5, 2024}},
        {{2024, 1, 31}, {2024, 1, 30}, false, false, true, true, {5, 2024}},
        {{2024, 3, 1}, {2024, 2, 29}, false, false, true, true, {9, 2024}},
        {{2023, 3, 1}, {2023, 2, 28}, false, false, true, true, {9, 2023}},
        {{2023, 2, 28}, {2023, 3, 1}, false, true, false, false, {9, 2023}},
        {{2024, 12, 31}, {2025, 1, 1}, false, true, false, false, {1, 2025}},
        {{2024, 12, 31}, {2024, 12, 30}, false, false, true, true, {1, 2025}},
        {{2025, 1, 17}, {2025, 1, 20}, false, false, false, false, {4, 2025}},  // Friday to the Monday after
        {{2025, 1, 17}, {2024, 1, 17}, false, false, false, true, {3, 2024}},
    };
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        for (const auto& hm : kHours) {
            for (const auto& c : cases) {
                const DateTime now = DateTime::local(c.today.year(), c.today.month(), c.today.day(), hm[0], hm[1]);
                // A new container for each case, so that no date computed under an earlier clock
                // or zone is carried over.
                state::ProviderContainer container({clockProvider.overrideWithValue([now] { return now; }),
                                                    appLifecycleProvider.overrideWithValue(std::make_shared<FakeLifecycle>())});
                const DateTime today = container.read(todayProvider);
                // The hour must be gone from the date: 00:30 and 23:30 both give the midnight that
                // began the day.
                ASSERT_EQ(today, localMidnightOf(c.today)) << zone << " " << hm[0];
                const DayNavigation n{localMidnightOf(c.shown), today, schoolDaysOfWeek(localMidnightOf(c.shown), false)};
                const auto where = QStringLiteral("%1 %2h: %3 seen on %4").arg(QString::fromLatin1(zone)).arg(hm[0])
                                       .arg(c.shown.toString(Qt::ISODate), c.today.toString(Qt::ISODate)).toStdString();
                EXPECT_EQ(n.isToday(), c.isToday) << where;
                EXPECT_EQ(n.isTomorrow(), c.isTomorrow) << where;
                EXPECT_EQ(n.isYesterday(), c.isYesterday) << where;
                EXPECT_EQ(n.hasBegun(), c.hasBegun) << where;
                EXPECT_EQ(n.week(), c.week) << where;
            }
        }
    }
}

// The day row, agenda and holiday of a view, straight from a plan.
TEST(BuildTodayViewTest, LaterRowOfAWeekdayWinsAndHolidaysFollowTheSettings) {
    for (const char* zone : kZones) {
        ScopedTimeZone tz(zone);
        WeekEntry first, second;
        first.item.id = u"a"_s;
        second.item.id = u"b"_s;
        second.item.position = 2;
        WeekPlan plan;
        plan.week = 2;
        plan.year = 2025;
        // Two rows for Monday, both without a date, so the view can only find its row by the
        // weekday number. The later row replaces the earlier one whole: note and entry "b" come
        // from it, and "a" is not merged in.
        plan.days = {WeekDay{.weekday = 1, .date = {}, .note = {}, .entries = {first}, .holiday = {}},
                     WeekDay{.weekday = 1, .date = {}, .note = u"später"_s, .entries = {second}, .holiday = {}}};
        const DateTime monday = local(2025, 1, 6);  // Heilige Drei Könige in Bayern
        const DayNavigation n{monday, monday, schoolDaysOfWeek(monday, false)};
        const auto view = buildTodayView(n, plan, {2, 4}, HolidayCalendar(Bundesland::byName(u"Bayern"_s)));
        ASSERT_TRUE(view.day.has_value()) << zone;
        EXPECT_EQ(view.day->note, u"später"_s);
        ASSERT_EQ(view.entries().size(), 1);
        EXPECT_EQ(view.entries().at(0).item.id, u"b"_s);
        EXPECT_EQ(view.holiday, u"Heilige Drei Könige"_s) << zone;

        // No plan: an empty day that still names its holiday; holidays off: none.
        const auto empty = buildTodayView(n, std::nullopt, {2, 4}, HolidayCalendar(Bundesland::byName(u"Bayern"_s)));
        EXPECT_FALSE(empty.day.has_value());
        EXPECT_TRUE(empty.agenda.isEmpty());
        EXPECT_TRUE(empty.material.isEmpty());
        EXPECT_EQ(empty.holiday, u"Heilige Drei Könige"_s);
        // Without a calendar the holiday is absent even on 6 January and with a plan present.
        EXPECT_FALSE(buildTodayView(n, plan, {2, 4}, std::nullopt).holiday.has_value());
    }
}

// Made before the fixture's container, which takes it as an override.
struct LifecycleHolder {
    std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
};

// The order of the bases matters: C++ constructs them from left to right, so the lifecycle exists
// when it is passed to the fixture's constructor. A member of this class would be constructed only
// after both bases, too late for that.
class TodayViewProviderTest : private LifecycleHolder, public WeekPlanFixture, public testing::WithParamInterface<const char*> {
protected:
    TodayViewProviderTest() : WeekPlanFixture({appLifecycleProvider.overrideWithValue(LifecycleHolder::lifecycle)}) {}
    using LifecycleHolder::lifecycle;

    // Listens while it pumps events until loading has ended, then returns the value of that
    // moment. An error ends loading too, and a timeout only records a failure, so callers check
    // hasValue() before they use the value.
    AsyncValue<TodayView> viewOf(const QDate& date) {
        auto sub = container.listen<AsyncValue<TodayView>>(todayViewProvider(date), [](const auto&) {});
        EXPECT_TRUE(processEventsUntil([&] { return !container.read(todayViewProvider(date)).isLoading(); }));
        return container.read(todayViewProvider(date));
    }
};

TEST_P(TodayViewProviderTest, SundayNoPlanSettingsChangesAndWrites) {
    ScopedTimeZone tz(GetParam());
    // Compares with a std::string because the parameter is a char pointer, and == between two
    // pointers would compare addresses. Auckland gets 00:30, still 12 January in UTC, and Berlin
    // 23:30.
    setClock(DateTime::local(2025, 1, 13, GetParam() == std::string("Pacific/Auckland") ? 0 : 23, 30));
    createWeek();
    add(1, 0);
    add(1, 2);
    // Sunday of week 3: Monday to Friday of that week, no day row, nothing listed.
    const auto sunday = viewOf(QDate(2025, 1, 19));
    ASSERT_TRUE(sunday.hasValue());
    EXPECT_EQ(sunday.value().navigation.schoolDays.size(), 5);
    EXPECT_EQ(sunday.value().navigation.schoolDays.first(), local(2025, 1, 13));
    EXPECT_FALSE(sunday.value().day.has_value());
    EXPECT_TRUE(sunday.value().agenda.isEmpty());

    const auto monday = viewOf(QDate(2025, 1, 13));
    ASSERT_TRUE(monday.hasValue());
    EXPECT_TRUE(monday.value().navigation.isToday());
    EXPECT_EQ(monday.value().entries().size(), 2);

    // The holiday has to come from the date and the settings, as there is no plan to carry it.
    const auto epiphany = viewOf(QDate(2025, 1, 6));  // week 2 has no plan
    ASSERT_TRUE(epiphany.hasValue());
    EXPECT_FALSE(epiphany.value().plan.has_value());
    EXPECT_EQ(epiphany.value().holiday, u"Heilige Drei Könige"_s);

    // A settings change rebuilds every day without a loading value in between.
    QList<AsyncValue<TodayView>::Kind> kinds;
    // Registered after Monday has loaded, so a Loading in the list can only come from a rebuild.
    auto sub = container.listen<AsyncValue<TodayView>>(
        todayViewProvider(QDate(2025, 1, 13)), [&](const auto& v) { kinds << v.kind(); });
    await(container.read(settingsRepositoryProvider)->update({.zeigeSamstag = true, .zeigeFeiertage = false}));
    // Each wait looks for one of the two settings: six school days for Saturday, then no holiday
    // on 6 January.
    ASSERT_TRUE(processEventsUntil([&] { return container.read(todayViewProvider(QDate(2025, 1, 19))).value().navigation.schoolDays.size() == 6; }));
    ASSERT_TRUE(processEventsUntil([&] {
        const auto v = container.read(todayViewProvider(QDate(2025, 1, 6)));
        return v.hasValue() && !v.value().holiday.has_value();
    }));
    // Lets events still queued run first, so that a late Loading is recorded before the check.
    drainEvents();
    EXPECT_FALSE(kinds.contains(AsyncValue<TodayView>::Kind::Loading));
    EXPECT_EQ(container.read(todayViewProvider(QDate(2025, 1, 13))).value().entries().size(), 2);

    // A repository write shows on the cached day.
    add(1, 4);
    ASSERT_TRUE(processEventsUntil([&] { return container.read(todayViewProvider(QDate(2025, 1, 13))).value().entries().size() == 3; }));
}

// A page left open overnight: the date moves on at midnight and on resume after a night in suspend.
INSTANTIATE_TEST_SUITE_P(Zones, TodayViewProviderTest, testing::ValuesIn(kZones));

TEST_P(TodayViewProviderTest, TodayMovesOnAtMidnightAndOnResume) {
    {
        const char* zone = GetParam();
        ScopedTimeZone tz(zone);
        setClock(DateTime::local(2025, 1, 13, 9));
        // The clock is asked anew on each read, so a later setClock() reaches this container
        // without rebuilding it.
        state::ProviderContainer c({clockProvider.overrideWithValue([this] { return clockNow(); }),
                                    appLifecycleProvider.overrideWithValue(lifecycle)});
        QList<DateTime> seen;
        // The final true also reports the current value, which is why 13 January comes first in
        // the list.
        auto sub = c.listen<DateTime>(todayProvider, [&](const DateTime& d) { seen << d; }, true);
        setClock(DateTime::local(2025, 1, 16, 7));  // three nights in suspend
        lifecycle->send(LifecycleEvent::resumed);
        lifecycle->send(LifecycleEvent::resumed);
        // One step from the 13th to the 16th, with no stop at the days between; the second resume
        // finds the same date and reports nothing.
        EXPECT_EQ(seen, (QList<DateTime>{local(2025, 1, 13), local(2025, 1, 16)})) << zone;
    }
    // A ticking clock just before midnight: the timer brings the new day.
    ScopedTimeZone tz(GetParam());
    QElapsedTimer elapsed;
    elapsed.start();
    // Starts 300 ms before midnight and runs in real time. No lifecycle event is sent in this
    // part, so only a timer can bring the 14th, within the 3000 ms allowed below.
    const DateTime start = DateTime::local(2025, 1, 13, 23, 59, 59, 700);
    state::ProviderContainer c({clockProvider.overrideWithValue([start, elapsed] { return start.addMilliseconds(elapsed.elapsed()); }),
                                appLifecycleProvider.overrideWithValue(lifecycle)});
    auto sub = c.listen<DateTime>(todayProvider, [](const DateTime&) {}, true);
    EXPECT_EQ(c.read(todayProvider), local(2025, 1, 13));
    EXPECT_TRUE(processEventsUntil([&] { return c.read(todayProvider) == local(2025, 1, 14); }, 3000));
}
