/*
 * Checks how the week plan screen's shared state behaves: paging through ISO weeks, sticker
 * selection, clipboard, drop zones, the A/B week count, the loaded plan, the week list and the
 * holiday banner. The plain tests call helpers directly or drive a local container, so their
 * results are there at once. The fixture-based tests write through the repository and then process
 * events until the providers catch up. They all start from the same selected week and move it, or
 * change the settings, to see what the dependent providers report.
 */
#include "../../data/repositories/week_plan_fixture.h"
#include "data/repositories/settings_repository.h"
#include "domain/bundesland.h"
#include "domain/school_holidays.h"
#include "ui/shared/week/week_plan_providers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct FixedClock {
    DateTime at;
    state::Override over() const {
        // The lambda holds its own copy of the time, so the override stays valid after a temporary
        // FixedClock is gone.
        return clockProvider.overrideWithValue([t = at] { return t; });
    }
};

}  // namespace

TEST(SelectedWeekTest, CurrentWeekAndPagingAcrossYears) {
    struct Case {
        DateTime date;
        IsoWeek week;
    };
    // An ISO week belongs to the year of its Thursday: Monday 29 December 2025 leads to Thursday 1
    // January 2026, hence week 1 of 2026, while the Sunday before still closes week 52 of 2025.
    const Case current[] = {{DateTime::utcMidnight(2025, 12, 29), {1, 2026}},
                            {DateTime::utcMidnight(2025, 12, 28), {52, 2025}},
                            {DateTime::utcMidnight(2027, 1, 3), {53, 2026}}};
    for (const auto& c : current) EXPECT_EQ(SelectedWeek::currentWeek(c.date), c.week) << c.week.week;

    state::ProviderContainer container({FixedClock{DateTime::local(2025, 12, 24, 9)}.over()});
    EXPECT_EQ(container.read(selectedWeekProvider), (IsoWeek{52, 2025}));
    EXPECT_EQ(SelectedWeek::next(container), (IsoWeek{1, 2026}));
    // 2026 has 53 ISO weeks, so stepping back from week 1 of 2027 must not assume 52.
    SelectedWeek::set(container, {1, 2027});
    EXPECT_EQ(SelectedWeek::previous(container), (IsoWeek{53, 2026}));
    EXPECT_EQ(mondayOfIsoWeek(2026, 53), DateTime::utcMidnight(2026, 12, 28));
    EXPECT_EQ(SelectedWeek::next(container), (IsoWeek{1, 2027}));
    EXPECT_EQ(SelectedWeek::goToToday(container), (IsoWeek{52, 2025}));
}

TEST(WeekStateTest, DecoratingClipboardAndDropZones) {
    state::ProviderContainer container;
    // Selected before decorating is switched on, so that both keeping it and dropping it on
    // switching off can be seen.
    container.setState(selectedStickerProvider, std::optional<QString>(u"s1"_s));
    WeekDecorating::set(container, true);
    EXPECT_EQ(container.read(selectedStickerProvider), u"s1"_s);  // switching on selects nothing new
    WeekDecorating::set(container, false);
    EXPECT_FALSE(container.read(selectedStickerProvider).has_value());

    WeekClipboard::set(container, {u"a"_s, u"Erste"_s});
    WeekClipboard::set(container, {u"b"_s, u"Zweite"_s});
    EXPECT_EQ(container.read(weekClipboardProvider)->description, u"Zweite"_s);
    WeekClipboard::clear(container);
    EXPECT_FALSE(container.read(weekClipboardProvider).has_value());

    // Only the addresses of the two grids matter here; the overrides just make the type concrete.
    struct Grid : StickerGrid {
        std::optional<QPointF> fractionAt(QPointF) const override { return std::nullopt; }
        double columnWidth() const override { return 190; }
    } oldGrid, newGrid;
    auto zones = container.read(stickerDropZonesProvider);
    zones->registerGrid(&oldGrid);
    zones->registerGrid(&newGrid);  // the new grid registers before the old one goes
    // The old grid is no longer the current one, so its late departure must leave the new grid
    // registered.
    zones->unregisterGrid(&oldGrid);
    EXPECT_EQ(zones->grid(), &newGrid);
    zones->unregisterGrid(&newGrid);
    EXPECT_EQ(zones->grid(), nullptr);
}

TEST(CountedWeekTypeTest, NeedsAReferenceWeekAndAlternatingSlots) {
    EinstellungenRow settings;
    settings.bundesland = u"Bayern"_s;
    TimetableSlot every;
    TimetableSlot aOnly;
    aOnly.slot.wochentyp = u"A"_s;
    // The reference is a Monday and counts as A itself; 20 January is one week later, so it flips
    // to B.
    const DateTime reference = DateTime::utcMidnight(2025, 1, 13);
    const DateTime nextWeek = DateTime::utcMidnight(2025, 1, 20);
    EXPECT_FALSE(countedWeekType(nextWeek, settings, {every, aOnly}).has_value());  // no reference week
    settings.aWocheAb = reference;
    EXPECT_FALSE(countedWeekType(nextWeek, settings, {every}).has_value());  // no A/B slot
    EXPECT_EQ(countedWeekType(reference, settings, {every, aOnly}), WeekType::a);
    EXPECT_EQ(countedWeekType(nextWeek, settings, {every, aOnly}), WeekType::b);
}

