#pragma once

// The open points of the week on screen, derived from the plan and never stored: periods that still
// hold only a subject, unfinished periods without continuation, open material, the week's break
// duties and the number of open reminders. Also the margin's two providers.

#include "data/repositories/material_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/models/week_plan.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QList>

#include <optional>

struct WeekTodoPeriod {
    WeekDay day;
    WeekEntry entry;
    friend bool operator==(const WeekTodoPeriod&, const WeekTodoPeriod&) = default;
};

struct WeekTodos {
    QList<WeekTodoPeriod> free;        // periods still to be prepared
    QList<WeekTodoPeriod> unfinished;  // marked not finished, not continued yet
    QList<WeekMaterial> materials;     // open items, by date
    QList<WochenplanAufsichtRow> duties;
    int openReminders = 0;

    // Duties are listed but not counted.
    int count() const { return int(free.size() + unfinished.size() + materials.size()) + openReminders; }
    bool isEmpty() const { return count() == 0; }
    friend bool operator==(const WeekTodos&, const WeekTodos&) = default;
};

// `breaks`: the periods followed by a break, none while the settings are not loaded. Calendar days are
// compared as dates: the plan's days are UTC midnights, today is the local date of `now`.
WeekTodos weekTodosOf(const WeekPlan& plan, const DateTime& now, const std::optional<QList<int>>& breaks,
                      const QList<WeekMaterial>& openMaterials);

// The to-dos of the selected week; empty without a plan.
extern const state::Provider<WeekTodos> weekTodosProvider;
// The classes whose year plan puts a test or an event into the selected week (topics are not looked at).
extern const state::Provider<QList<YearPlanWeek>> weekDatesProvider;
