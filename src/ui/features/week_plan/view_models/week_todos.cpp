/*
 * Works out what is still open in the selected week and whether the week's margin has something to
 * show. weekTodosOf filters and sorts from its arguments alone, while weekTodosProvider watches
 * the plan, the material, the clock and the settings and hands their values to it.
 * weekDatesProvider reads the year plans for the same week, and weekMarginShownProvider falls back
 * on it when there is no plan.
 */
#include "week_todos.h"

#include "data/repositories/settings_repository.h"
#include "data/services/database/week_twins.h"
#include "domain/breaks.h"
#include "domain/iso_week.h"
#include "platform/time/clock.h"
#include "ui/shared/week/week_plan_providers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

WeekTodos weekTodosOf(const WeekPlan& plan, const DateTime& now, const std::optional<QList<int>>& breaks,
                      const QList<WeekMaterial>& openMaterials) {
    WeekTodos todos;
    const QDate today = now.toLocal().date();
    const DateTime monday = mondayOfIsoWeek(plan.year, plan.week);

    QList<WeekDay> days = plan.days;
    // Sorts a copy, as the plan is const. With days ordered by weekday and entries by position,
    // both period lists come out in timetable order.
    std::stable_sort(days.begin(), days.end(), [](const WeekDay& a, const WeekDay& b) { return a.weekday < b.weekday; });
    for (const WeekDay& day : days) {
        // Weekday 1 is Monday itself, so weekday 3 gives Monday plus two days.
        const QDate date = monday.addDays(day.weekday - 1).date();
        const bool holiday = plan.holidays.contains(day.weekday);
        QList<WeekEntry> entries = day.entries;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const WeekEntry& a, const WeekEntry& b) { return a.item.position < b.item.position; });
        for (const WeekEntry& entry : entries) {
            const WochenplanItemRow& row = entry.item;
            // This test comes first and looks at neither date nor holiday, so a past lesson marked
            // unfinished stays listed while it has no continuation. The else keeps a period from
            // landing in both lists.
            if (row.nichtFertig && !entry.continuedIn) {
                todos.unfinished << WeekTodoPeriod{day, entry};
            } else if (date >= today && !holiday && !row.sonderstundeId && row.fachId && entry.material.isEmpty() &&
                       WeekTwins::isBlankEntry(row)) {
                todos.free << WeekTodoPeriod{day, entry};
            }
        }
    }
    todos.openReminders = int(std::count_if(plan.notes.begin(), plan.notes.end(), [](const auto& n) { return !n.erledigt; }));
    for (const auto& duty : plan.duties) {
        if (plan.holidays.contains(duty.weekday)) continue;
        // While the breaks are unknown, a duty is kept whatever its period; once known, a duty
        // after period 2 stays only if the list contains 2.
        if (breaks && !breaks->contains(duty.nachStunde)) continue;
        todos.duties << duty;
    }
    std::stable_sort(todos.duties.begin(), todos.duties.end(), [](const auto& a, const auto& b) {
        return a.weekday != b.weekday ? a.weekday < b.weekday : a.nachStunde < b.nachStunde;
    });
    todos.materials = openMaterials;
    std::stable_sort(todos.materials.begin(), todos.materials.end(),
                     [](const WeekMaterial& a, const WeekMaterial& b) { return a.date < b.date; });
    return todos;
}

const state::Provider<WeekTodos> weekTodosProvider{
    u"weekTodosProvider"_s, [](state::Ref& ref) -> WeekTodos {
        const auto planValue = ref.watch(weekPlanProvider);
        // A plan still loading and a week without a plan both end here, before the other providers
        // are watched.
        if (!planValue.hasValue() || !planValue.value()) return {};
        const auto week = ref.watch(selectedWeekProvider);
        const auto material = ref.watch(weekMaterialProvider(week));
        // Material without a value leaves this list empty and does not hold back the other to-dos.
        QList<WeekMaterial> open;
        if (material.hasValue())
            for (const auto& m : material.value())
                if (!m.item.erledigt) open << m;
        const DateTime now = ref.watch(clockProvider)();
        const auto settings = ref.watch(settingsProvider);
        const std::optional<QList<int>> breaks =
            settings.hasValue() ? std::optional<QList<int>>(breaksAfter(settings.value())) : std::nullopt;
        return weekTodosOf(*planValue.value(), now, breaks, open);
    }};

const state::Provider<QList<YearPlanWeek>> weekDatesProvider{
    u"weekDatesProvider"_s, [](state::Ref& ref) {
        const auto week = ref.watch(selectedWeekProvider);
        const auto value = ref.watch(yearPlanWeekProvider(mondayOfIsoWeek(week.year, week.week)));
        QList<YearPlanWeek> result;
        if (!value.hasValue()) return result;
        // Taken by value, so that its subject list can be replaced without touching the provider's
        // own value.
        for (YearPlanWeek klasse : value.value()) {
            QList<YearPlanWeekSubject> subjects;
            for (const auto& subject : klasse.subjects)
                if (!subject.dates.isEmpty()) subjects << subject;
            klasse.subjects = subjects;
            // A class with dates of its own stays even if no subject is left, and then carries an
            // empty subject list.
            if (!subjects.isEmpty() || !klasse.dates.isEmpty()) result << klasse;
        }
        return result;
    }};

const state::Provider<bool> weekMarginShownProvider{
    u"weekMarginShownProvider"_s, [](state::Ref& ref) {
        const auto plan = ref.watch(weekPlanProvider);
        // Returning here means the year plans are not watched for this answer while a plan exists.
        if (plan.hasValue() && plan.value()) return true;
        return !ref.watch(weekDatesProvider).isEmpty();
    }};