class WeekPlanProviderTest : public WeekPlanFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, before the container is used; week 3 of 2025 starts on 13
        // January.
        WeekPlanFixture::SetUp();
        container.setState(selectedWeekProvider, IsoWeek{3, 2025});
    }
    // Waits for the write only. Providers may follow later, so callers process events before
    // checking them.
    void settings(EinstellungenCompanion c) { await(container.read(settingsRepositoryProvider)->updateForDevice(c)); }
};

// A settings change restarts the stream, but the same week keeps showing its last plan meanwhile;
// only a change of week shows the loading state.
TEST_F(WeekPlanProviderTest, ASettingsChangeKeepsThePlanAndAWeekChangeLoads) {
    createWeek();
    add(1, 0);
    // Declared before the subscription, whose callback writes into it, so it is destroyed after
    // it.
    QList<AsyncValue<std::optional<WeekPlan>>::Kind> kinds;
    auto sub = container.listen<AsyncValue<std::optional<WeekPlan>>>(
        weekPlanProvider, [&](const auto& v) { kinds << v.kind(); }, true);
    ASSERT_TRUE(processEventsUntil([&] { return container.read(weekPlanProvider).hasValue(); }));
    kinds.clear();
    settings({.wocheZeigeMaterial = true});
    ASSERT_TRUE(processEventsUntil([&] { return container.read(settingsProvider).value().wocheZeigeMaterial; }));
    // Lets pending plan updates arrive too; otherwise a late Loading would go unnoticed.
    drainEvents();
    EXPECT_FALSE(kinds.contains(AsyncValue<std::optional<WeekPlan>>::Kind::Loading));
    EXPECT_EQ(container.read(weekPlanProvider).value()->days.at(0).entries.size(), 1);

    kinds.clear();
    SelectedWeek::next(container);
    EXPECT_EQ(kinds.value(0), AsyncValue<std::optional<WeekPlan>>::Kind::Loading);
    ASSERT_TRUE(processEventsUntil([&] { return container.read(weekPlanProvider).hasValue(); }));
    // Two layers: the load has finished with a value, and that value is an empty optional.
    EXPECT_FALSE(container.read(weekPlanProvider).value().has_value());  // week 4 has no plan
}

TEST_F(WeekPlanProviderTest, AvailableWeeksNewestFirst) {
    // Created in ascending order, so week 7 coming first cannot be mere insertion order.
    createWeek(std::nullopt, false, 3);
    createWeek(std::nullopt, false, 7);
    ASSERT_TRUE(processEventsUntil([&] { return container.read(availableWeeksProvider).hasValue() &&
                                                container.read(availableWeeksProvider).value().size() == 2; }));
    EXPECT_EQ(container.read(availableWeeksProvider).value().first(), (IsoWeek{7, 2025}));
}

// A week whose Monday to Friday share a school holiday that Saturday lies outside of has a banner only
// while Saturday is not shown.
TEST_F(WeekPlanProviderTest, TheHolidayBannerAndSaturday) {
    // Find such a week in the built-in table (the last week of a holiday ending on a Friday).
    std::optional<std::pair<IsoWeek, QString>> found;
    for (const auto& name : {u"Bayern"_s, u"Berlin"_s, u"Hessen"_s, u"Sachsen"_s, u"Hamburg"_s}) {
        const Bundesland land = Bundesland::byName(name);
        for (int w = 1; w <= 52 && !found; ++w) {
            const DateTime monday = mondayOfIsoWeek(2025, w);
            QList<std::optional<QString>> names;
            for (int i = 0; i < 5; ++i) names << schoolHolidayOn(monday.addDays(i), land);
            const auto banner = holidayBannerOf(names);
            // Offsets 0 to 4 are Monday to Friday and 5 is Saturday. The first match ends both
            // loops.
            if (banner && !schoolHolidayOn(monday.addDays(5), land)) found = {{IsoWeek{w, 2025}, name}};
        }
        if (found) break;
    }
    // Must stop the test here, since the next lines dereference the result.
    ASSERT_TRUE(found.has_value());
    settings({.zeigeSamstag = false, .bundesland = found->second, .zeigeFeiertage = true});
    SelectedWeek::set(container, found->first);
    ASSERT_TRUE(processEventsUntil([&] { return container.read(selectedWeekHolidaysProvider).has_value(); }));
    // Saturday now counts as a shown day without the shared holiday, so the banner goes.
    settings({.zeigeSamstag = true});
    ASSERT_TRUE(processEventsUntil([&] { return !container.read(selectedWeekHolidaysProvider).has_value(); }));
    settings({.zeigeSamstag = false, .zeigeFeiertage = false});
    // The banner is already absent from the step before, so waiting for its absence would prove
    // nothing; the setting itself is awaited. Saturday is hidden again, leaving the holiday switch
    // as the reason for no banner.
    ASSERT_TRUE(processEventsUntil([&] { return container.read(settingsProvider).value().zeigeFeiertage == false; }));
    EXPECT_FALSE(container.read(selectedWeekHolidaysProvider).has_value());
}
