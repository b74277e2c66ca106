#pragma once

#include "domain/models/value_change.h"
#include "domain/models/week_plan.h"

#include <QList>

// Which fields the lesson cards of the week plan and the printed week show.
struct WeekCardFields {
    bool content = true;
    bool homework = true;
    bool material = false;
    bool differentiation = false;
    bool observation = false;

    struct Changes {
        Change<bool> content{};
        Change<bool> homework{};
        Change<bool> material{};
        Change<bool> differentiation{};
        Change<bool> observation{};
    };
    WeekCardFields copyWith(const Changes& changes) const;

    // From the settings row's woche switches.
    static WeekCardFields of(const EinstellungenRow& settings);

    // The height of one period row holding these entries: each shown field that some entry fills adds its
    // line. The content does not change the height.
    double periodHeightFor(const QList<WeekEntry>& entries) const;

    friend bool operator==(const WeekCardFields&, const WeekCardFields&) = default;
};
