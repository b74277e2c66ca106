/*
 * Holds the state of the week view as providers, with the functions that change it. The selected
 * week starts at today's and is replaced through SelectedWeek::set; the plan and the holiday
 * banner watch it together with the settings, so a change of either computes them again. Plans and
 * available weeks are live streams from the week plan repository, and the last plan is kept beside
 * its stream in a shared LastPlan. Clipboard, decorate mode and sticker selection are plain values
 * replaced through setState.
 */
#include "week_plan_providers.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "domain/bundesland.h"
#include "domain/holidays.h"
#include "domain/school_holidays.h"
#include "platform/time/clock.h"

using namespace Qt::StringLiterals;

namespace {

// The last plan delivered for a week, so a restarted stream of the same week shows it until its own
// first result arrives instead of flashing the loading state.
struct LastPlan {
    std::optional<IsoWeek> week;
    // Two levels: the outer one is empty until a result has arrived, the inner one is that result,
    // which may itself be that there is no plan.
    std::optional<std::optional<WeekPlan>> plan;
};
// Plans are stored through the pointer, without setState, so storing one does not restart the
// provider that reads it.
const state::Provider<std::shared_ptr<LastPlan>> lastPlanProvider{
    u"lastWeekPlanProvider"_s, [](state::Ref&) { return std::make_shared<LastPlan>(); }};

}  // namespace

std::optional<HolidayCalendar> holidayCalendarOf(const EinstellungenRow& settings) {
    if (!settings.zeigeFeiertage) return std::nullopt;
    return HolidayCalendar(Bundesland::byName(settings.bundesland));
}

// ---- Selected week

SelectedWeekState SelectedWeek::currentWeek(const DateTime& date) {
    return {isoWeekNumber(date), isoWeekYear(date)};
}

void SelectedWeek::set(state::ProviderContainer& container, SelectedWeekState week) {
    if (container.read(selectedWeekProvider) == week) return;
    container.setState(selectedWeekProvider, week);
}

SelectedWeekState SelectedWeek::next(state::ProviderContainer& container) {
    const auto now = container.read(selectedWeekProvider);
    // Week and year are shifted as a pair, since the step after a year's last week, 52 or 53,
    // lands in week 1 of the next year.
    const auto moved = shiftIsoWeek(now.year, now.week, 1);
    set(container, moved);
    return moved;
}

SelectedWeekState SelectedWeek::previous(state::ProviderContainer& container) {
    const auto now = container.read(selectedWeekProvider);
    const auto moved = shiftIsoWeek(now.year, now.week, -1);
    set(container, moved);
    return moved;
}

SelectedWeekState SelectedWeek::goToToday(state::ProviderContainer& container) {
    const auto today = currentWeek(container.read(clockProvider)());
    set(container, today);
    return today;
}

const state::Provider<SelectedWeekState> selectedWeekProvider{
    u"selectedWeekProvider"_s, [](state::Ref& ref) { return SelectedWeek::currentWeek(ref.read(clockProvider)()); }};

// ---- Week plan and available weeks

const state::Provider<AsyncValue<std::optional<WeekPlan>>> weekPlanProvider{
    u"weekPlanProvider"_s, [](state::Ref& ref) -> AsyncValue<std::optional<WeekPlan>> {
        using Value = AsyncValue<std::optional<WeekPlan>>;
        const auto week = ref.watch(selectedWeekProvider);
        const auto settings = ref.watch(settingsProvider);
        const auto last = ref.read(lastPlanProvider);
        // A plan belongs to its week: on a change it is dropped before anything below could show
        // it under the new week.
        if (last->week != week) {
            last->week = week;
            last->plan.reset();
        }
        // A settings error is shown even when a plan is kept, while settings that have no value
        // yet leave the last plan on show.
        if (settings.hasError()) return Value::error(settings.errorMessage(), settings.errorCause());
        if (!settings.hasValue()) return last->plan ? Value::data(*last->plan) : Value::loading();

        const auto repository = ref.watch(weekPlanRepositoryProvider);
        WeekPlanRepository::WeekQuery query{holidayCalendarOf(settings.value()), week.week, week.year};
        auto started = repo::liveStream<std::optional<WeekPlan>>(
            ref,
            [repository, query, last, week](auto onData, auto onError) {
                return repository->watchWeek(
                    query,
                    [last, week, onData](const std::optional<WeekPlan>& plan) {
                        // A result for a week left in the meantime must not be stored: if week 10
                        // answers after the switch to week 11, last->week is 11 and the plan stays
                        // out.
                        if (last->week == week) last->plan = plan;
                        onData(plan);
                    },
                    std::move(onError));
            },
            repo::StreamErrors::keepListening);
        // The stream is started in either case; the kept plan only stands in until it delivers.
        return last->plan ? Value::data(*last->plan) : started;
    }};

