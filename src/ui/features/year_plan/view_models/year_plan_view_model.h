#pragma once

// Which school year, class and requested week the year plan screen shows, and the live lists the
// screen is made of. Other screens set the selection with `open` before they go to "/jahresplan", so the
// year plan opens on that class and week.

#include "data/repositories/content_repository.h"
#include "data/services/database/tables.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QList>
#include <QString>

#include <optional>

struct YearPlanSelectionState {
    std::optional<QString> klasseId;
    QString schuljahr;               // "2024/2025"
    std::optional<DateTime> week;    // the UTC midnight of a Monday to bring into view once
    friend bool operator==(const YearPlanSelectionState&, const YearPlanSelectionState&) = default;
};

// Starts with no class, the school year of the clock's current date and no week; kept for the run.
extern const state::Provider<YearPlanSelectionState> yearPlanSelectionProvider;

namespace YearPlanSelection {
// The class's id and school year (the current one when the class has none) and the week, held as the
// UTC midnight of its Monday whatever form the caller gives it in.
void open(state::ProviderContainer& container, const KlasseRow& klasse, const DateTime& week);
// The requested week has been shown.
void arrived(state::ProviderContainer& container);
// Another school year: its first class, no week.
void showYear(state::ProviderContainer& container, const QString& schuljahr);
// Another class of the same school year, no week.
void showClass(state::ProviderContainer& container, const QString& klasseId);
}  // namespace YearPlanSelection

// The live classes of a school year in their order; again after every write to klassen. Released when
// nothing watches it; a failed read ends the stream with its error.
extern const state::ProviderFamily<AsyncValue<QList<KlasseRow>>, QString> yearPlanClassesProvider;
// The live subjects of a class (its grade levels and those without), by grade and sort index, the grade
// as detail when the class has several; again after every write to faecher or klassen.
extern const state::ProviderFamily<AsyncValue<QList<ContentNode>>, QString> yearPlanSubjectsProvider;
