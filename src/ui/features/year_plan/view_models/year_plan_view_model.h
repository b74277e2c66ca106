#pragma once

// Which school year, class and requested week the year plan screen shows. Other screens set it with
// `open` before they go to "/jahresplan", so the year plan opens on that class and week.

#include "data/services/database/tables.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QString>

#include <optional>

struct YearPlanSelectionState {
    std::optional<QString> klasseId;
    QString schuljahr;               // "2024/2025"
    std::optional<DateTime> week;    // a Monday to bring into view once
    friend bool operator==(const YearPlanSelectionState&, const YearPlanSelectionState&) = default;
};

// Starts with no class, the school year of the clock's current date and no week; kept for the run.
extern const state::Provider<YearPlanSelectionState> yearPlanSelectionProvider;

namespace YearPlanSelection {
// The class's id and school year (the current one when the class has none) and the week.
void open(state::ProviderContainer& container, const KlasseRow& klasse, const DateTime& week);
// The requested week has been shown.
void arrived(state::ProviderContainer& container);
}  // namespace YearPlanSelection
