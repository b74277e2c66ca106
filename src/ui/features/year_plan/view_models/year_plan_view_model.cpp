#include "year_plan_view_model.h"

#include "domain/school_year.h"
#include "platform/time/clock.h"

using namespace Qt::StringLiterals;

const state::Provider<YearPlanSelectionState> yearPlanSelectionProvider{
    u"yearPlanSelectionProvider"_s, [](state::Ref& ref) {
        return YearPlanSelectionState{std::nullopt, schoolYearOf(ref.read(clockProvider)()), std::nullopt};
    }};

void YearPlanSelection::open(state::ProviderContainer& container, const KlasseRow& klasse, const DateTime& week) {
    const auto now = container.read(yearPlanSelectionProvider);
    const QString year = klasse.schuljahr.value_or(QString());
    container.setState(yearPlanSelectionProvider,
                       YearPlanSelectionState{klasse.id, year.isEmpty() ? now.schuljahr : year, week});
}

void YearPlanSelection::arrived(state::ProviderContainer& container) {
    auto now = container.read(yearPlanSelectionProvider);
    now.week.reset();
    container.setState(yearPlanSelectionProvider, now);
}
