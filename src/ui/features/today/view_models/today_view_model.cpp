#include "today_view_model.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "domain/breaks.h"
#include "domain/holidays.h"
#include "platform/desktop/app_lifecycle.h"
#include "platform/time/clock.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

DateTime localMidnightOf(const QDate& date) { return DateTime::local(date.year(), date.month(), date.day()); }

// ---- DayNavigation

IsoWeek DayNavigation::week() const { return {isoWeekNumber(date), isoWeekYear(date)}; }
bool DayNavigation::isToday() const { return date.date() == today.date(); }
bool DayNavigation::isTomorrow() const { return date.date() == today.date().addDays(1); }
bool DayNavigation::isYesterday() const { return date.date() == today.date().addDays(-1); }
bool DayNavigation::hasBegun() const { return date.date() <= today.date(); }

// ---- TodayView

QList<WeekEntry> TodayView::entries() const {
    QList<WeekEntry> result;
    for (const auto& item : agenda)
        if (const auto* lesson = std::get_if<AgendaLesson>(&item)) result << lesson->entries;
    return result;
}

TodayView buildTodayView(const DayNavigation& navigation, const std::optional<WeekPlan>& plan,
                         const QList<int>& breaks, const std::optional<HolidayCalendar>& holidays) {
    TodayView view;
    view.navigation = navigation;
    view.plan = plan;
    const int weekday = navigation.date.weekday();
    if (plan) {
        // A plan can hold two rows of one weekday; the later one wins.
        const auto& days = plan->days;
        const auto last = std::find_if(days.rbegin(), days.rend(), [weekday](const WeekDay& d) { return d.weekday == weekday; });
        if (last != days.rend()) view.day = *last;
    }
    const QList<WeekEntry> entries = view.day ? view.day->entries : QList<WeekEntry>{};
    const QMap<int, QString> duties = plan ? plan->dutiesOn(weekday) : QMap<int, QString>{};
    view.agenda = dayAgenda(breaks, duties, entries);
    view.material = dayMaterial(entries);
    if (holidays) view.holiday = holidays->nameOn(navigation.date);
    return view;
}

// ---- todayProvider

namespace {

// Re-reads the clock at the next local midnight and on every resume; sets the provider's value when
// the date has moved on.
struct DayWatch {
    QObject context;
    QTimer timer;
    state::Subscription lifecycle;
    DateTime today;
};

qint64 msUntilNextMidnight(const DateTime& now) {
    const DateTime next = localMidnightOf(now.date().addDays(1));
    // A little past midnight, so that the clock reads the new day when the timer fires.
    return std::max<qint64>(1, now.microsecondsTo(next) / 1000 + 50);
}

}  // namespace

const state::Provider<DateTime> todayProvider{u"todayProvider"_s, [](state::Ref& ref) {
    const Clock clock = ref.watch(clockProvider);
    auto watch = std::make_shared<DayWatch>();
    const DateTime now = clock();
    watch->today = localMidnightOf(now.date());
    ref.onDispose([watch] {
        watch->timer.stop();
        watch->lifecycle.reset();
    });
    const std::shared_ptr<bool> alive = ref.aliveFlag();
    state::Ref* self = &ref;
    const std::weak_ptr<DayWatch> weak = watch;
    auto check = [self, alive, weak, clock] {
        auto w = weak.lock();
        if (!w || !*alive) return;
        const DateTime now = clock();
        const DateTime today = localMidnightOf(now.date());
        w->timer.start(int(std::min<qint64>(msUntilNextMidnight(now), 3600 * 1000)));
        if (today.date() == w->today.date()) return;
        w->today = today;
        self->setSelf(today);
    };
    watch->timer.setSingleShot(true);
    QObject::connect(&watch->timer, &QTimer::timeout, &watch->context, check);
    // At most an hour apart: a clock set forward or a time-zone change is noticed within the hour.
    watch->timer.start(int(std::min<qint64>(msUntilNextMidnight(now), 3600 * 1000)));
    watch->lifecycle = ref.read(appLifecycleProvider)->listen([check](LifecycleEvent event) {
        if (event == LifecycleEvent::resumed) check();
    });
    return watch->today;
}};

