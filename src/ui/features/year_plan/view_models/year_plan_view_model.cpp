/*
 * Keeps the year plan's class, school year and requested week as one provider value and feeds the
 * class and subject lists from live database queries. The selection functions replace that value
 * as a whole, so a watcher sees a new class, year and week in one change. Only open sets a week;
 * the other three functions drop it, which makes it a request that is served once. The list
 * providers are keyed by school year or class id and name the tables whose writes make their query
 * run again.
 */
#include "year_plan_view_model.h"

#include "data/repositories/live_stream.h"
#include "data/services/database/database_provider.h"
#include "domain/iso_week.h"
#include "domain/school_year.h"
#include "platform/time/clock.h"

using namespace Qt::StringLiterals;

const state::Provider<YearPlanSelectionState> yearPlanSelectionProvider{
    u"yearPlanSelectionProvider"_s, [](state::Ref& ref) {
        // The clock is read, not watched, so the selection does not depend on later changes of
        // that provider.
        return YearPlanSelectionState{std::nullopt, schoolYearOf(ref.read(clockProvider)()), std::nullopt};
    }};

void YearPlanSelection::open(state::ProviderContainer& container, const KlasseRow& klasse, const DateTime& week) {
    const auto now = container.read(yearPlanSelectionProvider);
    // A null and an empty schuljahr are treated alike: with "2024/2025" selected, such a class
    // opens in "2024/2025".
    const QString year = klasse.schuljahr.value_or(QString());
    // A week is a calendar week: a Monday given at local midnight names the same week as its UTC form.
    container.setState(yearPlanSelectionProvider,
                       YearPlanSelectionState{klasse.id, year.isEmpty() ? now.schuljahr : year, mondayOf(week)});
}

void YearPlanSelection::arrived(state::ProviderContainer& container) {
    auto now = container.read(yearPlanSelectionProvider);
    // Without a pending week the state is left alone, so a repeated call writes nothing.
    if (!now.week) return;
    now.week.reset();
    container.setState(yearPlanSelectionProvider, now);
}

void YearPlanSelection::showYear(state::ProviderContainer& container, const QString& schuljahr) {
    container.setState(yearPlanSelectionProvider, YearPlanSelectionState{std::nullopt, schuljahr, std::nullopt});
}

void YearPlanSelection::showClass(state::ProviderContainer& container, const QString& klasseId) {
    const auto now = container.read(yearPlanSelectionProvider);
    container.setState(yearPlanSelectionProvider, YearPlanSelectionState{klasseId, now.schuljahr, std::nullopt});
}

const state::ProviderFamily<AsyncValue<QList<KlasseRow>>, QString> yearPlanClassesProvider{
    u"yearPlanClassesProvider"_s,
    [](state::Ref& ref, const QString& schuljahr) {
        const auto db = ref.watch(databaseProvider);
        const auto content = ref.watch(contentRepositoryProvider);
        return repo::liveStream<QList<KlasseRow>>(
            ref,
            [db, content, schuljahr](auto onData, auto onError) {
                // The query captures content and schuljahr by value because it runs again long
                // after this builder has returned.
                return std::make_unique<sql::LiveQuery<QList<KlasseRow>>>(
                    *db, QStringList{u"klassen"_s},
                    [content, schuljahr](sql::Session& s) { return content->klassen(s, schuljahr); }, std::move(onData),
                    std::move(onError));
            },
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};

const state::ProviderFamily<AsyncValue<QList<ContentNode>>, QString> yearPlanSubjectsProvider{
    u"yearPlanSubjectsProvider"_s,
    [](state::Ref& ref, const QString& klasseId) {
        const auto db = ref.watch(databaseProvider);
        const auto content = ref.watch(contentRepositoryProvider);
        return repo::liveStream<QList<ContentNode>>(
            ref,
            [db, content, klasseId](auto onData, auto onError) {
                // The class's grade levels decide which subjects belong to it and whether the grade shows.
                return std::make_unique<sql::LiveQuery<QList<ContentNode>>>(
                    *db, QStringList{u"faecher"_s, u"klassen"_s},
                    [content, klasseId](sql::Session& s) {
                        // The class id is the parent here, and klassen is among the watched tables
                        // because the result depends on the class's grades.
                        return content->children(s, ContentLevel::fach, ContentRepository::Under{.parentId = klasseId});
                    },
                    std::move(onData), std::move(onError));
            },
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};