const state::Provider<AsyncValue<QList<IsoWeek>>> availableWeeksProvider{
    u"availableWeeksProvider"_s, [](state::Ref& ref) {
        const auto repository = ref.watch(weekPlanRepositoryProvider);
        return repo::liveStream<QList<IsoWeek>>(
            ref,
            [repository](auto onData, auto onError) {
                return repository->watchAvailableWeeks(std::move(onData), std::move(onError));
            },
            repo::StreamErrors::endStream);
    }};

const state::Provider<std::optional<QString>> selectedWeekHolidaysProvider{
    u"selectedWeekHolidaysProvider"_s, [](state::Ref& ref) -> std::optional<QString> {
        const auto settings = ref.watch(settingsProvider);
        // Returning before the week is watched keeps week changes from recomputing a banner that
        // is switched off.
        if (!settings.hasValue() || !settings.value().zeigeFeiertage) return std::nullopt;
        const auto week = ref.watch(selectedWeekProvider);
        const DateTime monday = mondayOfIsoWeek(week.year, week.week);
        const int days = settings.value().zeigeSamstag ? 6 : 5;
        const Bundesland land = Bundesland::byName(settings.value().bundesland);
        QList<std::optional<QString>> names;
        // One entry per shown day, Monday to Friday or Saturday, with an empty entry for a day
        // without school holidays.
        for (int i = 0; i < days; ++i) names << schoolHolidayOn(monday.addDays(i), land);
        return holidayBannerOf(names);
    }};

std::optional<WeekType> countedWeekType(const DateTime& monday, const EinstellungenRow& settings,
                                        const QList<TimetableSlot>& timetableSlots) {
    if (!settings.aWocheAb) return std::nullopt;
    // Without a slot bound to a week type the timetable does not alternate, so no type is given
    // even if aWocheAb is set.
    const bool alternating = std::any_of(timetableSlots.begin(), timetableSlots.end(), [](const auto& s) { return s.weekType().has_value(); });
    if (!alternating) return std::nullopt;
    // The calendar is built here regardless of zeigeFeiertage: hiding the holidays must not change
    // how the weeks are counted.
    return weekTypeOf(monday, *settings.aWocheAb, HolidayCalendar(Bundesland::byName(settings.bundesland)));
}

// ---- Clipboard, decorate mode, drop zones, margin

const state::Provider<std::optional<WeekClip>> weekClipboardProvider{
    u"weekClipboardProvider"_s, [](state::Ref&) { return std::optional<WeekClip>(); }};

void WeekClipboard::set(state::ProviderContainer& container, WeekClip clip) {
    container.setState(weekClipboardProvider, std::optional<WeekClip>(std::move(clip)));
}

void WeekClipboard::clear(state::ProviderContainer& container) {
    if (container.read(weekClipboardProvider)) container.setState(weekClipboardProvider, std::optional<WeekClip>());
}

const state::Provider<bool> decoratingProvider{u"decoratingProvider"_s, [](state::Ref&) { return false; }};
const state::Provider<std::optional<QString>> selectedStickerProvider{
    u"selectedStickerProvider"_s, [](state::Ref&) { return std::optional<QString>(); }};

void WeekDecorating::set(state::ProviderContainer& container, bool value) {
    if (container.read(decoratingProvider) != value) container.setState(decoratingProvider, value);
    // Leaving the mode also drops the chosen sticker; entering it leaves the selection alone.
    if (!value && container.read(selectedStickerProvider))
        container.setState(selectedStickerProvider, std::optional<QString>());
}

const state::Provider<std::shared_ptr<StickerDropZones>> stickerDropZonesProvider{
    u"stickerDropZonesProvider"_s, [](state::Ref&) { return std::make_shared<StickerDropZones>(); }};

