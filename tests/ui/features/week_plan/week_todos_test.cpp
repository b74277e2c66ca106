#include "ui/features/week_plan/view_models/week_todos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Week 7 of 2025: Monday 10 February. The clock stands on Wednesday 12 February, 9:00 local.
const DateTime kNow = DateTime::local(2025, 2, 12, 9);

WeekEntry entry(const QString& id, int weekday, int position) {
    WeekEntry e;
    e.item.id = id;
    e.item.position = position;
    e.item.fachId = u"mathe"_s;
    Q_UNUSED(weekday);
    return e;
}

WeekPlan planWith(const QList<QPair<int, WeekEntry>>& entries) {
    WeekPlan plan;
    plan.id = u"wochenplan-2025-07"_s;
    plan.year = 2025;
    plan.week = 7;
    for (const auto& [weekday, e] : entries) {
        auto it = std::find_if(plan.days.begin(), plan.days.end(), [wd = weekday](const WeekDay& d) { return d.weekday == wd; });
        if (it == plan.days.end()) {
            WeekDay day;
            day.weekday = weekday;
            plan.days << day;
            it = plan.days.end() - 1;
        }
        it->entries << e;
    }
    return plan;
}

QStringList ids(const QList<WeekTodoPeriod>& periods) {
    QStringList out;
    for (const auto& p : periods) out << p.entry.item.id;
    return out;
}

}  // namespace

// Which periods count as free or unfinished, one case per row.
TEST(WeekTodosOf, FreeAndUnfinishedPeriods) {
    struct Case {
        const char* name;
        int weekday;
        std::function<void(WeekEntry&)> change;
        bool holiday;
        bool free;
        bool unfinished;
    };
    const std::vector<Case> cases{
        {"today with only a subject", 3, [](WeekEntry&) {}, false, true, false},
        {"yesterday", 2, [](WeekEntry&) {}, false, false, false},
        {"later this week", 5, [](WeekEntry&) {}, false, true, false},
        {"on a holiday", 4, [](WeekEntry&) {}, true, false, false},
        {"special period", 4, [](WeekEntry& e) { e.item.sonderstundeId = u"sp"_s; }, false, false, false},
        {"no subject", 4, [](WeekEntry& e) { e.item.fachId.reset(); }, false, false, false},
        {"material", 4, [](WeekEntry& e) { e.material << MaterialItemRow{}; }, false, false, false},
        {"own title", 4, [](WeekEntry& e) { e.item.eigenerStundeTitle = u"Diktat"_s; }, false, false, false},
        {"library lesson", 4, [](WeekEntry& e) { e.item.stundeId = u"st"_s; }, false, false, false},
        {"continuation", 4, [](WeekEntry& e) { e.item.fortsetzungVon = u"x"_s; }, false, false, false},
        {"unfinished in the past", 1, [](WeekEntry& e) { e.item.nichtFertig = true; }, false, false, true},
        {"unfinished on a holiday", 4, [](WeekEntry& e) { e.item.nichtFertig = true; }, true, false, true},
        {"unfinished but continued", 4,
         [](WeekEntry& e) {
             e.item.nichtFertig = true;
             e.continuedIn = LessonPlacement{};
         },
         false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeekEntry e = entry(u"e"_s, c.weekday, 1);
        c.change(e);
        WeekPlan plan = planWith({{c.weekday, e}});
        if (c.holiday) plan.holidays.insert(c.weekday, u"Rosenmontag"_s);
        const auto todos = weekTodosOf(plan, kNow, std::nullopt, {});
        EXPECT_EQ(todos.free.size(), c.free ? 1 : 0);
        EXPECT_EQ(todos.unfinished.size(), c.unfinished ? 1 : 0);
    }
}

TEST(WeekTodosOf, OrderCountsRemindersAndDuties) {
    // Days and periods come out in order whatever the plan's order.
    WeekPlan plan = planWith({{5, entry(u"fri"_s, 5, 0)}, {4, entry(u"thu3"_s, 4, 2)}, {4, entry(u"thu1"_s, 4, 0)}});
    WochenplanMerkpunktRow open, done;
    done.erledigt = true;
    plan.notes = {open, done, open, open};
    const auto duty = [](int weekday, int after) {
        WochenplanAufsichtRow d;
        d.weekday = weekday;
        d.nachStunde = after;
        return d;
    };
    plan.duties = {duty(4, 4), duty(2, 2), duty(4, 2), duty(3, 3), duty(5, 2)};
    plan.holidays.insert(5, u"Brückentag"_s);  // Friday: no free period, no duty

    WeekMaterial late, early;
    late.date = DateTime::utcMidnight(2025, 2, 14);
    late.item.id = u"late"_s;
    early.date = DateTime::utcMidnight(2025, 2, 11);
    early.item.id = u"early"_s;

    const auto todos = weekTodosOf(plan, kNow, QList<int>{2, 4}, {late, early});
    EXPECT_EQ(ids(todos.free), (QStringList{u"thu1"_s, u"thu3"_s}));
    EXPECT_EQ(todos.openReminders, 3);
    // Duties do not count; reminders do although they are in no list.
    EXPECT_EQ(todos.count(), 2 + 2 + 3);
    ASSERT_EQ(todos.materials.size(), 2);
    EXPECT_EQ(todos.materials[0].item.id, u"early"_s);
    // The duty after period 3 is left out by the breaks; Friday's by the holiday; sorted by day, then break.
    QList<QPair<int, int>> duties;
    for (const auto& d : todos.duties) duties << qMakePair(d.weekday, d.nachStunde);
    EXPECT_EQ(duties, (QList<QPair<int, int>>{{2, 2}, {4, 2}, {4, 4}}));
    // Before the settings are loaded no duty is left out for its break.
    EXPECT_EQ(weekTodosOf(plan, kNow, std::nullopt, {}).duties.size(), 4);

    // A week whose only open points are duties is empty.
    WeekPlan onlyDuties = planWith({});
    onlyDuties.duties = {duty(1, 2)};
    const auto quiet = weekTodosOf(onlyDuties, kNow, std::nullopt, {});
    EXPECT_TRUE(quiet.isEmpty());
    EXPECT_EQ(quiet.duties.size(), 1);
    EXPECT_TRUE(WeekTodos{}.isEmpty());
}

// Shortly after midnight in Berlin it is still the day before in UTC: today is the local date, and
// the plan's days (UTC midnights) are compared as dates.
TEST(WeekTodosOf, TodayIsTheLocalDateInBerlin) {
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const DateTime justAfterMidnight = DateTime::local(2025, 2, 12, 0, 30);  // Tuesday 23:30 UTC
    const WeekPlan plan = planWith({{2, entry(u"tue"_s, 2, 0)}, {3, entry(u"wed"_s, 3, 0)}});
    const auto todos = weekTodosOf(plan, justAfterMidnight, std::nullopt, {});
    if (before.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", before);
    tzset();
    EXPECT_EQ(ids(todos.free), QStringList{u"wed"_s});
}