// ---- dayWeekProvider and todayViewProvider

namespace {

// The last value a family member delivered, kept apart from the member so that its rebuilds find it.
// The members themselves go when no page shows them: every live week stream runs again on each write
// to the plans, so only the weeks in sight stay subscribed, and a day seen before shows its last value
// at once while its stream starts again.
template <class T>
struct LastValue {
    std::optional<T> value;
};

const state::ProviderFamily<std::shared_ptr<LastValue<std::optional<WeekPlan>>>, IsoWeek> lastWeekPlanOf{
    u"lastTodayWeekPlan"_s, [](state::Ref&, const IsoWeek&) { return std::make_shared<LastValue<std::optional<WeekPlan>>>(); }};

const state::ProviderFamily<std::shared_ptr<LastValue<TodayView>>, QDate> lastTodayViewOf{
    u"lastTodayView"_s, [](state::Ref&, const QDate&) { return std::make_shared<LastValue<TodayView>>(); }};

}  // namespace

const state::ProviderFamily<AsyncValue<std::optional<WeekPlan>>, IsoWeek> dayWeekProvider{
    u"dayWeekProvider"_s, [](state::Ref& ref, const IsoWeek& week) -> AsyncValue<std::optional<WeekPlan>> {
        using Value = AsyncValue<std::optional<WeekPlan>>;
        const auto last = ref.read(lastWeekPlanOf(week));
        const auto settings = ref.watch(settingsProvider);
        if (settings.hasError()) return Value::error(settings.errorMessage(), settings.errorCause());
        if (!settings.hasValue()) return last->value ? Value::data(*last->value) : Value::loading();
        const auto repository = ref.watch(weekPlanRepositoryProvider);
        WeekPlanRepository::WeekQuery query{holidayCalendarOf(settings.value()), week.week, week.year};
        auto started = repo::liveStream<std::optional<WeekPlan>>(
            ref,
            [repository, query, last](auto onData, auto onError) {
                return repository->watchWeek(
                    query,
                    [last, onData](const std::optional<WeekPlan>& plan) {
                        last->value = plan;
                        onData(plan);
                    },
                    std::move(onError));
            },
            repo::StreamErrors::keepListening);
        return last->value ? Value::data(*last->value) : started;
    },
    state::Lifetime::autoDispose};

const state::ProviderFamily<AsyncValue<TodayView>, QDate> todayViewProvider{
    u"todayViewProvider"_s, [](state::Ref& ref, const QDate& date) -> AsyncValue<TodayView> {
        using Value = AsyncValue<TodayView>;
        const auto last = ref.read(lastTodayViewOf(date));
        const auto keepOr = [&last](Value value) { return last->value && value.isLoading() ? Value::data(*last->value) : value; };
        const auto settings = ref.watch(settingsProvider);
        if (settings.hasError()) return Value::error(settings.errorMessage(), settings.errorCause());
        if (!settings.hasValue()) return keepOr(Value::loading());

        const DateTime shown = localMidnightOf(date);
        const DayNavigation navigation{shown, ref.watch(todayProvider), schoolDaysOfWeek(shown, settings.value().zeigeSamstag)};
        const auto week = ref.watch(dayWeekProvider(navigation.week()));
        if (week.hasError()) return Value::error(week.errorMessage(), week.errorCause());
        if (!week.hasValue()) return keepOr(Value::loading());
        try {
            last->value = buildTodayView(navigation, week.value(), breaksAfter(settings.value()), holidayCalendarOf(settings.value()));
            return Value::data(*last->value);
        } catch (...) {
            const auto error = std::current_exception();
            return Value::error(repo::errorMessage(error), error);
        }
    },
    state::Lifetime::autoDispose};
